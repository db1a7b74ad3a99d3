#include "tests/fuzz/fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "shell/defaults.h"

namespace fuzz {

namespace {

// Whatever asks for a key gets "e" and Enter: an error box then exits.
class Answers final : public host::InputSource {
public:
    void Poll(uint64_t number, host::InputFeed& feed) override {
        if (number == 0) {
            feed.Keystroke(0x12, 'e');
            feed.Keystroke(0x1C, 13);
        }
    }
};

// The run loop of every input: no front end, no outputs, 3000 frames at most, the program's
// text kept quiet.
struct Machine {
    Answers answers;
    host::InputFeed feed;
    host::OutputList outputs;
    std::ostream quiet{nullptr};
    host::RunLoop loop{"fuzz", feed, outputs};
    Machine() {
        loop.AddSource(&answers);
        loop.EndAfter(3000);
        loop.SetConsole(&quiet);
    }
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
    static Machine machine;
    {
        std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    pc::MachineConfig config;
    config.randomizeSeed = 1;
    pc::PowerOn(config, &machine.loop);
    pc::SetCurrentDirectory(Folder());
    LoadDefaults();
    pc::RunProgram(reader);
}

} // namespace fuzz
