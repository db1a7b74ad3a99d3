// Marble plasma: entries 1 to 254 rotate one place every third retrace, 501 times, and the
// button is read only between those steps.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "parts/parts.h"
#include "platform/host_link.h"
#include "platform/vga.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

constexpr uint8_t kMarker = 77; // the marble's first pixel: the picture is in video memory

pc::DacColour Colour(int i) {
    return {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 6) * 16 + 3), 7};
}

bool Same(pc::DacColour x, pc::DacColour y) { return x.r == y.r && x.g == y.g && x.b == y.b; }

std::vector<uint8_t> Picture(uint8_t firstPixel, bool distinct) {
    std::vector<uint8_t> bytes{0};
    for (int i = 0; i < 256; ++i) {
        const pc::DacColour c = distinct ? Colour(i) : pc::DacColour{20, 20, 20};
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    }
    bytes.insert(bytes.end(), 64000, 1);
    bytes[769] = firstPixel;
    return bytes;
}

class MarbleTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        LoadRomFont();
        DemoSettings.LittleMusic = 0;
        WriteFile("CLOUDS.TAC", Picture(0, false));
        WriteFile("Marble.TIT", Picture(0, false));
        WriteFile("MARBRE4.TAC", Picture(kMarker, true));
    }

    // Runs the part; `onPart` sees each frame from the one where the marble is first in video
    // memory, counted from 0. Returns the part's frames from there to its end.
    uint64_t Play(const std::function<void(uint64_t)>& onPart) {
        pc::Vga().linear.fill(0); // no marble left from an earlier run
        uint64_t start = 0;
        bool seen = false;
        host.onFrame = [&](uint64_t n) {
            if (!seen && pc::Vga().linear[0] == kMarker) {
                seen = true;
                start = n;
            }
            if (seen)
                onPart(n - start);
        };
        RunMarblePlasma();
        host.onFrame = nullptr;
        pc::InjectMouseButton(false);
        return seen ? pc::FrameNumber() - start : 0;
    }
};

TEST_F(MarbleTest, LengthInFramesAndTheButtonReadOnlyInTheCycling) {
    struct Case {
        const char* what;
        uint64_t down, up; // button down from frame `down` to frame `up` of the part
        uint64_t frames;   // fade in 64 + 3 per cycling step + fade out 64
    };
    const Case cases[] = {
        {"no press", 0, 0, 64 + 3 * 501 + 64},
        {"a click during the fade in", 20, 30, 64 + 3 * 501 + 64},
        {"held from the fade in on", 20, 100000, 64 + 3 * 1 + 64},
        {"a click in the cycling", 364, 370, 364 + 64}, // seen after the step under way
    };
    for (const Case& c : cases) {
        const uint64_t frames = Play([&](uint64_t f) {
            if (c.down != c.up)
                pc::InjectMouseButton(f >= c.down && f < c.up);
        });
        EXPECT_GE(frames + 2, c.frames) << c.what;
        EXPECT_LE(frames, c.frames + 4) << c.what;
        for (const pc::DacColour col : pc::Vga().dac)
            EXPECT_TRUE(Same(col, {})) << c.what;
    }
}

TEST_F(MarbleTest, EntriesOneTo254RotateOnceEveryThirdFrameWithAPeriodOf254) {
    // Each frame where the picture's colours are showing (entries 0 and 255 as loaded, none
    // black) must hold entries 1..254 rotated up by some number of steps.
    int lastTurn = -1, turns = 0, shown = 0;
    uint64_t firstShown = 0;
    bool backInOrder = false;
    Play([&](uint64_t f) {
        const pc::VgaState& vga = pc::Vga();
        bool showing = Same(vga.dac[0], Colour(0)) && Same(vga.dac[255], Colour(255));
        for (int i = 1; i < 255 && showing; ++i)
            showing = !Same(vga.dac[static_cast<size_t>(i)], {});
        if (!showing)
            return;
        int at = -1; // where the colour that entry 1 started with is now
        for (int i = 1; i < 255 && at < 0; ++i)
            if (Same(vga.dac[static_cast<size_t>(i)], Colour(1)))
                at = i - 1;
        ASSERT_GE(at, 0) << f;
        for (int j = 0; j < 254; ++j)
            ASSERT_TRUE(Same(vga.dac[static_cast<size_t>(1 + (j + at) % 254)], Colour(1 + j)))
                << "frame " << f << " entry " << 1 + (j + at) % 254;
        if (lastTurn < 0)
            firstShown = f;
        else
            turns += (at - lastTurn + 254) % 254;
        lastTurn = at;
        ++shown;
        EXPECT_LE(std::abs(static_cast<int>(f - firstShown) / 3 - turns), 1) << f;
        if (turns == 254)
            backInOrder = at == 0;
    });
    EXPECT_EQ(turns, 501);
    EXPECT_GE(shown, 3 * 501);
    EXPECT_TRUE(backInOrder);
}

} // namespace
