// show86 and setup as a viewer meets them: the real programs, run headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "host/formats/frame_log.h"
#include "host/formats/png_writer.h"
#include "platform/render.h"
#include "tests/support/commands.h"
#include "tools/review/run_log.h"

namespace {

namespace fs = std::filesystem;
using test::ReadAll;

// show86 or setup run with these arguments, stdout and stderr together.
test::CommandResult RunProgram(const std::string& program, const std::string& args) {
    return test::RunCommand(program + " " + args + " 2>&1");
}

;

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               (std::string("orv-scenario-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "data");
    }
    void TearDown() override { fs::remove_all(work); }
    std::string Show86(const std::string& args) {
        return std::string(ORV_SHOW86) + " --headless --data " + (work / "data").string() + " " +
               args;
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
        shots += " --shot " + std::to_string(n) + ":" +
                 (work / ("c" + std::to_string(n) + ".png")).string();
    // Frame 14 is inside the collapse: the squeezed console still holds the banner.
    const test::CommandResult r =
        RunProgram(Show86("--frames 14 --text-dump " + (work / "t.txt").string() + shots), "");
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

// Every output names a picture by the same frame number, here on the device screen's slide
// out after Esc: the recording's frame N, the shot of N, the frame log's line N, the page that
// --text-dump writes after --frames N, and the script's frame: the slide moves first in the
// picture of the frame that the script gives the key in.
TEST_F(Scenario, EveryOutputNamesAPictureByTheSameFrameNumber) {
    constexpr int kEsc = 60, kLast = 62;
    std::ofstream(work / "esc.txt") << kEsc << " key Esc\n";
    const std::string run = std::string(ORV_SHOW86) +
                            " --headless --data " ORV_DATA_DIR " --script " +
                            (work / "esc.txt").string();
    const fs::path frames = work / "frames", shot = work / "shot.png", log = work / "log.txt";
    const test::CommandResult r =
        RunProgram(run + " --frames " + std::to_string(kLast) + " --record " + frames.string() +
                       " --frame-log " + log.string() + " --shot " + std::to_string(kEsc) + ":" +
                       shot.string(),
                   "");
    ASSERT_EQ(r.code, 0) << r.out;
    auto png = [&](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", n);
        return frames / name;
    };
    EXPECT_TRUE(fs::exists(png(kLast)));
    EXPECT_FALSE(fs::exists(png(kLast + 1))); // --frames N ends once frame N is displayed
    EXPECT_TRUE(ReadAll(shot) == ReadAll(png(kEsc)));
    const review::RunLog lines = review::ReadFrameLog(log.string());
    ASSERT_EQ(lines.lines.size(), static_cast<size_t>(kLast + 1));
    auto picture = std::make_unique<pc::FrameImage>();
    // The text row the screen's "INFORMATION :" (colour 1, violet blue) shows on.
    const uint32_t violet = uint32_t{pc::Dac6To8(30)} << 16 | pc::Dac6To8(20) << 8 | 255;
    std::vector<int> rows;
    for (int n = kEsc - 2; n <= kLast; ++n) {
        std::vector<uint32_t> px;
        ASSERT_TRUE(host::ReadPngRgb(png(n).string(), px, picture->width, picture->height));
        std::copy(px.begin(), px.end(), picture->pixels);
        EXPECT_EQ(host::MeasureFrame(*picture).hash, lines.lines[static_cast<size_t>(n)].hash)
            << "frame " << n;
        const auto at = std::find_if(px.begin(), px.end(),
                                     [violet](uint32_t p) { return (p & 0xFFFFFF) == violet; });
        const int pictureRow =
            at == px.end() ? -1 : static_cast<int>(at - px.begin()) / picture->width / 16;
        const fs::path dump = work / ("page" + std::to_string(n) + ".txt");
        ASSERT_EQ(
            RunProgram(run + " --frames " + std::to_string(n) + " --text-dump " + dump.string(), "")
                .code,
            0);
        std::istringstream page(ReadAll(dump));
        int pageRow = -1, row = 0;
        for (std::string line; std::getline(page, line); ++row)
            if (pageRow < 0 && line.find("INFORMATION :") != std::string::npos)
                pageRow = row;
        EXPECT_EQ(pictureRow, pageRow) << "frame " << n;
        rows.push_back(pictureRow);
    }
    EXPECT_EQ(rows, (std::vector<int>{3, 3, 2, 1, 0}));
}

TEST_F(Scenario, AMissingPictureEndsTheRunWithRuntimeError2) {
    // An empty data folder: the start-up runs to the sound initialisation, then the title
    // sequence finds no logo picture.
    const test::CommandResult r = RunProgram(Show86("--frames 5000 /SB /NOSPL"), "");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Initializing memory.System may halt if you need more memory.\n"
                         "Init 1...Done.\nInit 2...Done.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Runtime error 2 at LoadPicture(AmbCld.TAC)."), std::string::npos)
        << r.out;
}

TEST_F(Scenario, RecordToAVideoGivesA43PictureWithSound) {
    if (RunProgram("command -v ffprobe >/dev/null && echo yes", "").out.find("yes") ==
        std::string::npos)
        GTEST_SKIP() << "ffmpeg is not installed: nothing to record with";
    const fs::path video = work / "x.mkv";
    const test::CommandResult r = RunProgram(
        std::string(ORV_SHOW86) + " --headless --data " ORV_DATA_DIR " --frames 150 /SB --record " +
            video.string(),
        "");
    ASSERT_EQ(r.code, 0) << r.out;
    const test::CommandResult probe = RunProgram(
        "ffprobe -v error -show_entries stream=codec_type,display_aspect_ratio -of compact " +
            video.string(),
        "");
    EXPECT_NE(probe.out.find("codec_type=video|display_aspect_ratio=4:3"), std::string::npos)
        << probe.out;
    EXPECT_NE(probe.out.find("codec_type=audio"), std::string::npos) << probe.out;
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_EQ(entry.path().string().find(".orv-tmp-"), std::string::npos) << entry.path();
}

TEST_F(Scenario, AHeadlessRecordingEndsWithTheGoodbyeScreenHeldInSilence) {
    // Esc on the sound device screen goes straight to the goodbye screen, whose result lines
    // are written after its last displayed frame: the host keeps the screen on for three more
    // seconds, and a shot of any later frame shows it too.
    std::ofstream(work / "esc.txt") << "40 key Esc\n";
    const fs::path frames = work / "frames", wav = work / "a.wav", late = work / "late.png";
    const test::CommandResult r =
        RunProgram(std::string(ORV_SHOW86) + " --headless --data " ORV_DATA_DIR " --script " +
                       (work / "esc.txt").string() + " --record " + frames.string() + " --wav " +
                       wav.string() + " --shot 1000000:" + late.string(),
                   "");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(frames))
        if (entry.path().extension() == ".png") // the sound is there too, as audio.wav
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 300u);
    // The result lines reach row 17 ("Back to Dad Azor..."), scan lines 272 to 287.
    constexpr int kRow17 = 17 * 16;
    EXPECT_GE(LastInkedLine(frames / names.back()), kRow17);
    EXPECT_GE(LastInkedLine(late), kRow17);
    int firstWithResults = -1;
    for (size_t i = 0; i < names.size() && firstWithResults < 0; ++i)
        if (LastInkedLine(frames / names[i]) >= kRow17)
            firstWithResults = static_cast<int>(i);
    ASSERT_GE(firstWithResults, 0);
    EXPECT_GE(names.size() - static_cast<size_t>(firstWithResults), 211u); // three seconds
    // The WAV runs to the last frame and the hold is silent.
    const std::string audio = ReadAll(wav);
    const auto* samples = reinterpret_cast<const int16_t*>(audio.data() + 44);
    const size_t count = (audio.size() - 44) / 2;
    const double seconds = static_cast<double>(count) / 2 / 44100;
    EXPECT_NEAR(seconds, static_cast<double>(names.size()) / 70.086, 0.05);
    ASSERT_GT(count, 2u * 44100 * 3);
    EXPECT_TRUE(std::all_of(samples + count - 2 * 44100 * 3, samples + count,
                            [](int16_t v) { return v == 0; }));
    EXPECT_TRUE(ReadAll(frames / "audio.wav") == audio);
}

