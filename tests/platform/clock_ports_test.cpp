// The beam, the retrace waits built on it, and the DAC and CRTC ports.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ports.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

uint64_t FrameTime(uint64_t frame, uint32_t line) {
    return frame * pc::kFrameNs + line * pc::kLineNs;
}

void AdvanceTo(uint64_t t) { pc::Advance(t - pc::Now()); }

class BeamTest : public MachineTest {};

TEST_F(BeamTest, StatusBitsFollowTheBeam) {
    struct Case {
        uint32_t line;
        uint64_t intoLine;
        uint8_t status;
    } cases[] = {
        {0, 0, 0x00},                  // visible
        {0, pc::kLineDisplayNs, 0x01}, // horizontal blanking
        {399, 10, 0x00},               // last displayed line
        {400, 10, 0x01},               // vertical blanking
        {412, 10, 0x09},               // vertical retrace
        {413, pc::kLineNs - 1, 0x09},
        {414, 0, 0x01}, // retrace over, still blanking
    };
    for (const Case& c : cases) {
        pc::PowerOn(pc::MachineConfig{}, nullptr);
        AdvanceTo(FrameTime(3, c.line) + c.intoLine);
        EXPECT_EQ(pc::InputStatus1(), c.status) << "line " << c.line;
    }
}

TEST_F(BeamTest, WaitRetraceEndsAtTheEndOfTheNextRetrace) {
    LoadDefaults();
    AdvanceTo(FrameTime(2, 100));
    WaitRetrace();
    EXPECT_EQ(pc::BeamLine(), 414u);
    EXPECT_EQ(pc::FrameNumber(), 3u); // frame 2 was handed off at its retrace
    // Called during a retrace it returns when that retrace ends.
    AdvanceTo(FrameTime(3, 412) + 100);
    WaitRetrace();
    EXPECT_EQ(pc::Now() / pc::kFrameNs, 3u);
    EXPECT_EQ(pc::BeamLine(), 414u);
}

TEST_F(BeamTest, WaitFramesCountsRetraces) {
    LoadDefaults();
    for (const auto& [n, retraces] : {std::pair{0, 1}, {-1, 0}, {3, 4}}) {
        AdvanceTo(FrameTime(pc::Now() / pc::kFrameNs + 1, 50));
        const uint64_t before = pc::FrameNumber();
        WaitFrames(n);
        EXPECT_EQ(pc::FrameNumber() - before, static_cast<uint64_t>(retraces)) << "n = " << n;
    }
}

TEST_F(BeamTest, SlowModeCollapsesWithoutWaiting) {
    LoadDefaults();
    DemoSettings.SlowMode = 1;
    const uint64_t before = pc::FrameNumber();
    CollapseTextScreen();
    EXPECT_EQ(pc::FrameNumber(), before);
    PortOut(0x3D4, 9);
    EXPECT_EQ(PortIn(0x3D5), 0); // the whole register was written: bits 5..7 are 0 too
    DemoSettings.SlowMode = 0;
    CollapseTextScreen();
    EXPECT_EQ(pc::FrameNumber() - before, 16u);
}

TEST_F(BeamTest, DacIndexAdvancesAfterEachTripleAndKeepsSixBits) {
    SetDacEntry(10, 1, 2, 3);
    pc::Out(0x3C9, 70); // the index moved on to 11; 70 is kept as 70 & 63
    pc::Out(0x3C9, 5);
    pc::Out(0x3C9, 255);
    pc::Out(0x3C7, 10);
    const uint8_t expect[] = {1, 2, 3, 70 & 63, 5, 63};
    for (const uint8_t e : expect)
        EXPECT_EQ(pc::In(0x3C9), e);
}

TEST_F(BeamTest, DacReadWrapsFrom255To0) {
    SetDacEntry(255, 9, 8, 7);
    SetDacEntry(0, 1, 1, 1);
    pc::Out(0x3C7, 255);
    for (int i = 0; i < 3; ++i)
        pc::In(0x3C9);
    EXPECT_EQ(pc::In(0x3C9), 1);
}

TEST_F(BeamTest, EveryPortAccessTakesTime) {
    const uint64_t t0 = pc::Now();
    pc::Out(0x3C8, 0);
    EXPECT_EQ(pc::Now() - t0, pc::Profile().dacWriteNs);
    const uint64_t t1 = pc::Now();
    pc::In(0x3C9);
    EXPECT_EQ(pc::Now() - t1, pc::Profile().dacReadNs);
}

} // namespace
