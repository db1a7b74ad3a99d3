// A machine for unit tests: powered on with a host that keeps what the program writes and
// counts frames, in a fresh data folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_link.h"

namespace test {

class RecordingHost : public pc::Host {
public:
    void FrameDone(uint64_t number) override;
    void Stdout(std::string_view bytes) override { out += bytes; }
    void Diagnostic(std::string_view line) override {
        diagnostics += line;
        diagnostics += '\n';
    }

    std::string out;
    std::string diagnostics; // the lines for the host's error output, each ended by \n
    uint64_t frames = 0;
    std::function<void(uint64_t)> onFrame; // input for the next frame, checks
};

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the data folder.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // Runs `program` on the machine; returns its exit code.
    int Run(const std::function<void()>& program);

    RecordingHost host;
    std::filesystem::path dataDir;
};

} // namespace test
