#include "content/sound/voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "content/common/rng.h"
#include "content/sound/dsp.h"
#include "content/sound/measure.h"
#include "content/sound/speech.h"
#include "content/sound/voc_writer.h"

namespace content::sound {
namespace {

// 11025 Hz asks for time constant 165, which the card plays at 10989 Hz.
const int kRate = VocRate(VocTimeConstant(11025));

std::vector<double> Silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0);
}

double Time(size_t n) { return static_cast<double>(n) / kRate; }

// Band-limited saw with `harmonics` partials at most, all below the Nyquist frequency.
double Saw(double phase, double hz, int harmonics) {
    double v = 0;
    for (int h = 1; h <= harmonics && h * hz < kRate / 2.0; ++h)
        v += std::sin(kTau * h * phase) / h;
    return v;
}

void FadeSeconds(std::vector<double>& v, double inSeconds, double outSeconds) {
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

// A crack of noise that darkens into a rumble over a thump whose pitch drops, with two short
// echoes: a hit with room around it, loud for its first 50 ms and soon down, so that it is
// heard over the music without standing far above it.
std::vector<double> Bang() {
    Rng rng(1001);
    std::vector<double> v = Silence(0.9);
    OnePole lp{0.9};
    double phase = 0;
    for (size_t n = 0; n < v.size(); ++n) {
        const double t = Time(n);
        lp.a = 0.05 + 0.9 * std::exp(-t / 0.03); // the crack darkens into a rumble
        const double noise = lp.Low(rng.Noise()) * std::exp(-t / 0.09);
        phase += (45.0 + 120.0 * std::exp(-t / 0.03)) / kRate;
        const double thump = std::sin(kTau * phase) * std::exp(-t / 0.14);
        v[n] = std::tanh(1.6 * (noise * 1.4 + thump));
    }
    v = Echo(v, 0.11, 0.25, 2);
    FadeSeconds(v, 0.0, 0.15);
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
    FadeSeconds(v, 0.05, 0.4);
    return v;
}

// The riser under the logo part, which lasts 10 to 14 s, in a file that must fit the 48000-byte
// buffer: at 8000 Hz that holds 6 s, so the middle of the riser is one period of a
// Shepard-Risset glissando that the file's repeat loop plays four times. Seven octaves of
// sines climb together, each fading in at the bottom and out at the top, so the sound rises
// for ever; after one period every component stands where the next one stood at the start,
// with the phase it had there, so the period joins itself without a seam. A fifth above doubles
// it, a pulse of 8 Hz drives it. The head fades in from silence, the tail climbs on and ends in
// a hit (a falling boom, a crash and a major chord) that dies away as the picture fades.
constexpr int kRiserRate = 8000;
constexpr double kRiserPeriod = 2.5; // seconds a loop, one octave of climb
constexpr int kRiserPlays = 4;

// One period of the glissando at `t` in 0..kRiserPeriod (and beyond: it repeats).
struct Glissando {
    static constexpr int kOctaves = 7;
    double base;
    std::array<double, kOctaves> phase0{};
    explicit Glissando(double baseHz) : base(baseHz) {
        // Component k + 1 starts with the phase component k ends the period with.
        for (int k = 0; k + 1 < kOctaves; ++k)
            phase0[static_cast<size_t>(k + 1)] =
                std::fmod(phase0[static_cast<size_t>(k)] +
                              base * std::pow(2.0, k) * kRiserPeriod / std::numbers::ln2,
                          1.0);
    }
    // t in 0..kRiserPeriod: component k climbs from base * 2^k to base * 2^(k + 1).
    double At(double t) const {
        const double u = t / kRiserPeriod;
        const double climbed = base * kRiserPeriod / std::numbers::ln2 * (std::exp2(u) - 1.0);
        double v = 0;
        for (int k = 0; k < kOctaves; ++k) {
            const double x = k + u; // octaves above the base
            const double s = std::sin(std::numbers::pi * x / kOctaves);
            const double cycles = phase0[static_cast<size_t>(k)] + climbed * (1 << k);
            v += s * s * std::sin(kTau * cycles);
        }
        return v / 3.0;
    }
};

Voice Raise() {
    const Glissando root(30.0), fifth(45.0);
    const size_t period = static_cast<size_t>(kRiserPeriod * kRiserRate);
    const size_t head = kRiserRate;          // 1 s
    const size_t tail = kRiserRate * 12 / 5; // 2.4 s
    const auto time = [](size_t n) { return static_cast<double>(n) / kRiserRate; };
    Rng rng(1004);
    // Air: band-passed noise at a steady level, its end blended into its start.
    const size_t blend = kRiserRate / 8;
    std::vector<double> air(period + blend);
    OnePole lp{0.35}, hp{0.12};
    for (double& x : air)
        x = hp.High(lp.Low(rng.Noise()));
    for (size_t i = 0; i < blend; ++i) {
        const double w = static_cast<double>(i) / blend;
        air[i] = air[i] * w + air[period + i] * (1 - w);
    }
    const auto loop = [&](double t) {
        const size_t n = static_cast<size_t>(std::lround(t * kRiserRate)) % period;
        const double pulse = 1.0 - 0.25 * (0.5 + 0.5 * std::cos(kTau * 8.0 * t));
        return (root.At(t) + 0.45 * fifth.At(t)) * pulse + 0.35 * air[n];
    };

    Voice v;
    v.file = "RAISE.VOC";
    v.rate = kRiserRate;
    v.samples.resize(head + period + tail);
    // The head is the end of a period, fading in, so it leads into the loop's first sample.
    for (size_t n = 0; n < head; ++n) {
        const double t = kRiserPeriod - time(head - n);
        v.samples[n] = loop(t) * std::pow(std::sin(0.5 * std::numbers::pi * time(n)), 2.0);
    }
    for (size_t n = 0; n < period; ++n)
        v.samples[head + n] = loop(time(n));
    // The tail: the climb goes on and swells for 0.4 s, then the hit.
    const double hitAt = 0.4;
    double boomPhase = 0;
    OnePole crashTone{0.6};
    for (size_t n = 0; n < tail; ++n) {
        const double t = time(n);
        double x = loop(t) * (t < hitAt ? 1.0 + t : std::max(0.0, 1.4 - (t - hitAt) * 4.0));
        if (t >= hitAt) {
            const double h = t - hitAt;
            boomPhase += (40.0 + 90.0 * std::exp(-h / 0.08)) / kRiserRate;
            const double boom = std::sin(kTau * boomPhase) * std::exp(-h / 0.5);
            const double crash = crashTone.Low(rng.Noise()) * std::exp(-h / 0.45);
            double chord = 0;
            for (const double hz : {261.63, 329.63, 392.0, 523.25})
                chord += Saw(hz * h, hz, 6);
            chord *= 0.22 * std::exp(-h / 0.6) * std::min(1.0, h / 0.004);
            x += 1.3 * boom + 0.9 * crash + chord;
        }
        v.samples[head + period + n] = x;
    }
    for (size_t i = 0, fade = kRiserRate / 5; i < fade; ++i)
        v.samples[v.samples.size() - 1 - i] *= static_cast<double>(i) / fade;
    v.loopStart = head;
    v.loopLength = period;
    v.plays = kRiserPlays;
    return v;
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
    FadeSeconds(v, 0.0, 0.5);
    return v;
}

// The bend of a spoken word's pitch over its length u = 0..1, in semitones: from `start` up to
// `rise` over its first 40 %, then down to `fall` at its end, each move eased in and out.
struct Bend {
    double start, rise, fall;
    double At(double u) const {
        const auto ease = [](double x) {
            x = std::clamp(x, 0.0, 1.0);
            return x * x * (3 - 2 * x);
        };
        return u < 0.4 ? start + (rise - start) * ease(u / 0.4)
                       : rise + (fall - rise) * ease((u - 0.4) / 0.6);
    }
};

// A word as a 1993 demo's sampled voice says it. espeak-ng reads it in a pitch range of SSML
// ("x-high" its widest, "low" nearly level), a little slower and lower than it would; the sampler's
// varispeed then bends the whole sound (pitch and formants together, as a sample played faster or
// slower) along the word's intonation; the period's treatment follows: band-limited to 150..4500
// Hz, as a cheap microphone and the card's low rate left a voice, and a short comb (the sound
// again 2.7 ms later at 0.3) that hollows it a little, as a sampler's flanger did. The file's 8
// bits do the rest.
std::vector<double> Spoken(const std::string& text, int wordsPerMinute, int pitch,
                           const std::string& range, Bend bend,
                           const std::filesystem::path& workDir) {
    const Recording r =
        Speak("<speak><prosody range=\"" + range + "\">" + text + "</prosody></speak>", "en+m3",
              wordsPerMinute, pitch, workDir);
    // espeak-ng's leading and trailing silence goes.
    const auto loud = [](double x) { return std::abs(x) > 0.01; };
    std::vector<double> said = r.samples;
    const auto first = std::find_if(said.begin(), said.end(), loud);
    const auto last = std::find_if(said.rbegin(), said.rend(), loud).base();
    if (first < last)
        said = std::vector<double>(first, last);
    std::vector<double> v = ResampleAlong(
        said, r.rate, kRate, [&](double u) { return 0.94 * std::exp2(bend.At(u) / 12.0); });
    Svf low, high;
    low.Set(4500, 0.6, kRate);
    high.Set(150, 0.6, kRate);
    const size_t comb = static_cast<size_t>(0.0027 * kRate);
    std::vector<double> dry(v.size());
    for (size_t n = 0; n < v.size(); ++n) {
        dry[n] = high.Step(low.Step(v[n]).low).high;
        v[n] = dry[n] + (n >= comb ? 0.3 * dry[n - comb] : 0.0);
    }
    FadeSeconds(v, 0.005, 0.03);
    return v;
}

// An echo whose repeats darken, as in a hall: each copy `delaySeconds` after the last, `gain`
// times as loud and low-passed again, appended as a tail.
std::vector<double> HallEcho(std::vector<double> v, double delaySeconds, double gain, int repeats) {
    const size_t d = static_cast<size_t>(delaySeconds * kRate);
    v.resize(v.size() + d * static_cast<size_t>(repeats), 0.0);
    OnePole dark{0.45};
    for (size_t i = d; i < v.size(); ++i)
        v[i] += gain * dark.Low(v[i - d]);
    return v;
}

// The bobs' "Yeah!", replayed whenever it ends for the part's 7.6 minutes: the word, rising and
// falling, an echo tail that darkens as it repeats, then silence, 4 s in all, so that it comes
// every 4 s with room between, not back to back.
constexpr double kYeahSeconds = 4.0;

std::vector<double> Yeah(const std::filesystem::path& workDir) {
    std::vector<double> v =
        HallEcho(Spoken("Yeah!", 140, 54, "x-high", {-6.0, 4.0, -4.0}, workDir), 0.32, 0.5, 6);
    FadeSeconds(v, 0.0, 0.3);
    v.resize(static_cast<size_t>(kYeahSeconds * kRate), 0.0);
    return v;
}

} // namespace

