// The browser's page at displays of any rate: every frame waits for its time, the newest frame
// due is the one a refresh shows, and time is never skipped (a present is).
#include "host/frontends/web_pace.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"

namespace host {
namespace {

constexpr double kFrameMs = static_cast<double>(pc::kFrameNs) / 1e6;

TEST(WebPace, EachRefreshShowsTheNewestFrameDueAndNoFrameEarly) {
    for (const double hz : {30.0, 60.0, 70.086, 120.0, 144.0, 240.0}) {
        // Ten seconds of a display at `hz`, its refreshes starting off the frames' grid, and
        // the machine's frames as the page's front end meets them.
        const double refreshMs = 1000 / hz;
        double refresh = 0.37;
        uint64_t frame = 0, shown = 0, lastShown = 0;
        bool any = false;
        int refreshes = 0;
        while (refresh < 10000) {
            const double due = static_cast<double>(frame) * kFrameMs;
            switch (FrameAtRefresh(refresh, due, kFrameMs)) {
            case AtRefresh::Wait:
                refresh += refreshMs;
                ++refreshes;
                break;
            case AtRefresh::Drop: ++frame; break;
            case AtRefresh::Show:
                // The frame shown is due, and the next one is not.
                EXPECT_LE(due, refresh) << hz;
                EXPECT_GT(due + kFrameMs, refresh) << hz;
                EXPECT_TRUE(!any || frame > lastShown) << hz;
                any = true;
                lastShown = frame;
                ++shown;
                ++frame;
                break;
            }
        }
        // Virtual time keeps the wall's: the machine is at the frame due by the last refresh.
        EXPECT_NEAR(static_cast<double>(frame) * kFrameMs, refresh - refreshMs, kFrameMs) << hz;
        // As many pictures as the slower of the display and the machine gives.
        const double expected = 10 * (hz < 70.086 ? hz : 70.086);
        EXPECT_NEAR(static_cast<double>(shown), expected, 2) << hz;
        EXPECT_GE(refreshes, 10 * hz - 2) << hz;
    }
}

} // namespace
} // namespace host
