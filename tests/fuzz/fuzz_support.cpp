#include "tests/fuzz/fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/host_link.h"
#include "shell/defaults.h"

namespace fuzz {

namespace {

class LimitHost : public pc::Host {
public:
    void FrameDone(uint64_t number) override {
        if (number == 0) {
            // Whatever asks for a key gets "e" and Enter: an error box then exits.
            pc::InjectKeyDown(0x12, 'e');
            pc::InjectKeyDown(0x1C, 13);
        }
        if (number > 3000)
            throw pc::ProgramEnd{0, "frame limit"};
    }
    void Stdout(std::string_view) override {}
    void Diagnostic(std::string_view) override {}
};

// The process's folder in the temp folder, made at the first input and removed at exit.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
        : path(std::filesystem::temp_directory_path() / ("orv-fuzz-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Folder() {
    static const TempFolder folder;
    return folder.path;
}

} // namespace

void RunOnFile(const std::string& name, const uint8_t* data, size_t size,
               const std::function<void()>& reader) {
    static LimitHost host;
    {
        std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    pc::MachineConfig config;
    config.randomizeSeed = 1;
    pc::PowerOn(config, &host);
    pc::SetCurrentDirectory(Folder());
    LoadDefaults();
    pc::RunProgram(reader);
}

} // namespace fuzz
