// The content pack as the viewer meets it: show86 run headless from the parts' zones and from
// its start, its frames and its sound measured as they are seen and heard (the figures of
// tools/review/figures.h, which review/figures.md prints): no bobs sequence mostly black, the
// marble from deep darks to white, every voice at most 3 LU above the music it sits on, the
// bobs' voice lifting its march by 3 dB, the UFO's rim lights lit lamps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/review/figures.h"

namespace {

namespace fs = std::filesystem;

const std::string kShow86 = ORV_SHOW86;
const std::string kData = ORV_DATA_DIR;

// A folder of its own for a test's shots, removed with the test.
struct WorkDir {
    fs::path path;
    explicit WorkDir(const std::string& name)
        : path(fs::temp_directory_path() /
               ("orv_as_shown_" + name + "_" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~WorkDir() { fs::remove_all(path); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
};

// The sixteen sequences of the bobs run for 29 s each: a sprite's trail leaves the screen black
// around it, but not most of it. Each sequence's median frame is at most 75 % black.
TEST(AsShown, NoBobsSequenceIsMostlyBlack) {
    const auto sequences = review::MeasureBobs(kShow86, kData);
    ASSERT_EQ(sequences.size(), 16u);
    for (size_t i = 0; i < sequences.size(); ++i)
        EXPECT_LE(sequences[i].medianBlack, 0.75)
            << "sequence " << i + 1 << " (" << sequences[i].path << ") at frame "
            << sequences[i].medianFrame;
}

// The marble cycles for 21 s: at every moment of it the screen holds deep darks and white
// veins, brightness at most 40 at the 5th percentile and at least 220 at the 95th.
TEST(AsShown, MarbleShowsDeepDarksAndWhiteVeins) {
    const WorkDir dir("marble");
    const auto moments = review::MeasureMarble(kShow86, kData, dir.path.string());
    ASSERT_EQ(moments.size(), 5u);
    for (size_t i = 0; i < moments.size(); ++i) {
        EXPECT_LE(moments[i].p5, 40) << "moment " << i;
        EXPECT_GE(moments[i].p95, 220) << "moment " << i;
    }
}

// The title sequence's voices, the bang of the titles and the joke's applause: each at its
// loudest (EBU R128 momentary loudness of the mix) at most 3 LU above the music around it, and
// not buried under it either.
TEST(AsShown, VoicesPlayAtMostThreeLuAboveTheirMusic) {
    const auto levels = review::MeasureVoiceLevels(kShow86, kData);
    ASSERT_EQ(levels.size(), 7u);
    for (const review::VoiceLevel& v : levels) {
        EXPECT_LE(v.voice - v.music, 3.0)
            << v.what << ": " << v.voice << " LUFS over music at " << v.music << " LUFS";
        EXPECT_GE(v.voice - v.music, -1.0) << v.what << " is buried: " << v.voice << " LUFS";
    }
}

// DEMO3.VOC comes back every 4 s for the bobs' 8 minutes: while it speaks the mix is at least
// 3 dB louder than the march alone (the same run with /NOSPL), half the times or more, and
// never more than 6 dB: a voice under the band rather than over it.
TEST(AsShown, TheBobsVoiceLiftsTheirMarchByThreeDecibels) {
    std::vector<double> lifts = review::MeasureBobsVoiceLifts(kShow86, kData);
    ASSERT_GE(lifts.size(), 10u);
    std::sort(lifts.begin(), lifts.end());
    EXPECT_GE(lifts[lifts.size() / 2], 3.0) << "the voice is buried under the march";
    EXPECT_LE(lifts.back(), 6.0) << "the voice stands over the march";
}

// The menu's UFO over one turn of the warm range: its rim lights are lamps of 3 x 3 pixels, so
// that at every moment some 30 pixels of the saucer or more are lit (two-pixel lights made
// about 7).
TEST(AsShown, UfoRimLightsAreLitLamps) {
    const WorkDir dir("ufo");
    const auto lit = review::MeasureUfoLights(kShow86, kData, dir.path.string());
    ASSERT_EQ(lit.size(), 15u);
    for (size_t i = 0; i < lit.size(); ++i)
        EXPECT_GE(lit[i], 25) << "frame " << i << " of the turn";
}

} // namespace
