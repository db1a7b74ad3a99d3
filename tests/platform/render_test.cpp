// The renderer: what a viewer sees of each mode, and the beam's timing of DAC changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::MachineTest;

class RenderTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        frame = std::make_unique<pc::FrameImage>();
        host.onFrame = [this](uint64_t n) {
            if (n == wanted)
                pc::RenderFrame(*frame);
        };
    }
    // Runs the clock to the hand-off of frame n, rendering it.
    void RenderAt(uint64_t n) {
        wanted = n;
        pc::Advance(n * pc::kFrameNs + pc::kRetraceFirstLine * pc::kLineNs - pc::Now());
    }
    void SetDac(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
        pc::Out(0x3C8, i);
        pc::Out(0x3C9, r);
        pc::Out(0x3C9, g);
        pc::Out(0x3C9, b);
    }
    uint32_t Px(int x, int y) const { return frame->pixels[y * frame->width + x] & 0xFFFFFF; }
    std::unique_ptr<pc::FrameImage> frame;
    uint64_t wanted = 0;
};

TEST(Dac6To8, MatchesTheReferenceFormulaOverAllValues) {
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(pc::Dac6To8(static_cast<uint8_t>(c)), (c * 255 + 31) / 63);
}

TEST_F(RenderTest, TextCellsUseTheFontAndAttributeColoursThroughTheAttributePalette) {
    pc::BiosWriteString("A\xC4", 2, 0, 0, 0x1F); // white on blue
    SetDac(1, 0, 0, 42);
    RenderAt(1);
    ASSERT_EQ(frame->width, 720);
    const uint32_t white = 0xFFFFFF, blue = 0x0000AA;
    for (int line = 0; line < 16; ++line)
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(Px(b, line), (pc::kFont8x16[0x41][line] & (0x80 >> b)) ? white : blue);
    EXPECT_EQ(Px(8, 5), blue); // the ninth dot of a letter is background
    // The ninth dot of a line-drawing character repeats the eighth.
    for (int line = 0; line < 16; ++line)
        EXPECT_EQ(Px(17, line), (pc::kFont8x16[0xC4][line] & 1) ? white : blue) << line;
}

TEST_F(RenderTest, Mode13hPixelsAreDoubledBothWays) {
    pc::BiosSetMode(0x13);
    SetDac(7, 63, 32, 1);
    pc::WriteByte(pc::kVideoSegment, 320 * 10 + 5, 7);
    RenderAt(2);
    ASSERT_EQ(frame->width, 640);
    ASSERT_EQ(frame->height, 400);
    const uint32_t c = 0xFF << 16 | pc::Dac6To8(32) << 8 | pc::Dac6To8(1);
    for (const auto& [x, y] : {std::pair{10, 20}, {11, 20}, {10, 21}, {11, 21}})
        EXPECT_EQ(Px(x, y), c);
    EXPECT_EQ(Px(12, 20), 0u);
    EXPECT_EQ(Px(10, 22), 0u);
}

TEST_F(RenderTest, DacChangeShowsFromTheLineTheBeamIsOn) {
    pc::BiosSetMode(0x13);
    SetDac(0, 0, 0, 0);
    RenderAt(1);
    // In frame 2, entry 0 turns red when the beam is at scan line 100.
    pc::Advance(2 * pc::kFrameNs + 100 * pc::kLineNs + 10 - pc::Now());
    SetDac(0, 63, 0, 0);
    RenderAt(2);
    EXPECT_EQ(Px(0, 99), 0u);
    EXPECT_EQ(Px(0, 101), 0xFF0000u);
    EXPECT_EQ(Px(0, 399), 0xFF0000u);
    // A change made during the retrace shows from the next frame's first line.
    pc::Advance(pc::kLineNs); // still in frame 3's preceding blank
    SetDac(0, 0, 63, 0);
    RenderAt(3);
    EXPECT_EQ(Px(0, 0), 0x00FF00u);
}

