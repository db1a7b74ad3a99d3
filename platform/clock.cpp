// The virtual clock, the beam derived from it, and the frame hand-off to the host.
//
// Frame n is scanned out from n * kFrameNs (line 0) on. Lines 0..399 are displayed; the
// vertical retrace (3DAh bit 3) covers lines 412 and 413. The hand-off of frame n happens when
// the clock reaches the start of its retrace: the picture of frame n is then complete, and
// what the program does from there on shows in frame n + 1. A program that waits for the
// retrace to end and then moves the display start or draws does so in the blanking before
// frame n + 1's first line, so frame n + 1 is the first to show it.
#include "platform/clock.h"

#include <algorithm>

#include "platform/machine_state.h"

namespace pc {

namespace {

uint64_t RetraceStart(uint64_t frame) { return frame * kFrameNs + kRetraceFirstLine * kLineNs; }

uint8_t StatusAt(uint64_t t) {
    const uint64_t pos = t % kFrameNs;
    const uint64_t line = pos / kLineNs;
    const uint64_t x = pos % kLineNs;
    uint8_t status = 0;
    if (line >= kDisplayLines || x >= kLineDisplayNs)
        status |= 0x01;
    if (line >= kRetraceFirstLine && line <= kRetraceLastLine)
        status |= 0x08;
    return status;
}

// The first instant after t at which StatusAt changes bit 3 (onlyRetrace) or any bit.
uint64_t NextChange(uint64_t t, bool onlyRetrace) {
    const uint64_t frameStart = t - t % kFrameNs;
    const uint64_t pos = t - frameStart;
    const uint64_t line = pos / kLineNs;
    const uint64_t retraceBegin = kRetraceFirstLine * kLineNs;
    const uint64_t retraceEnd = (kRetraceLastLine + 1) * kLineNs;
    if (onlyRetrace) {
        if (pos < retraceBegin)
            return frameStart + retraceBegin;
        if (pos < retraceEnd)
            return frameStart + retraceEnd;
        return frameStart + kFrameNs + retraceBegin;
    }
    if (line < kDisplayLines) {
        const uint64_t x = pos % kLineNs;
        const uint64_t lineStart = frameStart + line * kLineNs;
        return x < kLineDisplayNs ? lineStart + kLineDisplayNs : lineStart + kLineNs;
    }
    if (pos < retraceBegin)
        return frameStart + retraceBegin;
    if (pos < retraceEnd)
        return frameStart + retraceEnd;
    return frameStart + kFrameNs; // display of the next frame begins
}

// The first instant after t at which the status reads (status & mask) == want, counting only
// the instants NextChange gives (a poll that jumps from one to the next lands on nothing
// else); UINT64_MAX when no such instant comes, as for retrace without blanking.
uint64_t FirstEdgeWith(uint64_t t, uint8_t mask, uint8_t want) {
    const uint64_t frameStart = t - t % kFrameNs;
    const uint64_t pos = t - frameStart;
    const uint64_t line = pos / kLineNs;
    auto wanted = [&](uint8_t status) { return (status & mask) == want; };
    uint64_t edge = UINT64_MAX;
    if (wanted(0x00)) // a displayed line begins: lines 1..399, then line 0 of the next frame
        edge = std::min(edge, line < kDisplayLines - 1 ? (line + 1) * kLineNs : kFrameNs);
    if (wanted(0x01)) { // display enable ends, the blanking below the picture, retrace ends
        uint64_t next;
        if (line < kDisplayLines) {
            const uint64_t end = line * kLineNs + kLineDisplayNs;
            next = pos < end                  ? end
                   : line + 1 < kDisplayLines ? end + kLineNs
                                              : kDisplayLines * kLineNs;
        } else if (line <= kRetraceLastLine) {
            next = (kRetraceLastLine + 1) * kLineNs;
        } else {
            next = kFrameNs + kLineDisplayNs;
        }
        edge = std::min(edge, next);
    }
    if (wanted(0x09)) { // the vertical retrace begins
        const uint64_t begin = kRetraceFirstLine * kLineNs;
        edge = std::min(edge, pos < begin ? begin : kFrameNs + begin);
    }
    return edge == UINT64_MAX ? edge : frameStart + edge;
}

void HandOff() {
    Machine& m = M();
    const uint64_t number = m.frame;
    // What the host does from here (read memory, say) costs no time of the program's: the
    // clock stands still until the hand-off is over.
    m.inHandOff = true;
    try {
        if (m.host)
            m.host->FrameDone(number);
    } catch (...) {
        m.inHandOff = false;
        throw;
    }
    m.inHandOff = false;
    // The next frame's palette begins as the DAC stands now; its changes are noted by line.
    m.frame = number + 1;
    m.nextHandOff = RetraceStart(m.frame);
    m.frameDac = m.vga.dac;
    m.dacEvents.clear();
    m.dacEventsOverflow = false;
}

} // namespace

uint64_t Now() { return M().now; }

void Advance(uint64_t ns) {
    Machine& m = M();
    if (m.inHandOff)
        return;
    m.now += ns;
    while (m.now >= m.nextHandOff)
        HandOff();
}

uint64_t FrameNumber() { return M().frame; }

uint64_t UntilHandOff() {
    const Machine& m = M();
    return m.nextHandOff > m.now ? m.nextHandOff - m.now : 0; // 0 while a hand-off goes on
}

uint32_t BeamLine() { return static_cast<uint32_t>((M().now % kFrameNs) / kLineNs); }

uint8_t InputStatus1() { return StatusAt(M().now); }

void JumpToNextStatusChange(bool onlyRetrace) {
    Machine& m = M();
    const uint64_t target = NextChange(m.now, onlyRetrace);
    if (target > m.now)
        Advance(target - m.now);
}

uint8_t PollStatusSkipping(uint8_t mask, uint8_t want) {
    Machine& m = M();
    const uint64_t edge = FirstEdgeWith(m.now, mask, want);
    // The frames on the way are handed off at their retrace starts, as the jumps landed there.
    while (m.nextHandOff <= edge)
        Advance(m.nextHandOff - m.now);
    Advance(edge - m.now);
    return StatusAt(m.now);
}

void JumpToNextFrame() {
    Machine& m = M();
    if (m.nextHandOff > m.now)
        Advance(m.nextHandOff - m.now);
}

MachineProfile& Profile() { return M().config.profile; }

void ResetClock() {
    Machine& m = M();
    m.now = 0;
    m.frame = 0;
    m.nextHandOff = RetraceStart(0);
    m.statusPolled = false;
    m.keyboardPollStreak = 0;
    m.inHandOff = false;
    m.dacEvents.clear();
    m.dacEvents.reserve(1 << 16);
    m.dacEventsOverflow = false;
}

} // namespace pc