TEST_F(Scenario, SetupWritesTheFileThatShow86ReadsWithSbAndNozik) {
    // Sound Blaster Pro, IRQ 3, port 240h, DMA 1; the answers typed one at a time.
    std::ofstream(work / "setup.txt")
        << "10 key Space\n40 type 2\n80 type 3\n120 type 4\n160 type 2\n";
    const test::CommandResult setup =
        RunProgram(std::string(ORV_SETUP) + " --headless --data " + (work / "data").string() +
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
    const test::CommandResult show = RunProgram(Show86("--frames 30 /sb /nozik"), "");
    EXPECT_NE(show.out.find("Using Sound Blaster for sound output.\n"
                            "Demo won't play music...\n"
                            "Reading configuration file TAC.CFG ...\n"
                            "IRQ : 3\n"
                            "Port: 240h\n"
                            "DMA : 1\n"),
              std::string::npos)
        << show.out;
}

// The plasma bars start ZACKING.MOD at full volume and stop the kit when they end; without
// the voices (/NOSPL) the menu after them is silent.
TEST_F(Scenario, TheWavFollowsVirtualTimeAndIsTheSameOnEveryRun) {
    std::string runs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path wav = work / ("run" + std::to_string(i) + ".wav");
        const test::CommandResult r =
            RunProgram(std::string(ORV_SHOW86) +
                           " --headless --seed 1 --data " ORV_DATA_DIR
                           " --part 4 --frames 2600 /SB /NOLITTLE /NOSPL --wav " +
                           wav.string(),
                       "");
        ASSERT_EQ(r.code, 0) << r.out;
        runs[i] = ReadAll(wav);
    }
    ASSERT_GT(runs[0].size(), 44u);
    EXPECT_TRUE(runs[0] == runs[1]) << "two runs of the same input gave different audio";
    // Level per second of the left channel: loud while the module plays, zero once stopped.
    const auto* samples = reinterpret_cast<const int16_t*>(runs[0].data() + 44);
    const size_t frames = (runs[0].size() - 44) / 4;
    std::vector<double> level;
    for (size_t s = 0; s + 44100 <= frames; s += 44100) {
        double sum = 0;
        for (size_t i = s; i < s + 44100; ++i)
            sum += std::abs(samples[2 * i]);
        level.push_back(sum / 44100);
    }
    ASSERT_GE(level.size(), 30u);
    const double loudest = *std::max_element(level.begin(), level.end());
    EXPECT_GT(loudest, 1000.0);
    // After the part (its 501 frames end well before frame 2600) the kit is stopped: silence.
    EXPECT_EQ(level.back(), 0.0);
}

