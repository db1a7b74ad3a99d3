#include "content/sound/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/common/rng.h"
#include "content/sound/speech.h"
#include "content/sound/voc_writer.h"

namespace content::sound {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// 11025 Hz asks for time constant 165, which the card plays at 10989 Hz.
const int kRate = VocRate(VocTimeConstant(11025));

std::vector<double> Silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0);
}

double Time(size_t n) { return static_cast<double>(n) / kRate; }

struct OnePole {
    double a, y = 0;
    double Low(double x) { return y += a * (x - y); }
    double High(double x) { return x - Low(x); }
};

// Band-limited saw with `harmonics` partials at most, all below the Nyquist frequency.
double Saw(double phase, double hz, int harmonics) {
    double v = 0;
    for (int h = 1; h <= harmonics && h * hz < kRate / 2.0; ++h)
        v += std::sin(kTau * h * phase) / h;
    return v;
}

void Normalise(std::vector<double>& v, double peak = 0.97) {
    double m = 1e-9;
    for (const double x : v)
        m = std::max(m, std::abs(x));
    for (double& x : v)
        x *= peak / m;
}

void FadeEdges(std::vector<double>& v, double inSeconds, double outSeconds) {
    const size_t in = std::min(v.size(), static_cast<size_t>(inSeconds * kRate));
    const size_t out = std::min(v.size(), static_cast<size_t>(outSeconds * kRate));
    for (size_t i = 0; i < in; ++i)
        v[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < out; ++i)
        v[v.size() - 1 - i] *= static_cast<double>(i) / out;
}

// Feedback echo: `repeats` copies `delaySeconds` apart, each `gain` times the last, appended
// as a tail.
std::vector<double> Echo(std::vector<double> v, double delaySeconds, double gain, int repeats) {
    const size_t d = static_cast<size_t>(delaySeconds * kRate);
    const size_t dry = v.size();
    v.resize(dry + d * static_cast<size_t>(repeats));
    for (size_t i = d; i < v.size(); ++i)
        v[i] += gain * v[i - d];
    return v;
}

std::vector<double> Bang() {
    Rng rng(1001);
    std::vector<double> v = Silence(0.9);
    OnePole lp{0.9};
    double phase = 0;
    for (size_t n = 0; n < v.size(); ++n) {
        const double t = Time(n);
        lp.a = 0.05 + 0.9 * std::exp(-t / 0.05); // the crack darkens into a rumble
        const double noise = lp.Low(rng.Noise()) * std::exp(-t / 0.18);
        phase += (45.0 + 120.0 * std::exp(-t / 0.04)) / kRate;
        const double thump = std::sin(kTau * phase) * std::exp(-t / 0.25);
        v[n] = std::tanh(2.5 * (noise * 1.4 + thump));
    }
    v = Echo(v, 0.11, 0.25, 2);
    FadeEdges(v, 0.0, 0.15);
    return v;
}

// The UFO: a hum whose pitch wobbles and a whoosh that swells, both repeating exactly over the
// sample's 3 seconds (whole numbers of cycles), so the loop has no seam.
std::vector<double> Flying() {
    Rng rng(1002);
    constexpr double kSeconds = 3.0;
    const size_t length = static_cast<size_t>(kSeconds * kRate);
    const size_t blend = static_cast<size_t>(0.25 * kRate);
    std::vector<double> v(length + blend);
    OnePole lp{0.2}, hp{0.02};
    for (size_t n = 0; n < v.size(); ++n) {
        const double t = Time(n);
        // Phase of 100 Hz wobbling 2 times a second by +-8 Hz: the sine integrates to zero
        // over each wobble.
        const double wobble = 8.0 / (kTau * 2.0) * (1 - std::cos(kTau * 2.0 * t));
        const double p1 = 100.0 * t + wobble;
        const double p2 = 150.0 * t - 1.3 * wobble + 0.25;
        const double hum = Saw(p1, 100, 6) + 0.5 * Saw(p2, 150, 4);
        const double swell = 0.55 + 0.45 * std::sin(kTau * t / kSeconds * 2.0);
        const double whoosh = hp.High(lp.Low(rng.Noise())) * swell * 2.2;
        v[n] = 0.5 * hum * (0.8 + 0.2 * std::sin(kTau * 7.0 * t)) + whoosh;
    }
    // The noise's end crossfades into its start.
    for (size_t i = 0; i < blend; ++i) {
        const double w = static_cast<double>(i) / blend;
        v[i] = v[i] * w + v[length + i] * (1 - w);
    }
    v.resize(length);
    return v;
}

// Many short hand claps, thick in the middle, thinning out at the end.
std::vector<double> Applause() {
    Rng rng(1003);
    std::vector<double> v = Silence(2.5);
    const double total = Time(v.size());
    for (int clap = 0; clap < 900; ++clap) {
        const double at = rng.Unit() * total;
        const double density = std::min(1.0, at / 0.25) * std::min(1.0, (total - at) / 0.9);
        if (!rng.Chance(density))
            continue;
        const double gain = 0.3 + 0.7 * rng.Unit();
        const double decay = 0.006 + 0.01 * rng.Unit();
        OnePole lp{0.35 + 0.4 * rng.Unit()}, hp{0.3};
        const size_t start = static_cast<size_t>(at * kRate);
        for (size_t i = 0; i < static_cast<size_t>(0.06 * kRate) && start + i < v.size(); ++i)
            v[start + i] += gain * hp.High(lp.Low(rng.Noise())) * std::exp(-Time(i) / decay);
    }
    FadeEdges(v, 0.05, 0.4);
    return v;
}

