// The viewer's own files in the data folder, met as the viewer meets them: show86 run headless
// on a copy of the content pack with one file replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/commands.h"
#include "tests/support/modules.h"

namespace {

using test::ReadAll;

namespace fs = std::filesystem;

;

void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               (std::string("orv-user-files-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(ORV_DATA_DIR, work / "data", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(work); }
    // show86 headless on the copied pack, with stdout and stderr kept apart.
    test::CommandResult Show86(const std::string& args, std::string* errors = nullptr) {
        const fs::path err = work / "stderr.txt";
        test::CommandResult r =
            test::RunCommand(std::string(ORV_SHOW86) + " --headless --seed 1 --data " +
                             (work / "data").string() + " " + args + " 2>" + err.string());
        if (errors)
            *errors = ReadAll(err);
        return r;
    }
    fs::path work;
};

// Mean level of the left channel in 10 ms windows of a 16-bit stereo WAV at 44100 Hz.
std::vector<double> Envelope(const std::string& wav) {
    std::vector<double> level;
    if (wav.size() < 44)
        return level;
    const auto* samples = reinterpret_cast<const int16_t*>(wav.data() + 44);
    const size_t frames = (wav.size() - 44) / 4;
    for (size_t s = 0; s + 441 <= frames; s += 441) {
        double sum = 0;
        for (size_t i = s; i < s + 441; ++i)
            sum += std::abs(samples[2 * i]);
        level.push_back(sum / 441);
    }
    return level;
}

struct MusicSpan {
    size_t first = 0, last = 0; // first and last window with sound
    double peak = 0;
    double Mean(const std::vector<double>& level, size_t from, size_t to) const {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += level[i];
        return sum / static_cast<double>(to - from);
    }
};

MusicSpan Span(const std::vector<double>& level) {
    MusicSpan span;
    bool found = false;
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i] == 0)
            continue;
        if (!found)
            span.first = i;
        found = true;
        span.last = i;
        span.peak = std::max(span.peak, level[i]);
    }
    return span;
}

// The fun part raises its module as it loads (volume 200 once its picture has faded in, then
// one step per sprite file) and fades it with the picture. Without voices and the between-parts
// jingle its module is the only sound of the run: its first sound must come when the part
// raises the volume, as with a four-channel module, and its last steps must be near silence.
TEST_F(UserFiles, ModulesOfAnyChannelCountFollowTheFunPartsVolume) {
    const std::string args = "/SB /NOSPL /NOLITTLE --part 5 --frames 7000 --wav ";
    MusicSpan reference;
    for (const int channels : {4, 6, 8, 16}) {
        WriteAll(work / "data" / "TAC2.MOD", test::ChannelModule(channels));
        const fs::path wav = work / ("fun" + std::to_string(channels) + ".wav");
        const test::CommandResult r = Show86(args + wav.string());
        ASSERT_EQ(r.code, 0) << r.out;
        const std::vector<double> level = Envelope(ReadAll(wav));
        const MusicSpan span = Span(level);
        ASSERT_GT(span.peak, 1000.0) << channels << " channels";
        ASSERT_LT(span.last + 100, level.size()) << "the part did not end within the run";
        ASSERT_GT(span.last, span.first + 1000); // the part lasts about a minute
        if (channels == 4)
            reference = span;
        EXPECT_NEAR(static_cast<double>(span.first), static_cast<double>(reference.first), 5.0)
            << channels << " channels: heard before the part raises the music";
        EXPECT_NEAR(static_cast<double>(span.last), static_cast<double>(reference.last), 5.0)
            << channels << " channels";
        // Rising: loud at once at the loading volume, louder once all sprites are loaded (the
        // second before the fade's 1.8 s).
        const double loading = span.Mean(level, span.first + 5, span.first + 25);
        const double full = span.Mean(level, span.last - 290, span.last - 190);
        EXPECT_GT(loading, full / 2) << channels;
        EXPECT_LT(loading, full) << channels << " channels: not raised with the part";
        // Faded: the last 100 ms before the stop are below a twentieth of the loudest.
        EXPECT_LT(span.Mean(level, span.last - 9, span.last + 1), span.peak / 20)
            << channels << " channels: not faded before the stop";
    }
}

// A voice the driver plays as silence (16-bit PCM, as a plain sox conversion of a 16-bit WAV
// writes it) is named once on show86's error output, however often it is played (play all:
// the bang under each of the first parts' titles), and never on the demo's screen or stdout.
TEST_F(UserFiles, AVoiceTheDriverCannotPlayIsNamedOnceOnTheErrorOutput) {
    std::vector<uint8_t> voc(26, 0);
    std::memcpy(voc.data(), "Creative Voice File\x1A\x1A\x00\x0A\x01\x29\x11", 26);
    const uint32_t length = 12 + 8000;
    voc.insert(voc.end(), {9, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0,
                           0x40, 0x1F, 0, 0, 16, 1, 4, 0, 0, 0, 0, 0}); // 8000 Hz, 16-bit, mono
    voc.insert(voc.end(), 8000, 0x60);
    voc.push_back(0);
    WriteAll(work / "data" / "BANG.VOC", voc);
    const fs::path dump = work / "page.txt";
    std::string errors;
    const test::CommandResult r =
        Show86("/SB /NOLITTLE --part 11 --frames 60000 --text-dump " + dump.string(), &errors);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string line = "show86: BANG.VOC holds 16-bit PCM (block type 9), which the voice "
                             "driver plays as silence: it plays 8-bit unsigned PCM only (tacvoc "
                             "makes such a voice from a WAV file)\n";
    EXPECT_EQ(errors.substr(0, line.size()), line);
    EXPECT_EQ(errors.find("BANG.VOC", line.size()), std::string::npos) << errors;
    EXPECT_EQ(r.out.find("BANG.VOC"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(dump).find("BANG.VOC"), std::string::npos);
}

// The README's limit for a module with a Sound Blaster: a file of 281,775 bytes plays, one
// byte more is refused with a report whose "Free =" figure is that one byte more.
TEST_F(UserFiles, TheLargestModuleTheReadmeNamesPlaysAndOneByteMoreIsRefused) {
    const std::vector<uint8_t> module = test::ChannelModule(8);
    for (const size_t size : {281775u, 281776u}) {
        std::vector<uint8_t> padded = module;
        padded.resize(size, 0); // bytes after the samples are not read by the player
        WriteAll(work / "data" / "TAC2.MOD", padded);
        const fs::path dump = work / "page.txt";
        const test::CommandResult r =
            Show86("/SB /NOLITTLE --part 5 --frames 3000 --text-dump " + dump.string());
        ASSERT_EQ(r.code, 0) << r.out;
        const std::string page = ReadAll(dump);
        if (size == 281775) {
            EXPECT_EQ(page.find("Device = "), std::string::npos) << "no music report: " << page;
        } else {
            EXPECT_NE(page.find("Out of memory for music!"), std::string::npos) << page;
            EXPECT_NE(page.find("Free = 281776 bytes."), std::string::npos) << page;
        }
    }
}

} // namespace
