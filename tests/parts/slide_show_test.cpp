// The raytracing slide show: the hold of each slide, and the seven slides in order whatever
// the button does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/parts.h"
#include "parts/slide_show.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// A picture of one colour whose palette entry is white.
std::vector<uint8_t> Picture(uint8_t colour) {
    // The fill sets all 64000 pixels and the next lines overwrite only the 769 bytes in front of
    // them. The palette must be zeroed before the white entry goes in: for colour 30 that entry is
    // bytes 91 to 93.
    std::vector<uint8_t> bytes(1 + 768 + 64000, colour);
    std::fill(bytes.begin() + 1, bytes.begin() + 769, 0);
    for (int c = 0; c < 3; ++c)
        bytes[static_cast<size_t>(1 + 3 * colour + c)] = 63;
    bytes[0] = 0;
    return bytes;
}

bool Black() {
    for (const pc::DacColour& d : pc::Vga().dac)
        if (d.r || d.g || d.b)
            return false;
    return true;
}

class SlideShowTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        DemoSettings.LittleMusic = 0;
        WriteFile("RaySlide.TIT", Picture(0));
        WriteFile("CLOUDS.TAC", Picture(0));
        const char* names[] = {"QUILLA01.TAC", "QUILLA02.TAC", "QUILLA03.TAC", "QUILLA10.TAC",
                               "QUILLA13.TAC", "QUILLA16.TAC", "POOL.TAC"};
        // Slide i is filled with colour 30 + i, so one pixel of video memory tells which slide is
        // loaded. The title and CLOUDS.TAC use colour 0, which falls outside 30 to 36.
        for (int i = 0; i < 7; ++i)
            WriteFile(names[i], Picture(static_cast<uint8_t>(30 + i)));
    }
};

TEST_F(SlideShowTest, TheHoldIs50001PollsOrOneWhenTheButtonIsDown) {
    SetVideoMode(0x13);
    BlackPalette();
    LoadPicture("QUILLA01.TAC", pc::kVideoSegment);
    for (const bool held : {false, true}) {
        pc::InjectMouseButton(held);
        uint64_t took[2] = {};
        for (const int run : {0, 1}) {
            // The second run makes each mouse call 1000 ns dearer and changes nothing else, so all
            // other costs cancel out in the difference: 50001 polls show up as 50,001,000 ns.
            pc::Profile().mouseCallNs = 75'000 + 1000 * run;
            const uint64_t t0 = pc::Now();
            ShowSlide();
            took[run] = pc::Now() - t0;
            // Black again at the end, so the second run starts from the same palette as the first.
            EXPECT_TRUE(Black());
        }
        EXPECT_EQ((took[1] - took[0]) / 1000, held ? 1u : 50001u);
    }
}

TEST_F(SlideShowTest, APressShortensOneHoldAndAHeldButtonFlashesAllSeven) {
    // Frames during which each slide was on screen and lit.
    const auto run = [&](int clickOn, bool held) {
        std::vector<int> frames(7, 0);
        std::vector<int> order;
        pc::InjectMouseButton(held);
        host.onFrame = [&](uint64_t) {
            const int slide = pc::Vga().linear[0] - 30;
            // A slide whose entry is still black, as while it loads, is not counted.
            if (slide < 0 || slide > 6 || !pc::Vga().dac[30 + slide].r)
                return;
            // Repeats in a row collapse into one entry, but a slide that came back later would be
            // listed twice and fail the comparison.
            if (order.empty() || order.back() != slide)
                order.push_back(slide);
            ++frames[static_cast<size_t>(slide)];
            // Both counts are of this slide's own lit frames, so it must stay lit three frames
            // past the press for the release to come. With clickOn at -1 neither line fires and
            // the button keeps its starting state.
            if (slide == clickOn && frames[static_cast<size_t>(slide)] == 100)
                pc::InjectMouseButton(true);
            if (slide == clickOn && frames[static_cast<size_t>(slide)] == 103)
                pc::InjectMouseButton(false);
        };
        EXPECT_EQ(Run(RunSlideShow), 0);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(Black());
        return frames;
    };
    const std::vector<int> full = run(-1, false);
    const std::vector<int> clicked = run(2, false);
    const std::vector<int> flashed = run(-1, true);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(full[i], full[0], 2) << i;
        // Pressed at frame 100, the slide loses the rest of its hold, while its neighbours keep
        // theirs because the button is up again by then.
        if (i == 2)
            EXPECT_LT(clicked[i], full[i] - 100);
        else
            EXPECT_NEAR(clicked[i], full[i], 2) << i;
        EXPECT_LT(flashed[i], full[i] - 200) << i; // the hold of 50001 polls is about 260 frames
        EXPECT_GT(flashed[i], 0) << i;
    }
}

} // namespace