// A frame shows the display start with the memory it stood with at the frame's retrace. A
// start written in the blanking after a retrace shows in the frame that follows; a page drawn
// after the start moved away from it stays hidden until a frame's start shows it, whatever the
// start and the cell height were before a mode set that the same frame ends.
TEST_F(RenderTest, AFrameShowsTheDisplayStartWithTheMemoryItStoodWith) {
    auto setStart = [](uint16_t start) {
        pc::Out(0x3D4, 0x0C);
        pc::Out(0x3D5, static_cast<uint8_t>(start >> 8));
        pc::Out(0x3D4, 0x0D);
        pc::Out(0x3D5, static_cast<uint8_t>(start));
    };
    auto blocks = [] { pc::BiosWriteString("\xDB\xDB", 2, 10, 5, 0x0F); };
    auto retrace = [this] { RenderAt(pc::FrameNumber()); }; // then the blanking after it
    struct Case {
        const char* what;
        std::function<void()> steps; // the frame looked at is the one they end in
        bool inked;                  // whether it shows any ink
    };
    const Case cases[] = {
        {"a text page drawn behind the blank page it slides in through",
         [&] {
             pc::BiosSetMode(3);
             retrace();
             setStart(2000);
             blocks();
         },
         false},
        {"the same page brought in",
         [&] {
             pc::BiosSetMode(3);
             retrace();
             setStart(2000);
             blocks();
             setStart(0);
         },
         true},
        {"a mode set across a retrace, then the screen drawn behind the blank page",
         [&] {
             blocks();
             pc::BiosSetMode(3);
             setStart(2000);
             blocks();
         },
         false},
        {"the same after the text rows were squeezed to one scan line",
         [&] {
             pc::Out(0x3D4, 9);
             pc::Out(0x3D5, 0);
             blocks();
             retrace();
             pc::BiosSetMode(3);
             setStart(2000);
             blocks();
         },
         false},
    };
    for (const Case& c : cases) {
        pc::PowerOn(pc::MachineConfig{}, &host);
        c.steps();
        retrace();
        bool inked = false;
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x)
                inked = inked || Px(x, y) != 0;
        EXPECT_EQ(inked, c.inked) << c.what;
    }
    // Mode 13h: the start moves the picture in the frame that follows the retrace.
    pc::PowerOn(pc::MachineConfig{}, &host);
    pc::BiosSetMode(0x13);
    SetDac(9, 63, 63, 63);
    pc::WriteByte(pc::kVideoSegment, 4 * 5, 9); // the pixel that start address 5 shows first
    retrace();
    setStart(5);
    retrace();
    EXPECT_EQ(Px(0, 0), 0xFFFFFFu);
}

// The BIOS turns the screen off while it sets a mode: a frame that ends meanwhile is black,
// neither the old screen nor the new one, and its text page is blank.
TEST_F(RenderTest, AFrameThatEndsDuringAModeSetIsBlack) {
    pc::BiosWriteString("\xDB\xDB", 2, 0, 0, 0x0F);
    RenderAt(1);
    EXPECT_EQ(Px(0, 0), 0xFFFFFFu);
    char page[2000];
    uint8_t attributes[2000];
    host.onFrame = [&](uint64_t n) {
        if (n == 2) {
            pc::RenderFrame(*frame);
            pc::TextPage(reinterpret_cast<uint8_t*>(page), attributes);
        }
    };
    pc::Advance(2 * pc::kFrameNs + 400 * pc::kLineNs - pc::Now()); // below frame 2's picture
    pc::BiosSetMode(3);                                            // its retrace comes meanwhile
    EXPECT_EQ(frame->width, 720);
    EXPECT_TRUE(std::all_of(frame->pixels, frame->pixels + 720 * 400,
                            [](uint32_t p) { return (p & 0xFFFFFF) == 0; }));
    EXPECT_EQ(std::string(page, 2), "  ");
}

TEST_F(RenderTest, PlanarPixelsCombineTheFourPlanes) {
    pc::BiosSetMode(0x0D);
    pc::Out(0x3C4, 2);
    pc::Out(0x3C5, 0x09); // planes 0 and 3: colour 9, light blue
    pc::WriteByte(pc::kVideoSegment, 40 * 3, 0x80);
    RenderAt(2); // the mode set itself takes most of a frame
    EXPECT_EQ(Px(0, 6), 0x5555FFu);
    EXPECT_EQ(Px(2, 6), 0u);
}