TEST_F(Scenario, AnInstalledShow86FindsItsData) {
    const fs::path prefix = work / "prefix";
    const test::CommandResult install =
        RunProgram("cmake --install " ORV_BUILD_DIR " --prefix " + prefix.string(), "");
    ASSERT_EQ(install.code, 0) << install.out;
    EXPECT_TRUE(fs::exists(prefix / "share/man/man6/show86.6"));
    // The desktop entry names the icon the theme holds at every size.
    const std::string entry = ReadAll(prefix / "share/applications/orvelande.desktop");
    EXPECT_NE(entry.find("\nIcon=orvelande\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=show86"), std::string::npos) << entry;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(host::ReadPngRgb(
            (prefix / "share/icons/hicolor" / dims / "apps/orvelande.png").string(), px, w, h))
            << dims;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }
    const test::CommandResult r =
        RunProgram("cd " + work.string() + " && " + (prefix / "bin/show86").string() +
                       " --headless --frames 200 /SB",
                   "");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("does not exist"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
}

TEST_F(Scenario, HostOptionErrorsAreOneLineAndNonZero) {
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--fram 3", "unknown option '--fram'"},
        {"--data /nonexistent/folder", "data folder '/nonexistent/folder' does not exist"},
        {"--shot 3:/nonexistent/folder/x.png", "its folder does not exist"},
        {"--record /nonexistent/folder/x.mp4", "its folder does not exist"},
        {"--wav /nonexistent/folder/x.wav", "cannot write"},
    };
    for (const Case& c : cases) {
        const test::CommandResult r =
            RunProgram(std::string(ORV_SHOW86) + " --headless " + c.args, "");
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST_F(Scenario, ScriptErrorNamesItsLine) {
    std::ofstream(work / "s.txt") << "# a comment\n0 click\n5 jump\n";
    const test::CommandResult r = RunProgram(Show86("--script " + (work / "s.txt").string()), "");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(":3:"), std::string::npos) << r.out;
}

} // namespace