std::vector<double> Unrolled(const Voice& voice) {
    std::vector<double> out(voice.samples.begin(),
                            voice.samples.begin() +
                                static_cast<std::ptrdiff_t>(voice.loopStart + voice.loopLength));
    const auto loop = voice.samples.begin() + static_cast<std::ptrdiff_t>(voice.loopStart);
    for (int p = 1; p < voice.plays; ++p)
        out.insert(out.end(), loop, loop + static_cast<std::ptrdiff_t>(voice.loopLength));
    out.insert(out.end(), loop + static_cast<std::ptrdiff_t>(voice.loopLength),
               voice.samples.end());
    return out;
}

std::vector<double> ResampleAlong(const std::vector<double>& in, double fromRate, double toRate,
                                  const std::function<double(double)>& speed) {
    constexpr int kTaps = 16;
    std::vector<double> out;
    const double length = static_cast<double>(in.size());
    for (double pos = 0; pos < length;) {
        const double step = fromRate / toRate * speed(pos / length); // input samples per output
        const double cutoff = std::min(1.0, 1.0 / step);
        const long centre = static_cast<long>(pos);
        double sum = 0;
        for (long k = centre - kTaps + 1; k <= centre + kTaps; ++k) {
            if (k < 0 || k >= static_cast<long>(in.size()))
                continue;
            const double x = (static_cast<double>(k) - pos) * cutoff;
            const double sinc =
                std::abs(x) < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window =
                0.5 +
                0.5 * std::cos(std::numbers::pi * (static_cast<double>(k) - pos) / (kTaps + 1));
            sum += in[static_cast<size_t>(k)] * sinc * window * cutoff;
        }
        out.push_back(sum);
        pos += step;
    }
    return out;
}

