#include "content/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace content::sound {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Gain of harmonic h under a soft fourth-order low-pass with an optional resonant bump.
double HarmonicGain(int h, double corner, double resonance) {
    const double x = h / std::max(corner, 0.5);
    const double bump = resonance * std::exp(-std::pow((h - corner) / 1.2, 2.0));
    return (1.0 + bump) / (1.0 + x * x * x * x);
}

double BandSaw(double phase, int harmonics, double corner, double resonance) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h)
        v += HarmonicGain(h, corner, resonance) * std::sin(kTau * h * phase) / h;
    return v;
}

// One value of the waveform at `phase` (0..1 of a cycle), with `bright` as the low-pass
// corner (or FM index) and at most `harmonics` partials, so nothing lies above the cycle's
// Nyquist frequency.
double Waveform(const ToneRecipe& r, double phase, double bright, int harmonics) {
    switch (r.shape) {
    case Shape::Sine: return std::sin(kTau * phase);
    case Shape::Triangle: {
        double v = 0;
        for (int h = 1; h <= harmonics; h += 2)
            v += ((h / 2) % 2 ? -1.0 : 1.0) * HarmonicGain(h, bright, r.resonance) *
                 std::sin(kTau * h * phase) / (h * h);
        return v;
    }
    case Shape::Saw: return BandSaw(phase, harmonics, bright, r.resonance);
    case Shape::Pulse:
        return BandSaw(phase, harmonics, bright, r.resonance) -
               BandSaw(phase + r.duty, harmonics, bright, r.resonance);
    case Shape::Organ: {
        constexpr std::array<std::pair<int, double>, 6> bars = {
            {{1, 1.0}, {2, 0.6}, {3, 0.45}, {4, 0.3}, {6, 0.2}, {8, 0.12}}};
        double v = 0;
        for (const auto& [h, a] : bars)
            if (h <= harmonics)
                v += a * HarmonicGain(h, bright, 0) * std::sin(kTau * h * phase);
        return v;
    }
    case Shape::Fm: return std::sin(kTau * phase + bright * std::sin(kTau * r.fmRatio * phase));
    }
    return 0;
}

// Scales to a peak of 127 and rounds to 8-bit signed.
std::vector<int8_t> Normalise(const std::vector<double>& v) {
    double peak = 1e-9;
    for (const double x : v)
        peak = std::max(peak, std::abs(x));
    std::vector<int8_t> out(v.size() + (v.size() % 2));
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<int8_t>(std::lround(std::clamp(v[i] / peak * 127.0, -127.0, 127.0)));
    return out;
}

// A one-shot sample: its first word stays silent, since the player repeats it after the end,
// and the last milliseconds fade out so the end does not click.
Sample OneShot(const std::string& name, std::vector<double> v, int volume) {
    const size_t fade = std::min<size_t>(v.size() / 4, 160);
    for (size_t i = 0; i < fade; ++i)
        v[v.size() - 1 - i] *= static_cast<double>(i) / fade;
    v.insert(v.begin(), 2, 0.0);
    Sample s;
    s.name = name;
    s.data = Normalise(v);
    s.volume = volume;
    return s;
}

// First-order low-pass and high-pass filters; `a` is the coefficient 0..1.
struct OnePole {
    double a, y = 0;
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
};

} // namespace

Sample MakeTone(const std::string& name, const ToneRecipe& r, int volume) {
    const int harmonics = r.cycle / 2 - 1;
    const int loopCycles = r.oneShot ? 0 : r.loopCycles;
    const int total = (r.headCycles + loopCycles) * r.cycle;
    std::vector<double> v(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        const double cycle = std::min<double>(static_cast<double>(n) / r.cycle, r.headCycles);
        const double t = r.headCycles ? cycle / r.headCycles : 1.0;
        // Moves from 1 at the start to 0 at the loop, exponentially, reaching 0 exactly.
        const double k = (std::exp(-r.decay * t) - std::exp(-r.decay)) / (1 - std::exp(-r.decay));
        const double bright = r.brightEnd + (r.brightStart - r.brightEnd) * k;
        double level = r.oneShot ? k : r.sustain + (1.0 - r.sustain) * k;
        if (r.attackCycles > 0)
            level *= std::min(1.0, cycle / r.attackCycles);
        const double phase = static_cast<double>(n % r.cycle) / r.cycle;
        v[static_cast<size_t>(n)] = level * Waveform(r, phase, bright, harmonics);
    }
    if (r.oneShot)
        return OneShot(name, v, volume);
    Sample s;
    s.name = name;
    s.data = Normalise(v);
    s.volume = volume;
    s.finetune = kToneFinetune;
    s.loopStart = static_cast<size_t>(r.headCycles * r.cycle);
    s.loopLength = static_cast<size_t>(loopCycles * r.cycle);
    return s;
}

