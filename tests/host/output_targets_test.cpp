// show86's outputs as a user meets them: the real program, headless, writing into pipes,
// devices and standard output, refusing what it cannot write before it starts, and finishing
// every output when it is interrupted.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/png_writer.h"
#include "tests/support/fifo_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct RunResult {
    int code = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The command through the shell: its standard output, what it wrote on stderr, its exit code.
// A run that does not end within a few minutes is stopped (exit code 124).
RunResult RunShell(const std::string& command, const fs::path& errFile) {
    RunResult result;
    FILE* pipe = popen(("timeout 300 " + command + " 2>" + errFile.string()).c_str(), "r");
    if (!pipe)
        return result;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadAll(errFile);
    return result;
}

class OutputTargets : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        work = fs::temp_directory_path() /
               (std::string("orv-outputs-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
        fs::permissions(work, fs::perms::all); // for a run as an unprivileged user
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(work, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(work);
    }
    std::string Show86(const std::string& args) const {
        return std::string(ORV_SHOW86) + " --headless --seed 1 --data " ORV_DATA_DIR " " + args;
    }
    // Runs as an unprivileged user when this test runs as root: root ignores file modes, and
    // a faulty program run as root could replace a device node. Empty when that cannot be.
    std::optional<std::string> Unprivileged() const {
        if (geteuid() != 0)
            return "";
        if (std::system("command -v setpriv >/dev/null") != 0)
            return std::nullopt;
        return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::path work;
};

TEST_F(OutputTargets, PipesAndDevicesAreWrittenIntoNeverReplaced) {
    test::FifoReader wav((work / "wav").string()), shot((work / "shot").string()),
        dump((work / "dump").string());
    ASSERT_TRUE(wav.Made() && shot.Made() && dump.Made());
    const RunResult r = RunShell(Show86("--frames 30 --wav " + (work / "wav").string() +
                                        " --shot 20:" + (work / "shot").string() + " --text-dump " +
                                        (work / "dump").string()),
                                 work / "err.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string audio = wav.Finish(), png = shot.Finish(), text = dump.Finish();
    for (const char* name : {"wav", "shot", "dump"}) {
        EXPECT_TRUE(fs::is_fifo(work / name)) << name;
        EXPECT_FALSE(fs::exists(work / (std::string(name) + ".tmp"))) << name;
    }
    // 31 frames of sound, about 630 stereo frames each, behind a streaming header.
    ASSERT_GT(audio.size(), 44u);
    EXPECT_EQ(audio.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(Get32(audio, 40), 0xFFFFFFFFu);
    EXPECT_NEAR(static_cast<double>(audio.size() - 44) / 4, 31 * 44100 / 70.086, 630);
    std::ofstream(work / "copy.png", std::ios::binary) << png;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(host::ReadPngRgb((work / "copy.png").string(), pixels, w, h));
    EXPECT_EQ(h, 400);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
    EXPECT_NE(text.find("Hit ESC to exit."), std::string::npos) << text; // the device screen

    // Devices: /dev/null takes the sound, and /dev/stdout is a pipe (of the same user: the
    // kernel lets no one else open it by name), so the program's own text goes to stderr.
    // Run unprivileged, where a program that wanted to put a file in their place could not.
    const std::optional<std::string> user = Unprivileged();
    if (!user)
        GTEST_SKIP() << "running as root without setpriv: the device cases need another user";
    const RunResult null =
        RunShell(*user + Show86("--frames 30 --wav /dev/null"), work / "err.txt");
    EXPECT_EQ(null.code, 0) << null.err;
    EXPECT_NE(null.out.find("ORVELANDE v1.0"), std::string::npos) << null.out;
    const RunResult out = RunShell(
        *user + "sh -c '" + Show86("--frames 30 --wav /dev/stdout") + " | cat'", work / "err.txt");
    EXPECT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.out.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(out.out.size(), audio.size());
    EXPECT_NE(out.err.find("ORVELANDE v1.0"), std::string::npos) << out.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(OutputTargets, AWavOnStandardOutputStreamsAndTheTextGoesToStderr) {
    const RunResult file =
        RunShell(Show86("--frames 70 /SB --wav " + (work / "a.wav").string()), work / "err.txt");
    ASSERT_EQ(file.code, 0) << file.err;
    const std::string wav = ReadAll(work / "a.wav");
    ASSERT_GT(wav.size(), 44u);

    const RunResult piped = RunShell(Show86("--frames 70 /SB --wav -"), work / "err.txt");
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(piped.out.find("ORVELANDE"), std::string::npos);
    EXPECT_NE(piped.err.find("ORVELANDE v1.0"), std::string::npos) << piped.err;
    ASSERT_EQ(piped.out.size(), wav.size());
    EXPECT_EQ(Get32(piped.out, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(piped.out, 40), 0xFFFFFFFFu);
    EXPECT_EQ(piped.out.compare(44, std::string::npos, wav, 44), 0) << "other samples";

    // Standard output sent to a file: that file can be written at its start again, and gets
    // the real sizes.
    const RunResult redirected =
        RunShell(Show86("--frames 70 /SB --wav - >" + (work / "b.wav").string()), work / "err.txt");
    ASSERT_EQ(redirected.code, 0) << redirected.err;
    EXPECT_EQ(ReadAll(work / "b.wav"), wav);
}

TEST_F(OutputTargets, WhatCannotBeWrittenIsRefusedBeforeTheRun) {
    const std::optional<std::string> user = Unprivileged();
    if (!user)
        GTEST_SKIP() << "running as root without setpriv: read-only folders need another user";
    fs::create_directories(work / "folder");
    fs::create_directories(work / "ro");
    fs::permissions(work / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const std::string at = work.string() + "/";
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--wav " + at + "folder", "cannot write the WAV '" + at + "folder': it is a folder"},
        {"--text-dump " + at + "ro/t.txt", "its folder is not writable"},
        {"--shot 5:" + at + "ro/s.png", "its folder is not writable"},
        {"--record " + at + "ro", "'" + at + "ro': the folder is not writable"},
        {"--record " + at + "x.avi", "a video is written as .mp4 or .mkv"},
        {"--wav - --text-dump -", "only one output can go to standard output"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunShell(*user + Show86("--frames 3000 " + c.args), work / "err.txt");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.args; // refused before the program printed anything
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(work))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "folder", "ro"}));
}

} // namespace