// The graphics modes pixel by pixel against what each scan line shows by definition: video
// memory from the latched start address (wrapping at 64 KiB), through the palette as it stood
// when the beam reached that line, after DAC changes on lines odd and even, first and last.
TEST_F(RenderTest, GraphicsModesShowEachLineThroughItsOwnPalette) {
    uint32_t seed = 5;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (const uint8_t mode : {uint8_t{0x13}, uint8_t{0x0D}, uint8_t{0x0E}}) {
        for (int round = 0; round < 6; ++round) {
            pc::BiosSetMode(mode);
            pc::VgaState& v = pc::Vga();
            for (uint32_t i = 0; i < 65536; ++i) {
                v.linear[i] = static_cast<uint8_t>(next(256));
                for (auto& plane : v.planes)
                    plane[i] = static_cast<uint8_t>(next(256));
            }
            const uint16_t start = static_cast<uint16_t>(round == 0 ? 0 : next(65536));
            pc::Out(0x3D4, 0x0C);
            pc::Out(0x3D5, static_cast<uint8_t>(start >> 8));
            pc::Out(0x3D4, 0x0D);
            pc::Out(0x3D5, static_cast<uint8_t>(start));
            const uint64_t shown = pc::FrameNumber() + 1; // latched at this frame's hand-off
            RenderAt(shown - 1);
            // DAC changes while frame `shown` is scanned out, each noted from its line on.
            std::array<pc::DacColour, 256> dac = v.dac;
            std::vector<std::pair<int, std::array<pc::DacColour, 256>>> palettes{{0, dac}};
            int line = 0;
            const int changes = round == 5 ? 0 : 1 + static_cast<int>(next(12));
            for (int k = 0; k < changes && line < 399; ++k) {
                line = std::min(399, line + 1 + static_cast<int>(next(round % 2 ? 3 : 90)));
                pc::Advance(shown * pc::kFrameNs + static_cast<uint64_t>(line) * pc::kLineNs + 100 -
                            pc::Now());
                const uint8_t index = static_cast<uint8_t>(next(mode == 0x13 ? 256 : 64));
                const pc::DacColour c{static_cast<uint8_t>(next(64)),
                                      static_cast<uint8_t>(next(64)),
                                      static_cast<uint8_t>(next(64))};
                SetDac(index, c.r, c.g, c.b);
                dac[index] = c;
                palettes.push_back({line, dac});
            }
            RenderAt(shown);
            ASSERT_EQ(frame->width, 640);
            size_t which = 0;
            for (int y = 0; y < 400; ++y) {
                while (which + 1 < palettes.size() && palettes[which + 1].first <= y)
                    ++which;
                const auto& pal = palettes[which].second;
                for (int x = 0; x < 640; ++x) {
                    uint8_t index;
                    if (mode == 0x13) {
                        index = v.linear[(start * 4u + static_cast<uint32_t>(y / 2) * 320u +
                                          static_cast<uint32_t>(x / 2)) &
                                         0xFFFF];
                    } else {
                        const int across = mode == 0x0E ? x : x / 2;
                        const uint16_t at = static_cast<uint16_t>(
                            start + (y / 2) * (mode == 0x0E ? 80 : 40) + across / 8);
                        int colour = 0;
                        for (int p = 0; p < 4; ++p)
                            colour |= ((v.planes[p][at] >> (7 - across % 8)) & 1) << p;
                        index = v.attrPalette[colour];
                    }
                    const pc::DacColour& c = pal[index];
                    const uint32_t want = static_cast<uint32_t>(pc::Dac6To8(c.r)) << 16 |
                                          pc::Dac6To8(c.g) << 8 | pc::Dac6To8(c.b);
                    ASSERT_EQ(Px(x, y), want)
                        << "mode " << int{mode} << " round " << round << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(RenderTest, MaximumScanLineSqueezesTextRows) {
    pc::BiosWriteString("\xDB", 1, 0, 1, 0x0F); // a full block on row 1
    pc::Out(0x3D4, 9);
    pc::Out(0x3D5, 3); // four scan lines a row
    RenderAt(1);
    EXPECT_EQ(Px(0, 4), 0xFFFFFFu); // row 1 now begins at scan line 4
    EXPECT_EQ(Px(0, 16), 0u);
}

} // namespace