Sample MakePad(const std::string& name, Shape shape, double bright, int volume) {
    constexpr int kLength = 4096;
    constexpr std::array<std::pair<int, double>, 3> voices = {{{64, 1.0}, {63, 0.75}, {65, 0.75}}};
    ToneRecipe r;
    r.shape = shape;
    r.duty = 0.3;
    std::vector<double> v(kLength);
    for (int n = 0; n < kLength; ++n)
        for (size_t i = 0; i < voices.size(); ++i) {
            const auto [cycles, gain] = voices[i];
            const double phase = static_cast<double>(n) * cycles / kLength + 0.31 * i;
            v[static_cast<size_t>(n)] += gain * Waveform(r, phase, bright, kToneCycle / 2 - 1);
        }
    Sample s;
    s.name = name;
    s.data = Normalise(v);
    s.volume = volume;
    s.finetune = kToneFinetune;
    s.loopStart = 0;
    s.loopLength = kLength;
    return s;
}

Sample MakeKick(const std::string& name, const KickRecipe& r, int volume, uint64_t seed) {
    Rng rng(seed);
    const size_t count = static_cast<size_t>(r.seconds * kDrumRate);
    std::vector<double> v(count);
    double phase = 0;
    OnePole click{0.5};
    for (size_t n = 0; n < count; ++n) {
        const double t = n / kDrumRate;
        const double hz = r.endHz + (r.startHz - r.endHz) * std::exp(-t / r.sweepSeconds);
        phase += hz / kDrumRate;
        const double body = std::sin(kTau * phase) * std::exp(-t / r.decaySeconds);
        const double tick = click.Low(rng.Noise()) * r.click * std::exp(-t / 0.004);
        v[n] = std::tanh(r.drive * (body + tick));
    }
    return OneShot(name, v, volume);
}

Sample MakeSnare(const std::string& name, const SnareRecipe& r, int volume, uint64_t seed) {
    Rng rng(seed);
    const size_t count = static_cast<size_t>(r.seconds * kDrumRate);
    std::vector<double> v(count);
    OnePole low{r.lowPass}, high{r.highPass};
    constexpr double kBurstGap = 0.011;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / kDrumRate;
        // A clap is several short bursts, then the tail of the last one.
        double t0 = t;
        for (int b = 1; b < r.bursts && t >= b * kBurstGap; ++b)
            t0 = t - b * kBurstGap;
        const double tone =
            std::sin(kTau * r.toneHz * t) * std::exp(-t / r.toneDecay) * (1.0 - r.noiseMix);
        const double noise = high.High(low.Low(rng.Noise())) * std::exp(-t0 / r.noiseDecay);
        v[n] = tone + noise * r.noiseMix * 2.0;
    }
    return OneShot(name, v, volume);
}

Sample MakeMetal(const std::string& name, const MetalRecipe& r, int volume, uint64_t seed) {
    Rng rng(seed);
    constexpr std::array<double, 6> partials = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    const size_t count = static_cast<size_t>(r.seconds * kDrumRate);
    std::vector<double> v(count);
    OnePole hp1{r.highPass}, hp2{r.highPass};
    for (size_t n = 0; n < count; ++n) {
        const double t = n / kDrumRate;
        double metal = 0;
        for (const double hz : partials)
            metal += std::fmod(t * hz * 3.4 * r.pitch, 1.0) < 0.5 ? 1.0 : -1.0;
        const double x = metal / 6.0 * (1.0 - r.noiseMix) + rng.Noise() * r.noiseMix;
        v[n] = hp2.High(hp1.High(x)) * std::exp(-t / r.decaySeconds);
    }
    return OneShot(name, v, volume);
}

Sample MakeTom(const std::string& name, double startHz, double endHz, double decaySeconds,
               int volume) {
    const size_t count = static_cast<size_t>(decaySeconds * 4.0 * kDrumRate);
    std::vector<double> v(count);
    double phase = 0;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / kDrumRate;
        phase += (endHz + (startHz - endHz) * std::exp(-t / 0.05)) / kDrumRate;
        v[n] = std::sin(kTau * phase) * std::exp(-t / decaySeconds);
    }
    return OneShot(name, v, volume);
}

} // namespace content::sound
