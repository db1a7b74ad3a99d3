// The pace of a front end that shows the run as it happens (the window, the terminal): virtual
// time is held to wall time, or to a whole multiple of it while the viewer fast-forwards. Frame
// n is due n frames of the VGA's 70.086 Hz (divided by the rate) after the frame the pace
// started from; the program is held back until its frame is due, and never made to race:
// further behind than kMaxLag (a long load, a window dragged, a terminal slow to take a large
// update, a stopped process, a computer that cannot run the rate asked for), the pace starts
// afresh from now.
//
// The pace decides only when a frame is shown, never what happens in it: the machine's time,
// its sound and its input are counted in frames, so a run fast-forwarded is the same run.
#pragma once

#include "host/host_build.h"

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace host {

class Pacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kFrame{pc::kFrameNs}; // 14.268 ms
    static constexpr std::chrono::milliseconds kMaxLag{250};
    // Fast forward: at most this many frames of virtual time a frame of wall time.
    static constexpr int kFastestRate = 8;

    // When frame `number` is due; starts the pace at it when there is none yet, when the
    // frames went backwards, or when the pace fell behind by more than kMaxLag.
    Clock::time_point Due(uint64_t number);
    // Sleeps to just before `due`, then yields until it.
    void WaitUntil(Clock::time_point due);
    // The next frame starts a fresh pace (after a pause).
    void Restart() { paced_ = false; }
    // Frames of virtual time a frame of wall time, 1..kFastestRate (1: real time); a change
    // starts a fresh pace at the next frame.
    void SetRate(int rate);
    int Rate() const { return rate_; }

private:
    bool paced_ = false;
    int rate_ = 1;
    Clock::time_point start_{};
    uint64_t startFrame_ = 0;
    // How early to wake from a sleep: the scheduler may end one late.
    Clock::duration wakeMargin_ = std::chrono::microseconds(200);
};

} // namespace host
