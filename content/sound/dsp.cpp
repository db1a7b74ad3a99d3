/*
 * Works on signals sample by sample: it turns notes and corner frequencies into coefficients,
 * filters, adds a room, saturates, scales and fades. The filter and the reverb keep state between
 * Step calls, so samples must arrive in time order, and an Svf needs Set before its first Step.
 * WithReverb lengthens the dry signal first, then runs a fresh Reverb over it.
 */
#include "content/sound/dsp.h"

#include <algorithm>
#include <cmath>

namespace content::sound {

double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double OnePoleCoefficient(double hz, double rate) {
    // Capping the corner at 0.49 of the rate keeps it below half the rate. For 1000 Hz at 44100 Hz
    // the result is 1 - exp(-0.1425), about 0.133.
    return 1.0 - std::exp(-kTau * std::min(hz, rate * 0.49) / rate);
}

void Svf::Set(double hz, double q, double rate) {
    // The tangent grows without bound towards half the rate, so the corner stops at 0.45 of it,
    // where g is about 6.3.
    g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, rate * 0.45) / rate);
    k = 1.0 / std::max(q, 0.3);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

Svf::Out Svf::Step(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states advance only after v1 and v2 have been computed from the old ones.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

namespace {

// The classic tunings at 44.1 kHz: mutually prime lengths, so the echoes do not line up.
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};

} // namespace

Reverb::Reverb(double rate, double size, double damp, double preDelaySeconds)
    : feedback_(0.7 + 0.28 * std::clamp(size, 0.0, 1.0)), damp_(0.4 * std::clamp(damp, 0.0, 1.0)) {
    const double scale = rate / 44100.0;
    for (size_t i = 0; i < combs_.size(); ++i)
        combs_[i].line.assign(
            static_cast<size_t>(std::max(8.0, std::round(kCombLengths[i] * scale))), 0.0);
    for (size_t i = 0; i < allpasses_.size(); ++i)
        allpasses_[i].line.assign(
            static_cast<size_t>(std::max(4.0, std::round(kAllPassLengths[i] * scale))), 0.0);
    pre_.assign(std::max<size_t>(1, static_cast<size_t>(preDelaySeconds * rate)), 0.0);
}

double Reverb::Step(double x) {
    const double in = pre_[prePos_];
    // The old sample was read first, so the delay is exactly the length of `pre_`, one sample at
    // least.
    pre_[prePos_] = x;
    prePos_ = (prePos_ + 1) % pre_.size();
    double sum = 0;
    for (Comb& c : combs_) {
        const double out = c.line[c.pos];
        c.store = out * (1 - damp_) + c.store * damp_;
        // The low-passed `store` is what circulates, so highs fade faster. `feedback_` lies in
        // 0.7..0.98, below 1, so the echoes die away.
        c.line[c.pos] = in * 0.015 + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        sum += out;
    }
    for (AllPass& a : allpasses_) {
        const double buffered = a.line[a.pos];
        a.line[a.pos] = sum + buffered * 0.5;
        a.pos = (a.pos + 1) % a.line.size();
        sum = buffered - sum;
    }
    return sum;
}

Signal WithReverb(Signal dry, double rate, double wet, double size, double damp, double tailSeconds,
                  double preDelaySeconds) {
    dry.resize(dry.size() + static_cast<size_t>(tailSeconds * rate), 0.0);
    Reverb room(rate, size, damp, preDelaySeconds);
    for (double& x : dry)
        x += wet * room.Step(x);
    return dry;
}

double Saturate(double x, double drive) { return std::tanh(drive * x) / std::tanh(drive); }

void NormalisePeak(Signal& v, double peak) {
    double m = 0;
    for (const double x : v)
        m = std::max(m, std::abs(x));
    if (m > 0)
        for (double& x : v)
            x *= peak / m;
}

void FadeEdges(Signal& v, size_t in, size_t out) {
    in = std::min(in, v.size());
    // Fades longer than the signal are cut to its length; where the two overlap, both factors
    // apply.
    out = std::min(out, v.size());
    for (size_t i = 0; i < in; ++i)
        v[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < out; ++i)
        v[v.size() - 1 - i] *= static_cast<double>(i) / out;
}

} // namespace content::sound
