// The renderer: what a viewer sees of each mode, and the beam's timing of DAC changes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/render.h"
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

TEST_F(RenderTest, StartAddressIsLatchedAtTheRetrace) {
    pc::BiosSetMode(0x13);
    SetDac(9, 63, 63, 63);
    pc::WriteByte(pc::kVideoSegment, 4 * 5, 9); // the pixel that start address 5 shows first
    RenderAt(1);
    pc::Out(0x3D4, 0x0D);
    pc::Out(0x3D5, 5);
    RenderAt(2); // written during frame 2: shown from frame 3 on
    EXPECT_EQ(Px(0, 0), 0u);
    RenderAt(3);
    EXPECT_EQ(Px(0, 0), 0xFFFFFFu);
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

TEST_F(RenderTest, MaximumScanLineSqueezesTextRows) {
    pc::BiosWriteString("\xDB", 1, 0, 1, 0x0F); // a full block on row 1
    pc::Out(0x3D4, 9);
    pc::Out(0x3D5, 3); // four scan lines a row
    RenderAt(1);
    EXPECT_EQ(Px(0, 4), 0xFFFFFFu); // row 1 now begins at scan line 4
    EXPECT_EQ(Px(0, 16), 0u);
}

} // namespace
