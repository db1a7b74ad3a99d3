// What the program shows and plays, pinned: every part from its zone, the start-up screens,
// the device screen and the goodbye screen, at the frames of tests/host/pinned_frames.txt. A
// change of what is seen or heard must come with that table rewritten (tools/pin-frames.sh),
// so that it shows in review; work on speed or structure leaves the table as it is.
#include <gtest/gtest.h>

#include "tools/review/pinned.h"

namespace {

TEST(PinnedFrames, EveryPinnedFrameAndItsSoundAreAsTheTableSays) {
    const std::string table = std::string(ORV_SOURCE_DIR) + "/tests/host/pinned_frames.txt";
    const std::vector<review::Pin> wanted = review::ReadPins(table);
    ASSERT_FALSE(wanted.empty()) << "no pinned frames in " << table;
    const std::vector<review::Pin> got = review::MeasurePins(ORV_SHOW86, ORV_DATA_DIR, wanted);
    ASSERT_EQ(got.size(), wanted.size());
    int differ = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const review::Pin &w = wanted[i], &g = got[i];
        EXPECT_TRUE(g.picture == w.picture && g.sound == w.sound)
            << w.run << " frame " << w.frame << ": picture " << std::hex << g.picture << " sound "
            << g.sound << ", the table says " << w.picture << " " << w.sound;
        differ += g.picture != w.picture || g.sound != w.sound;
    }
    if (differ)
        ADD_FAILURE() << differ << " pinned frames differ: if the change is meant, run "
                      << "tools/pin-frames.sh and review the table's diff";
}

} // namespace