std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate,
                             double speed) {
    return ResampleAlong(in, fromRate, toRate, [speed](double) { return speed; });
}

void SetLoudness(Voice& voice, double lufs) {
    double peak = 1e-9;
    for (const double x : voice.samples)
        peak = std::max(peak, std::abs(x));
    const double played = PlayedLoudness(Unrolled(voice), voice.rate);
    const double gain = std::min(std::pow(10.0, (lufs - played) / 20.0), kVoicePeak / peak);
    for (double& x : voice.samples)
        x *= gain;
}

std::vector<Voice> MakeVoices(const std::filesystem::path& workDir) {
    const auto at = [](const char* file, std::vector<double> samples, double lufs) {
        Voice v{file, kRate, std::move(samples)};
        SetLoudness(v, lufs);
        return v;
    };
    Voice riser = Raise();
    SetLoudness(riser, kVoiceLufs);
    return {
        at("BANG.VOC", Bang(), kVoiceLufs),
        at("FLYING.VOC", Flying(), kVoiceLufs),
        at("APPLAUS.VOC", Applause(), kVoiceLufs),
        at("DEMO3.VOC", Yeah(workDir), kBackgroundVoiceLufs),
        std::move(riser),
        at("FANFARE.VOC", Fanfare(), kVoiceLufs),
        at("TAC2.VOC",
           Echo(Spoken("T. A. C.", 125, 56, "x-high", {-2.0, 3.0, -2.0}, workDir), 0.12, 0.3, 3),
           kVoiceLufs),
        at("PRESENTS.VOC",
           Echo(Spoken("presents", 130, 56, "x-high", {-3.0, 3.0, -2.0}, workDir), 0.12, 0.3, 3),
           kVoiceLufs),
        at("ORVELAN.VOC",
           Echo(Spoken("Orvelande", 115, 54, "medium", {-4.0, 4.0, -4.0}, workDir), 0.12, 0.35, 3),
           kVoiceLufs),
    };
}

} // namespace content::sound
