// The beam, the retrace waits built on it, and the DAC and CRTC ports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/render.h"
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

// What a poll of 3DAh leaves behind: the value that ended it, the clock, and the clock at each
// frame hand-off on the way.
struct PollOutcome {
    uint8_t value = 0;
    uint64_t now = 0;
    std::vector<uint64_t> handOffs;
    bool operator==(const PollOutcome&) const = default;
};

// PollStatus against the loop of single reads it stands for, from starts all over the frame
// (a stride that meets every phase of the lines, and the instants around each change of the
// bits), polling already or not, for every pattern, and with reads longer than a horizontal
// blanking, where no read may be skipped.
TEST_F(BeamTest, PollStatusEndsWhereAndWhenTheLoopOfReadsEnds) {
    const std::pair<uint8_t, uint8_t> patterns[] = {{0x08, 0x08}, {0x08, 0x00}, {0x01, 0x00},
                                                    {0x01, 0x01}, {0x09, 0x01}, {0x09, 0x00},
                                                    {0x09, 0x09}, {0xFF, 0x01}};
    std::vector<uint64_t> starts;
    for (uint64_t t = 0; t < pc::kFrameNs; t += 7919)
        starts.push_back(t);
    const uint64_t edges[] = {pc::kLineDisplayNs,
                              pc::kLineNs,
                              pc::kLineNs * 398 + pc::kLineDisplayNs,
                              pc::kLineNs * 399 + pc::kLineDisplayNs,
                              pc::kLineNs * 400,
                              pc::kLineNs * 412,
                              pc::kLineNs * 414,
                              pc::kFrameNs};
    for (const uint64_t edge : edges)
        for (const int64_t d : {-2001, -1001, -1000, -999, -1, 0, 1, 999, 1000, 1001})
            starts.push_back(static_cast<uint64_t>(static_cast<int64_t>(edge) + d));
    std::vector<uint64_t> handOffs;
    host.onFrame = [&](uint64_t) { handOffs.push_back(pc::Now()); };
    // Each poll starts at `start` into a frame of its own; the outcome is kept relative to it.
    auto run = [&](uint64_t start, bool polling, auto poll) {
        const uint64_t base = (pc::Now() / pc::kFrameNs + 2) * pc::kFrameNs;
        AdvanceTo(base + start - 1500);
        pc::Out(0x3D4, 9); // breaks the poll before
        if (polling)
            pc::In(0x3DA);
        handOffs.clear();
        PollOutcome outcome;
        outcome.value = poll();
        outcome.now = pc::Now() - base;
        for (const uint64_t t : handOffs)
            outcome.handOffs.push_back(t - base);
        return outcome;
    };
    for (const uint32_t readNs : {1000u, 1u, 6355u, 6356u, 20000u}) {
        pc::Profile().statusReadNs = readNs;
        for (const uint64_t start : starts)
            for (const bool polling : {false, true})
                for (const auto& pattern : patterns) {
                    const uint8_t mask = pattern.first, want = pattern.second;
                    const PollOutcome loop = run(start, polling, [&, mask, want] {
                        uint8_t v;
                        do
                            v = pc::In(0x3DA);
                        while ((v & mask) != want);
                        return v;
                    });
                    const PollOutcome poll =
                        run(start, polling, [mask, want] { return pc::PollStatus(mask, want); });
                    ASSERT_EQ(poll, loop)
                        << "read " << readNs << " ns, start " << start << ", polling " << polling
                        << ", mask " << int{mask} << " want " << int{want} << ": now " << poll.now
                        << " against " << loop.now;
                }
    }
}

// WriteDacEntry and ReadDacEntry against the port accesses they stand for, from starts across
// the displayed lines, around line changes and just before a frame hand-off (which then comes
// between the accesses): the same clock, the same frame shown (the entry's colour from the
// same scan line) and the same DAC state after, the indices included.
TEST_F(BeamTest, DacEntryCallsDoWhatTheirPortAccessesDo) {
    SetVideoMode(0x13); // every pixel shows DAC entry 0
    auto frame = std::make_unique<pc::FrameImage>();
    uint64_t shownHash = 0;
    bool render = false;
    host.onFrame = [&](uint64_t) {
        if (!render)
            return;
        pc::RenderFrame(*frame);
        for (int i = 0; i < frame->width * frame->height; ++i)
            shownHash = (shownHash ^ frame->pixels[i]) * 1099511628211ull;
    };
    struct Outcome {
        uint64_t now, shown;
        uint8_t read[3], next;
        bool operator==(const Outcome&) const = default;
    };
    auto run = [&](uint64_t start, bool entryCalls) {
        pc::JumpToNextFrame();
        SetDacEntry(0, 0, 0, 0);
        pc::JumpToNextFrame();
        const uint64_t base = pc::Now() - pc::kRetraceFirstLine * pc::kLineNs + pc::kFrameNs;
        AdvanceTo(base + start);
        Outcome o{};
        shownHash = 1469598103934665603ull; // over every frame from here on
        render = true;
        if (entryCalls) {
            pc::WriteDacEntry(0, 40, 30, 20);
            pc::ReadDacEntry(0, o.read[0], o.read[1], o.read[2]);
        } else {
            pc::Out(0x3C8, 0);
            pc::Out(0x3C9, 40);
            pc::Out(0x3C9, 30);
            pc::Out(0x3C9, 20);
            pc::Out(0x3C7, 0);
            for (uint8_t& c : o.read)
                c = pc::In(0x3C9);
        }
        o.now = pc::Now() - base;
        pc::Out(0x3C9, 9); // the write index moved on to 1, the read index too
        o.next = pc::In(0x3C9);
        pc::JumpToNextFrame();
        render = false;
        o.shown = shownHash;
        return o;
    };
    std::vector<uint64_t> starts;
    for (uint64_t t = 0; t < 40 * pc::kLineNs; t += 3989)
        starts.push_back(t);
    for (const uint32_t line : {1u, 200u, 399u})
        for (uint64_t d = 0; d < 12000; d += 500)
            starts.push_back(line * pc::kLineNs - 6000 + d);
    for (uint64_t d = 1; d <= 13000; d += 250)
        starts.push_back(pc::kRetraceFirstLine * pc::kLineNs - d);
    for (const uint64_t start : starts) {
        const Outcome ports = run(start, false);
        const Outcome entry = run(start, true);
        ASSERT_EQ(entry, ports) << "start " << start << ": now " << entry.now << " against "
                                << ports.now;
    }
}

// A pattern that never comes waits frame after frame, as the loop would, until the host ends
// the run.
TEST_F(BeamTest, PollStatusForAPatternThatNeverComesWaitsUntilTheHostEndsTheRun) {
    host.onFrame = [](uint64_t number) {
        if (number == 5)
            throw pc::ProgramEnd{0, ""};
    };
    const int code = Run([] { pc::PollStatus(0x09, 0x08); }); // retrace while displaying
    EXPECT_EQ(code, 0);
    EXPECT_EQ(host.frames, 6u);
    EXPECT_EQ(pc::Now(), FrameTime(5, pc::kRetraceFirstLine));
}

} // namespace
