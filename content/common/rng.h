// The generator's seeded randomness: one SplitMix64 stream type for everything drawn in
// sequence, and one integer hash for values tied to a place (noise lattices). Both give the same
// numbers on every build and every machine; neither keeps any global state, so any number of
// threads may each use their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

// SplitMix64: a 64-bit counter stepped by the golden ratio, then scrambled.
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
    // Uniform in [0, 1): the top 53 bits over 2^53.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1): white noise.
    double Noise() { return Unit() * 2.0 - 1.0; }
    // Integer in [0, n), n > 0.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Integer in [lo, hi].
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

// The odd multipliers that spread three coordinates over the 32 bits before they are mixed.
// Each noise family keeps its own set: the set picks which lattice of values it gets.
struct HashKeys {
    uint32_t a, b, c;
};
// The ray tracer's solid noise (x, y, z).
inline constexpr HashKeys kSolidNoiseKeys{0x8DA6B343u, 0xD8163841u, 0xCB1AB31Fu};
// The menu pictures' seeded plane noise (seed, x, y).
inline constexpr HashKeys kPlaneNoiseKeys{0x27D4EB2Du, 0x85EBCA6Bu, 0xC2B2AE35u};

// A well-mixed 32-bit value for the lattice point (a, b, c): the keyed coordinates xor-ed,
// then a multiply-xorshift avalanche so that neighbouring points share no bit patterns.
constexpr uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, const HashKeys& keys) {
    uint32_t h = a * keys.a ^ b * keys.b ^ c * keys.c;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

} // namespace content
