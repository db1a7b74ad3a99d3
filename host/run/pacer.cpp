#include "host/run/pacer.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace host {

Pacer::Clock::time_point Pacer::Due(uint64_t number) {
    const auto now = Clock::now();
    if (!paced_ || number < startFrame_) {
        paced_ = true;
        start_ = now;
        startFrame_ = number;
    }
    const auto due = start_ + static_cast<int64_t>(number - startFrame_) * kFrame / rate_;
    if (now - due > kMaxLag) {
        start_ = now;
        startFrame_ = number;
        return now;
    }
    return due;
}

void Pacer::SetRate(int rate) {
    rate = std::clamp(rate, 1, kFastestRate);
    if (rate != rate_)
        paced_ = false;
    rate_ = rate;
}

// The margin follows the 95th percentile of how late the wakes were (up by 19 us after a late
// one, down by 1 us after one in time), so that the yielding costs little and nineteen wakes
// in twenty are in time.
void Pacer::WaitUntil(Clock::time_point due) {
    using std::chrono::microseconds;
    const auto wake = due - wakeMargin_;
    if (Clock::now() < wake) {
        std::this_thread::sleep_until(wake);
        const bool late = Clock::now() - wake > wakeMargin_;
        wakeMargin_ =
            std::clamp<Clock::duration>(wakeMargin_ + (late ? microseconds(19) : -microseconds(1)),
                                        microseconds(40), std::chrono::milliseconds(1));
    }
    while (Clock::now() < due)
        sched_yield();
}

} // namespace host
