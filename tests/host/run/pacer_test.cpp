#include "host/run/pacer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Fast forward changes the pace alone: at rate R, R frames are due in a frame of wall time;
// a change of rate starts the pace afresh at the frame it meets, so that no frame is due in
// the past; the rate stays within 1..kFastestRate.
TEST(Pacer, ARateMakesFramesDueSooner) {
    Pacer pacer;
    const auto paced = pacer.Due(100);
    EXPECT_EQ(pacer.Due(101) - paced, Pacer::kFrame);
    pacer.SetRate(8);
    const auto fast = pacer.Due(101);
    EXPECT_GE(fast, paced);
    EXPECT_EQ(pacer.Due(109) - fast, Pacer::kFrame);
    EXPECT_EQ(pacer.Due(117) - fast, 2 * Pacer::kFrame);
    pacer.SetRate(100);
    EXPECT_EQ(pacer.Rate(), Pacer::kFastestRate);
    pacer.SetRate(0);
    EXPECT_EQ(pacer.Rate(), 1);
    const auto back = pacer.Due(120);
    EXPECT_EQ(pacer.Due(121) - back, Pacer::kFrame);
}

} // namespace
} // namespace host
