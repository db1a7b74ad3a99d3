// The generator's shared tools: the SplitMix64 stream against the published reference
// sequence, the ranges its helpers draw from, the periodic solid noise that the magma loop
// relies on, and the runners of its concurrent jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/common/parallel.h"
#include "content/common/rng.h"
#include "content/raytraced/tracer.h"

namespace {

// Checks the generator's tools with fixed seeds and fixed sample points, so the draws repeat on
// each run and the statistical bounds do not fail by chance now and then. The job tests count
// calls in atomics, because callbacks may run on several threads at once, and read the counts
// after the runner has returned.
TEST(Rng, FollowsTheSplitMix64ReferenceSequence) {
    // The first outputs of Vigna's splitmix64.c for seed 1234567.
    constexpr std::array<uint64_t, 5> kReference = {6457827717110365317ull, 3203168211198807973ull,
                                                    9817491932198370423ull, 4593380528125082431ull,
                                                    16408922859458223821ull};
    content::Rng rng(1234567);
    for (const uint64_t expected : kReference)
        EXPECT_EQ(rng.Next(), expected);
}

TEST(Rng, DrawsStayInTheirRangesAndReachBothEnds) {
    content::Rng rng(7);
    std::array<int, 5> range_hits{}; // Range(-2, 2)
    std::array<int, 3> below_hits{}; // Below(3)
    std::array<int, 3> pick_hits{};  // weights 1, 0, 3
    double unit_min = 1, unit_max = 0, noise_min = 1, noise_max = -1;
    for (int i = 0; i < 4000; ++i) {
        const int r = rng.Range(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 2);
        // Adding 2 maps -2..2 to slots 0..4; the asserts above end the test before a bad value
        // could index outside the array.
        ++range_hits[static_cast<size_t>(r + 2)];
        const int b = rng.Below(3);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 3);
        ++below_hits[static_cast<size_t>(b)];
        const size_t p = rng.Pick({1, 0, 3});
        ASSERT_LT(p, 3u);
        ++pick_hits[p];
        const double u = rng.Unit();
        unit_min = std::min(unit_min, u);
        unit_max = std::max(unit_max, u);
        const double n = rng.Noise();
        noise_min = std::min(noise_min, n);
        noise_max = std::max(noise_max, n);
    }
    // 4000 draws average 800 for each of five values, and about 1333 for each of the three of
    // Below, so 600 and 1100 leave room for scatter but catch a skewed draw.
    for (const int hits : range_hits)
        EXPECT_GT(hits, 600);
    for (const int hits : below_hits)
        EXPECT_GT(hits, 1100);
    EXPECT_EQ(pick_hits[1], 0);
    // Weight 3 out of a total of 4 gives 0.75.
    EXPECT_NEAR(pick_hits[2] / 4000.0, 0.75, 0.04);
    EXPECT_GE(unit_min, 0.0);
    EXPECT_LT(unit_max, 1.0);
    EXPECT_LT(unit_min, 0.01);
    EXPECT_GT(unit_max, 0.99);
    EXPECT_GE(noise_min, -1.0);
    EXPECT_LT(noise_max, 1.0);
    EXPECT_LT(noise_min, -0.98);
    EXPECT_GT(noise_max, 0.98);
    // With no weight to choose by, Pick must still return a valid index, the first.
    content::Rng all_zero(7);
    EXPECT_EQ(all_zero.Pick({0, 0}), 0u);
}

TEST(SolidNoise, RepeatsAlongZWithItsPeriodOnly) {
    using content::rt::Noise;
    using content::rt::Vec;
    double differs = 0;
    for (int i = 0; i < 200; ++i) {
        // The points run from (-20, -31, -45) to about (54, 74, 96), so the wrap is tried on both
        // sides of zero and at varied fractions of a lattice cell.
        const Vec p{i * 0.37 - 20, i * 0.53 - 31, i * 0.71 - 45};
        const double v = Noise(p, 3);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        EXPECT_NEAR(v, Noise(p + Vec{0, 0, 3}, 3), 1e-9) << i;
        EXPECT_NEAR(v, Noise(p + Vec{0, 0, -6}, 3), 1e-9) << i;
        // The largest difference counts, since a single point could match by chance.
        differs = std::max(differs, std::abs(v - Noise(p + Vec{0, 0, 3})));
    }
    // Without a period the same shift lands on other lattice values.
    EXPECT_GT(differs, 0.1);
}

TEST(Jobs, EveryJobRunsAndTheFirstFailureInListOrderComesBack) {
    std::vector<std::atomic<int>> runs(6);
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i < runs.size(); ++i)
        jobs.push_back([&runs, i] {
            ++runs[i];
            // Job 4 may fail before job 2 in time, yet job 2 must be the one reported.
            if (i == 2 || i == 4)
                throw std::runtime_error("job " + std::to_string(i));
        });
    try {
        content::RunConcurrently(jobs);
        FAIL() << "no failure reported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job 2");
    }
    // A failure must not cancel the others: jobs 3 and 5 count 1 too, and the throwing jobs count
    // before they throw.
    for (const std::atomic<int>& n : runs)
        EXPECT_EQ(n, 1);
}

TEST(Jobs, EveryIndexIsVisitedOnce) {
    // With 0 the vector is empty, so a single call would already index outside it.
    for (const int count : {0, 1, 7, 200}) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
        content::ForEachIndex(count, [&](int i) { ++visits[static_cast<size_t>(i)]; });
        for (const std::atomic<int>& n : visits)
            EXPECT_EQ(n, 1) << count;
        std::vector<std::atomic<int>> jobs(static_cast<size_t>(count));
        content::RunConcurrently(count, [&](int i) { ++jobs[static_cast<size_t>(i)]; });
        for (const std::atomic<int>& n : jobs)
            EXPECT_EQ(n, 1) << count;
    }
}

} // namespace