// A rising sweep: two saws a fifth apart, from 80 Hz to 1.6 kHz, growing louder and wider.
std::vector<double> Raise() {
    std::vector<double> v = Silence(2.2);
    double p1 = 0, p2 = 0;
    const double total = Time(v.size());
    for (size_t n = 0; n < v.size(); ++n) {
        const double t = Time(n);
        const double u = t / total;
        const double hz = 80.0 * std::pow(20.0, u) * (1 + 0.01 * u * std::sin(kTau * 6 * t));
        p1 += hz / kRate;
        p2 += hz * 1.5 / kRate;
        v[n] = (Saw(p1, hz, 10) + 0.6 * Saw(p2, hz * 1.5, 8)) * (0.2 + 0.8 * u);
    }
    FadeEdges(v, 0.02, 0.08);
    return Echo(v, 0.09, 0.3, 3);
}

// Brass: a saw whose brightness opens with the attack, with a slow vibrato.
void Brass(std::vector<double>& v, double start, double seconds, double hz, double gain) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    double phase = 0;
    for (size_t i = 0; i < count && from + i < v.size(); ++i) {
        const double t = Time(i);
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.08);
        const int harmonics = 2 + static_cast<int>(10 * std::min(1.0, t / 0.06));
        phase += hz * (1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3)) / kRate;
        v[from + i] += gain * env * Saw(phase, hz, harmonics);
    }
}

// G-G-G-C ... E, then a held C major chord: a triplet call and its answer.
std::vector<double> Fanfare() {
    std::vector<double> v = Silence(3.1);
    const double g4 = 392.0, c5 = 523.25, e5 = 659.26, g5 = 783.99;
    Brass(v, 0.00, 0.14, g4, 0.5);
    Brass(v, 0.17, 0.14, g4, 0.5);
    Brass(v, 0.34, 0.14, g4, 0.5);
    Brass(v, 0.51, 0.50, c5, 0.55);
    Brass(v, 1.05, 0.30, e5, 0.5);
    for (const double hz : {g5, e5, c5, 261.63})
        Brass(v, 1.40, 1.55, hz, 0.35);
    FadeEdges(v, 0.0, 0.5);
    return v;
}

// espeak-ng's voice, read a little slow (lower), ring-modulated a touch, with a short echo.
std::vector<double> Spoken(const std::string& text, int wordsPerMinute, int pitch, double ring,
                           double echo, const std::filesystem::path& workDir) {
    const Recording r = Speak(text, "en+m3", wordsPerMinute, pitch, workDir);
    std::vector<double> v = Resample(r.samples, r.rate, kRate, 0.93);
    // espeak-ng's leading and trailing silence goes.
    const auto loud = [](double x) { return std::abs(x) > 0.01; };
    const auto first = std::find_if(v.begin(), v.end(), loud);
    const auto last = std::find_if(v.rbegin(), v.rend(), loud).base();
    if (first < last)
        v = std::vector<double>(first, last);
    for (size_t n = 0; n < v.size(); ++n)
        v[n] *= 1.0 - ring + ring * std::sin(kTau * 55.0 * Time(n));
    FadeEdges(v, 0.005, 0.03);
    return Echo(v, 0.12, echo, 3);
}

} // namespace

std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate,
                             double speed) {
    constexpr int kTaps = 16;
    const double step = fromRate / toRate * speed; // input samples per output sample
    const double cutoff = std::min(1.0, 1.0 / step);
    std::vector<double> out(static_cast<size_t>(in.size() / step));
    for (size_t n = 0; n < out.size(); ++n) {
        const double pos = n * step;
        const long centre = static_cast<long>(pos);
        double sum = 0;
        for (long k = centre - kTaps + 1; k <= centre + kTaps; ++k) {
            if (k < 0 || k >= static_cast<long>(in.size()))
                continue;
            const double x = (k - pos) * cutoff;
            const double sinc =
                std::abs(x) < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * (k - pos) / (kTaps + 1));
            sum += in[static_cast<size_t>(k)] * sinc * window * cutoff;
        }
        out[n] = sum;
    }
    return out;
}

std::vector<Voice> MakeVoices(const std::filesystem::path& workDir) {
    std::vector<Voice> voices = {
        {"BANG.VOC", kRate, Bang()},
        {"FLYING.VOC", kRate, Flying()},
        {"APPLAUS.VOC", kRate, Applause()},
        {"DEMO3.VOC", kRate, Spoken("Yeah!", 140, 30, 0.35, 0.45, workDir)},
        {"RAISE.VOC", kRate, Raise()},
        {"FANFARE.VOC", kRate, Fanfare()},
        {"TAC2.VOC", kRate, Spoken("T. A. C.", 125, 35, 0.25, 0.3, workDir)},
        {"PRESENTS.VOC", kRate, Spoken("presents", 130, 35, 0.25, 0.3, workDir)},
        {"ORVELAN.VOC", kRate, Spoken("Orvelande", 115, 32, 0.25, 0.35, workDir)},
    };
    for (Voice& v : voices)
        Normalise(v.samples);
    return voices;
}

} // namespace content::sound
