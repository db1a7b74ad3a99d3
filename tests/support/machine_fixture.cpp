#include "tests/support/machine_fixture.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "platform/dos.h"

namespace test {

void RecordingHost::FrameDone(uint64_t number) {
    frames = number + 1;
    if (onFrame)
        onFrame(number);
}

void MachineTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per test: a parameterised test's names hold slashes ("Kit/Test", "Name/0"),
    // which would make it a folder inside folders that the clean-up leaves behind.
    std::string name = std::string("orv-test-") + std::to_string(::getpid()) + "-" +
                       info->test_suite_name() + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dataDir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    pc::PowerOn(pc::MachineConfig{}, &host);
    pc::SetCurrentDirectory(dataDir);
}

void MachineTest::TearDown() {
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    std::filesystem::remove_all(dataDir);
}

void MachineTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dataDir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

int MachineTest::Run(const std::function<void()>& program) { return pc::RunProgram(program); }

} // namespace test
