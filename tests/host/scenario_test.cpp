// show86 and setup as a viewer meets them: the real programs, run headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/png_writer.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int code = -1;
    std::string out;
};

RunResult RunProgram(const std::string& program, const std::string& args) {
    const std::string command = program + " " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               (std::string("orv-scenario-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "data");
    }
    void TearDown() override { fs::remove_all(work); }
    std::string Show86(const std::string& args) {
        return std::string(ORV_SHOW86) + " --headless --data " + (work / "data").string() + " " + args;
    }
    fs::path work;
};

// The last scan line of a shot that holds any lit pixel.
int LastInkedLine(const fs::path& png) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!host::ReadPngRgb(png.string(), px, w, h))
        return -1;
    int last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[y * w + x] & 0xFFFFFF) != 0)
                last = y;
    return last;
}

TEST_F(Scenario, StartPrintsTheBannerAndTheCollapseSqueezesTheText) {
    std::string shots;
    for (const int n : {1, 5, 9, 13})
        shots += " --shot " + std::to_string(n) + ":" + (work / ("c" + std::to_string(n) + ".png")).string();
    // Frame 14 is inside the collapse: the squeezed console still holds the banner.
    const RunResult r = RunProgram(Show86("--frames 14 --text-dump " + (work / "t.txt").string() + shots), "");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("ORVELANDE v1.0"), std::string::npos) << r.out;
    const std::string dump = ReadAll(work / "t.txt");
    EXPECT_EQ(dump.rfind("ORVELANDE v1.0", 0), 0u) << dump;
    int previous = 400;
    for (const int n : {1, 5, 9, 13}) {
        const int last = LastInkedLine(work / ("c" + std::to_string(n) + ".png"));
        EXPECT_GT(last, 0) << "frame " << n;
        EXPECT_LT(last, previous) << "frame " << n << " is not squeezed further";
        previous = last;
    }
}

TEST_F(Scenario, AMissingPictureEndsTheRunWithRuntimeError2) {
    // An empty data folder: the start-up runs to the sound initialisation, then the title
    // sequence finds no logo picture.
    const RunResult r = RunProgram(Show86("--frames 5000 /SB /NOSPL"), "");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Initializing memory.System may halt if you need more memory.\n"
                         "Init 1...Done.\nInit 2...Done.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Runtime error 2 at LoadPicture(AmbCld.TAC)."), std::string::npos) << r.out;
}

TEST_F(Scenario, RecordToAVideoGivesA43PictureWithSound) {
    if (RunProgram("command -v ffprobe >/dev/null && echo yes", "").out.find("yes") == std::string::npos)
        GTEST_SKIP() << "ffmpeg is not installed: nothing to record with";
    const fs::path video = work / "x.mkv";
    const RunResult r = RunProgram(std::string(ORV_SHOW86) + " --headless --data " ORV_DATA_DIR
                                   " --frames 150 /SB --record " + video.string(), "");
    ASSERT_EQ(r.code, 0) << r.out;
    const RunResult probe = RunProgram(
        "ffprobe -v error -show_entries stream=codec_type,display_aspect_ratio -of compact " +
            video.string(),
        "");
    EXPECT_NE(probe.out.find("codec_type=video|display_aspect_ratio=4:3"), std::string::npos)
        << probe.out;
    EXPECT_NE(probe.out.find("codec_type=audio"), std::string::npos) << probe.out;
    EXPECT_FALSE(fs::exists(video.string() + ".video.mkv.tmp"));
}

TEST_F(Scenario, SetupWritesTheFileThatShow86ReadsWithSbAndNozik) {
    // Sound Blaster Pro, IRQ 3, port 240h, DMA 1; the answers typed one at a time.
    std::ofstream(work / "setup.txt") << "10 key Space\n40 type 2\n80 type 3\n120 type 4\n160 type 2\n";
    const RunResult setup = RunProgram(std::string(ORV_SETUP) + " --headless --data " + (work / "data").string() +
                                           " --script " + (work / "setup.txt").string() + " --frames 400" +
                                           " --text-dump " + (work / "setup-page.txt").string(),
                                       "");
    EXPECT_EQ(setup.code, 0) << setup.out;
    EXPECT_EQ(ReadAll(work / "data" / "TAC.CFG"), std::string("\x03\x00\x40\x02\x01\x00", 6));
    const std::string page = ReadAll(work / "setup-page.txt");
    EXPECT_NE(page.find("Finished."), std::string::npos) << page;
    EXPECT_NE(page.find("IRQ : 3"), std::string::npos) << page;
    EXPECT_NE(page.find("Port: 240h"), std::string::npos) << page;
    EXPECT_NE(page.find("DMA : 1"), std::string::npos) << page;
    // show86 with that file: the option lines, then the configuration lines, in this order.
    const RunResult show = RunProgram(Show86("--frames 30 /sb /nozik"), "");
    EXPECT_NE(show.out.find("Using Sound Blaster for sound output.\n"
                            "Demo won't play music...\n"
                            "Reading configuration file TAC.CFG ...\n"
                            "IRQ : 3\n"
                            "Port: 240h\n"
                            "DMA : 1\n"),
              std::string::npos)
        << show.out;
}

TEST_F(Scenario, HostOptionErrorsAreOneLineAndNonZero) {
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--fram 3", "unknown option '--fram'"},
        {"--data /nonexistent/folder", "data folder '/nonexistent/folder' does not exist"},
        {"--shot 3:/nonexistent/folder/x.png", "its folder does not exist"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunProgram(std::string(ORV_SHOW86) + " --headless " + c.args, "");
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST_F(Scenario, ScriptErrorNamesItsLine) {
    std::ofstream(work / "s.txt") << "# a comment\n0 click\n5 jump\n";
    const RunResult r = RunProgram(Show86("--script " + (work / "s.txt").string()), "");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(":3:"), std::string::npos) << r.out;
}

} // namespace
