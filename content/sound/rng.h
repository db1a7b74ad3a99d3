// The sound generator's own seeded random numbers (SplitMix64): the same seed gives the same
// music and noise on every build and every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace content::sound {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1): white noise.
    double Noise() { return Unit() * 2.0 - 1.0; }
    // Uniform integer in [lo, hi].
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool Chance(double p) { return Unit() < p; }
    // An index drawn with the given non-negative weights (the first one when all are zero).
    size_t Pick(const std::vector<double>& weights) {
        double total = 0;
        for (const double w : weights)
            total += w;
        double r = Unit() * total;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
        return 0;
    }

private:
    uint64_t state_;
};

} // namespace content::sound
