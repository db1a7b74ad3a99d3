// The signal blocks the instruments and voices are built from, all in double precision at the
// rate the caller works at: first-order and state-variable filters, a room reverb, a chorus,
// saturation, and the loop helpers that make a sample's repeat seamless.
#pragma once

#include <array>
#include <cstddef>
#include <numbers>
#include <vector>

namespace content::sound {

using Signal = std::vector<double>;

constexpr double kTau = 2.0 * std::numbers::pi;

// Frequency of a MIDI note (69 = A 440 Hz).
double MidiHz(double midi);

// First-order low-pass; `High` gives the complementary high-pass. `a` is the coefficient 0..1.
struct OnePole {
    double a = 1.0, y = 0.0;
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
};
// The one-pole coefficient whose corner lies at `hz`.
double OnePoleCoefficient(double hz, double rate);

// A state-variable filter (trapezoidal, stable under fast sweeps): low-, band- and high-pass
// outputs of one step. `q` from 0.5 (soft) upwards; resonance grows with it.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double g = 0, k = 2, a1 = 0, a2 = 0, a3 = 0;
    void Set(double hz, double q, double rate);
    struct Out {
        double low, band, high;
    };
    Out Step(double x);
};

// A mono room: eight damped comb filters in parallel, four all-passes in series (the
// Schroeder-Moorer plan), with delays scaled to `rate`. `size` 0..1 sets the decay, `damp` 0..1
// darkens the tail.
class Reverb {
public:
    Reverb(double rate, double size, double damp, double preDelaySeconds = 0.0);
    double Step(double x); // the wet signal only
private:
    struct Comb {
        std::vector<double> line;
        size_t pos = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<double> line;
        size_t pos = 0;
    };
    std::array<Comb, 8> combs_;
    std::array<AllPass, 4> allpasses_;
    std::vector<double> pre_;
    size_t prePos_ = 0;
    double feedback_, damp_;
};

// Appends a reverb tail of `tailSeconds` and mixes the wet signal in at `wet`.
Signal WithReverb(Signal dry, double rate, double wet, double size, double damp, double tailSeconds,
                  double preDelaySeconds = 0.01);

// Soft saturation: tanh(drive x) scaled back so a full-scale input stays near full scale.
double Saturate(double x, double drive);

// Peak-normalises in place to `peak` (a silent signal stays silent).
void NormalisePeak(Signal& v, double peak = 1.0);

// Fades the first `in` and the last `out` samples linearly.
void FadeEdges(Signal& v, size_t in, size_t out);

// The periodic steady state of an effect on a periodic input: `period` (one loop) is fed
// through `effect(i, x)` (i the place in the loop, for effects that move with it) `passes` times
// and the last pass is returned, so that the effect's tail wraps round the loop and the result
// repeats without a seam.
template <typename Effect> Signal Circular(const Signal& period, Effect&& effect, int passes = 4) {
    Signal out(period.size());
    for (int p = 0; p < passes; ++p)
        for (size_t i = 0; i < period.size(); ++i)
            out[i] = effect(i, period[i]);
    return out;
}

} // namespace content::sound
