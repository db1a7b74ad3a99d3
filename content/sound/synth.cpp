/*
 * Builds short instrument samples from recipes of plain numbers, each at the playback rate of the
 * note the recipe names. The makers share one path: derive the rate, run oscillators, noise and
 * filters sample by sample into a Signal, apply the optional effects, then hand the result to
 * ToSample, which quantises it. Sustained sounds first fit their pitch to a loop with PlanLoop and
 * LoopHz, and their envelopes have to settle before the loop begins. Random values come from a
 * generator seeded by the recipe, so the order of the draws is part of the sound.
 */
#include "content/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "content/common/rng.h"

namespace content::sound {
namespace {

// Seconds for an exponential envelope to fall 60 dB, as a per-second rate.
double Rate60(double seconds) { return 6.9 / std::max(seconds, 1e-4); }

// Moves from 1 at t = 0 to 0 at t = span along an exponential of time constant tau, reaching 0
// exactly, so that what follows `span` is constant.
double SettleBy(double t, double span, double tau) {
    // This exit also covers a span of zero or less, which a missing head or an attack longer than
    // the head gives; the division below would otherwise be 0 / 0 for a zero span.
    if (t >= span)
        return 0.0;
    // Subtracting the value the exponential has at `span` and rescaling pins both ends: (1 - end)
    // / (1 - end) = 1 at t = 0, and 0 at t = span.
    const double end = std::exp(-span / tau);
    return (std::exp(-t / tau) - end) / (1.0 - end);
}

// The number of steps in a cycle. Tables hold one entry more, a repeat of the first, so that
// Lookup can interpolate past the last step without wrapping.
constexpr int kTableSize = 4096;
using Table = std::vector<double>;

// One cycle of a sine, the table every wave is summed from: sin(2 pi h i / N) is entry
// (h i) mod N.
const Table& SineCycle() {
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const Table sine = [] {
        Table t(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<size_t>(i)] = std::sin(kTau * i / kTableSize);
        return t;
    }();
    return sine;
}

// Reads a table by linear interpolation, `phase` being in cycles. Whole cycles are dropped first,
// so callers may let a phase grow: 2.75 becomes 0.75, which is x = 3072, entry 3072 exactly.
double Lookup(const Table& t, double phase) {
    phase -= std::floor(phase);
    const double x = phase * kTableSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return t[static_cast<size_t>(i)] * (1 - f) + t[static_cast<size_t>(i) + 1] * f;
}

// sin(2 pi cycles), from the table (within a millionth).
double Sin(double cycles) { return Lookup(SineCycle(), cycles); }

// One cycle of a band-limited wave with `harmonics` partials, 4096 points, peak near 1. A
// pulse's width is rounded to a 4096th of the cycle.
Table MakeTable(Wave wave, double pulseWidth, int harmonics) {
    const Table& sine = SineCycle();
    const size_t n = kTableSize;
    // The pulse's width in table steps: 0.25 gives 1024. Widths of 0 and 1 both give a shift of 0,
    // where the two saws of the pulse cancel and the table is silent.
    const size_t shift = static_cast<size_t>(std::lround(pulseWidth * kTableSize)) % n;
    Table t(kTableSize + 1);
    for (size_t i = 0; i <= n; ++i) {
        double v = 0;
        for (size_t h = 1; h <= static_cast<size_t>(std::max(1, harmonics)); ++h) {
            // h * i is a whole number, so the sine is read without interpolation. At i = n the
            // index is 0 for each partial, which makes the last entry equal the first, as Lookup
            // needs.
            const double s = sine[(h * i) % n];
            const double d = static_cast<double>(h);
            switch (wave) {
            case Wave::Saw: v += s / d; break;
            case Wave::Square: v += h % 2 ? s / d : 0.0; break;
            // A pulse is the difference of two saws, one shifted by the pulse's width; their
            // averages cancel, so it carries no offset.
            case Wave::Pulse: v += (s - sine[(h * (i + shift)) % n]) / d; break;
            // Odd partials only, falling as 1 / h squared with alternating sign: +1, -1/9, +1/25.
            case Wave::Triangle: v += h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) * s / (d * d) : 0.0; break;
            case Wave::Sine: v = h == 1 ? s : v; break;
            }
        }
        t[i] = v;
    }
    // The tiny floor keeps a silent table at zero instead of dividing 0 by 0. Scaling by the
    // measured peak evens out the overshoot, which varies with the number of partials.
    double peak = 1e-9;
    for (const double v : t)
        peak = std::max(peak, std::abs(v));
    for (double& v : t)
        v /= peak;
    return t;
}

// The band-limited tables one instrument uses, by harmonic count.
class Tables {
public:
    Tables(Wave wave, double pulseWidth) : wave_(wave), pulseWidth_(pulseWidth) {}
    // Returns the table with as many partials as fit below 0.45 of the rate, building it on first
    // use. At 16574 Hz a 261.6 Hz tone gives 28.5, cut to 28. A tone too high for even one partial
    // still gets its fundamental.
    const Table& For(double hz, double rate) {
        const int harmonics = std::max(1, static_cast<int>(rate * 0.45 / hz));
        auto it = tables_.find(harmonics);
        // Oscillators keep pointers to these tables while more are being added. A std::map leaves
        // its elements in place on insertion; a container that moves them would leave those
        // pointers dangling. The Tables object must outlive the oscillators.
        if (it == tables_.end())
            it = tables_.emplace(harmonics, MakeTable(wave_, pulseWidth_, harmonics)).first;
        return it->second;
    }

private:
    Wave wave_;
    double pulseWidth_;
    std::map<int, Table> tables_;
};

// A loop of whole cycles: `cycles` of the note in `length` samples (even), the note moved to
// cycles * rate / length.
struct LoopPlan {
    int cycles = 0;
    size_t length = 0;
    // The pitch after fitting; in the plan of a one-shot, where `length` is 0, the exact pitch.
    double hz = 0;
};
// Rounds to an even number of cycles first, then to an even number of samples, and takes the pitch
// that results. For 110 Hz, 0.25 s and 16574 Hz: 28 cycles, 4218 samples, about 110.02 Hz. Even
// cycles let an octave below fit as well, here with 14.
LoopPlan PlanLoop(double hz, double seconds, double rate) {
    LoopPlan p;
    p.cycles = std::max(2, 2 * static_cast<int>(std::lround(seconds * hz / 2)));
    p.length = 2 * static_cast<size_t>(std::lround(p.cycles * rate / hz / 2));
    p.hz = p.cycles * rate / static_cast<double>(p.length);
    return p;
}

// Whole cycles over the loop for a frequency `ratio` times the note's.
double LoopHz(const LoopPlan& p, double ratio, double rate) {
    if (p.length == 0)
        return p.hz * ratio;
    // Rounding to whole cycles sets how fine a detune can be: with 28 cycles, a copy 10 cents up
    // wants 28.16 and lands back on 28. Longer loops resolve smaller steps. The minimum of one
    // cycle also applies to a ratio of 0.
    const double cycles = std::max(1.0, std::round(p.cycles * ratio));
    return cycles * rate / static_cast<double>(p.length);
}

// Makes the loop [start, start + length) of `v` join its start: its last samples blend into
// the ones just before the loop, which lead into the loop's first sample.
void CrossfadeLoop(Signal& v, size_t start, size_t length) {
    // The blend reads w samples before the loop, so w cannot exceed `start`; without a head
    // nothing is blended. A quarter of the loop is the other limit, so most of the loop stays as
    // it was.
    const size_t w = std::min({start, length / 4, size_t{512}});
    for (size_t i = 0; i < w; ++i) {
        // k rises from 1 / (w + 1) to w / (w + 1), so the loop's last sample is almost v[start -
        // 1], whose natural successor is v[start]. Oscillators on whole cycles already match
        // there; noise and filter state need the blend.
        const double k = static_cast<double>(i + 1) / (w + 1);
        double& end = v[start + length - w + i];
        end = end * (1 - k) + v[start - w + i] * k;
    }
}

// A high-pass at 20 Hz against the offset a filter or a noise burst leaves.
void RemoveOffset(Signal& v, double rate) {
    OnePole lp{OnePoleCoefficient(20.0, rate)};
    for (double& x : v)
        x = lp.High(x);
}

} // namespace

// Twelve notes double the rate: note 12 gives half of kC3Rate, about 8287 Hz.
double NoteRate(int note) { return kC3Rate * std::pow(2.0, (note - kC3) / 12.0); }

// Turns a finished signal into the stored form. A `loopLength` of 0 marks a one-shot, and only
// that kind is faded and shifted; a loop's positions go through unchanged, so they must already be
// right for `v`.
Sample ToSample(const std::string& name, Signal v, size_t loopStart, size_t loopLength) {
    if (loopLength == 0) {
        // The last few milliseconds fade so the end does not click; the player repeats the
        // first word after the end, so that word is silence.
        FadeEdges(v, 0, std::min<size_t>(v.size() / 4, 96));
        // Two samples make the silent word. Inserting them into a looped sound would put
        // `loopStart` two samples early.
        v.insert(v.begin(), 2, 0.0);
    }
    // Keeps the length even. The extra sample continues a loop with its first sample, or a
    // one-shot with silence.
    if (v.size() % 2)
        v.push_back(loopLength ? v[loopStart] : 0.0);
    NormalisePeak(v, 1.0);
    Sample s;
    s.name = name;
    s.data.resize(v.size());
    // The range is symmetric, -127 to 127, so -128 does not occur. Halves round away from zero:
    // 0.5 becomes 63.5, then 64.
    for (size_t i = 0; i < v.size(); ++i)
        s.data[i] = static_cast<int8_t>(std::lround(std::clamp(v[i] * 127.0, -127.0, 127.0)));
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    return s;
}

// Feeds a short shaped burst into a delay line whose output returns through a loss filter, an
// all-pass and a gain. The total delay round that loop is one period of the note, and the gain
// sets how long it rings.
Instrument MakePluck(const std::string& name, const PluckRecipe& r) {
    const double rate = NoteRate(r.note);
    const double hz = MidiHz(r.midi);
    const double period = rate / hz;
    // The loop's delay: whole samples, the loss filter's `s` and a first-order all-pass for
    // the fraction, which keeps the string in tune at any pitch.
    const double s = 0.5 - 0.45 * std::clamp(r.brightness, 0.0, 1.0);
    // The 0.1 keeps `frac` between 0.1 and 1.1, and so the all-pass coefficient between about 0.82
    // and -0.05, well inside the stable range. For 130.81 Hz at 16574 Hz and brightness 0.5:
    // period 126.70, s 0.275, whole 126, frac 0.427, ap 0.40. The pitch must be low enough to
    // leave `whole` at least 1, since the line wraps on it.
    const int whole = static_cast<int>(std::floor(period - s - 0.1));
    const double frac = period - s - whole;
    const double ap = (1 - frac) / (1 + frac);
    // The loss for one trip round the loop. There are decay * hz trips in `decay` seconds, and
    // together they must come to 10^-3, or 60 dB: 0.8 s at 130.81 Hz is 104.6 trips at 0.936 each.
    const double gain = std::pow(10.0, -3.0 / (r.decay * hz));

    Rng rng(r.seed);
    Signal excite(static_cast<size_t>(whole));
    OnePole colour{OnePoleCoefficient(hz * (1.5 + 30 * r.brightness * r.brightness), rate)};
    for (double& x : excite)
        x = colour.Low(rng.Noise());
    // The loss filter passes a constant at full level, so an offset in the burst would circulate
    // as long as the note; the mean is taken out first.
    double mean = 0;
    for (const double x : excite)
        mean += x / excite.size();
    // Subtracting a copy delayed by `notch` samples cancels the harmonics that have a node at the
    // pick: a pick of 0.5 removes the even ones. A pick of 0 leaves the burst alone.
    const size_t notch = static_cast<size_t>(std::lround(r.pick * whole));
    Signal picked(excite.size());
    for (size_t i = 0; i < excite.size(); ++i)
        picked[i] = excite[i] - mean - (i >= notch && notch > 0 ? excite[i - notch] - mean : 0.0);

    const size_t count = static_cast<size_t>(r.seconds * rate);
    Signal out(count);
    std::vector<double> line(static_cast<size_t>(whole) + 2, 0.0);
    size_t pos = 0;
    double apIn = 0, apOut = 0, prev = 0;
    Svf body;
    body.Set(r.bodyHz, 2.0, rate);
    for (size_t n = 0; n < count; ++n) {
        // The slot is read before it is overwritten below, which makes the delay exactly `whole`
        // samples.
        const double delayed = line[pos];
        // A weighted average of two neighbours, dulling high harmonics more than low ones. It
        // delays low frequencies by about s samples, which is why s was taken off the period.
        const double lossy = (1 - s) * delayed + s * prev;
        prev = delayed;
        // The all-pass alters delay but not level, so tuning does not affect the decay.
        const double shifted = ap * (lossy - apOut) + apIn;
        apIn = lossy;
        apOut = shifted;
        const double y = (n < picked.size() ? picked[n] : 0.0) + gain * shifted;
        line[pos] = y;
        pos = (pos + 1) % static_cast<size_t>(whole);
        out[n] = y + r.body * body.Step(y).band;
    }
    // Bringing the peak to a known level first makes `drive` act alike on quiet and loud recipes.
    if (r.drive > 0) {
        NormalisePeak(out);
        for (double& x : out)
            x = Saturate(x, r.drive);
    }
    RemoveOffset(out, rate);
    if (r.reverb > 0)
        out = WithReverb(std::move(out), rate, r.reverb, 0.6, 0.5, 0.25);
    FadeEdges(out, 0, static_cast<size_t>(r.fadeSeconds * rate));
    // The pitch is restated for C-3: a sample made at note 12 to sound MIDI 36 sounds 48 there.
    return {ToSample(name, std::move(out), 0, 0), r.midi + kC3 - r.note};
}

// Sums one phase-modulated sine per chord tone, shaped by a level and a modulation-index envelope.
// With a loop, both envelopes reach their final values exactly where the head ends; without one,
// they run on as plain exponentials.
Instrument MakeFm(const std::string& name, const FmRecipe& r) {
    const double rate = NoteRate(r.note);
    const bool looped = r.loopSeconds > 0;
    const LoopPlan plan = looped ? PlanLoop(MidiHz(r.midi) * r.carrier, r.loopSeconds, rate)
                                 : LoopPlan{0, 0, MidiHz(r.midi) * r.carrier};
    // The tremolo too must complete whole cycles in a loop, at least one. With 4218 samples at
    // 16574 Hz, 5 Hz would be 1.27 cycles, so it becomes one cycle, 3.93 Hz.
    const double tremHz =
        looped && r.tremoloHz > 0
            ? std::max(1.0, std::round(r.tremoloHz * plan.length / rate)) * rate / plan.length
            : r.tremoloHz;
    // Clearing the lowest bit makes the head even, so the loop starts on a word and ToSample has
    // nothing to pad.
    const size_t head = static_cast<size_t>(r.seconds * rate) & ~size_t{1};
    const size_t count = head + plan.length;
    Rng rng(r.seed);
    Svf clickFilter;
    clickFilter.Set(3000, 0.7, rate);
    Signal out(count);
    // One carrier-modulator pair per chord tone, each with whole cycles over the loop.
    struct Pair {
        double carrierHz, modHz, strikeHz;
        double pc = 0, pm = 0, ps = 0;
    };
    std::vector<Pair> pairs;
    for (const int interval : r.chord) {
        const double k = std::pow(2.0, interval / 12.0);
        // The plan was fitted to the carrier, so dividing by r.carrier makes both modulator ratios
        // multiples of the note's own pitch: with carrier 2 and ratio 3, the modulator runs at
        // three times the note.
        pairs.push_back({LoopHz(plan, k, rate), LoopHz(plan, k * r.ratio / r.carrier, rate),
                         LoopHz(plan, k * r.strikeRatio / r.carrier, rate)});
    }
    double pt = 0;
    const double span = static_cast<double>(head) / rate;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        double index, level;
        if (looped) {
            // `indexDecay` is a time constant, the time to fall to about 37%, while `decay` is a
            // 60 dB time, hence the division by 6.9.
            const double k = SettleBy(t, span, r.indexDecay);
            index = r.indexEnd + (r.indexStart - r.indexEnd) * k;
            level = r.sustain + (1 - r.sustain) * SettleBy(t, span, r.decay / 6.9);
        } else {
            index = r.indexEnd + (r.indexStart - r.indexEnd) * std::exp(-t / r.indexDecay);
            level = std::exp(-t * Rate60(r.decay));
        }
        // The ramp starts at zero, so the tone enters without a step; the floor avoids dividing by
        // an attack of 0.
        level *= std::min(1.0, t / std::max(r.attack, 1e-4));
        // This envelope is not brought to zero at the loop, so the head should last many
        // strikeDecay times: ten leave under 0.01%.
        const double strike = r.strikeIndex * std::exp(-t / r.strikeDecay);
        double v = 0;
        for (Pair& p : pairs) {
            // The modulation is in radians and Sin takes cycles, hence the division by kTau: an
            // index of 3 swings the phase by 0.48 cycles.
            const double mod = index * Sin(p.pm) + strike * Sin(p.ps);
            v += Sin(p.pc + mod / kTau);
            p.pc += p.carrierHz / rate;
            p.pm += p.modHz / rate;
            p.ps += p.strikeHz / rate;
        }
        // The gain moves between 1 and 1 - tremoloDepth, starting at 1.
        if (r.tremoloDepth > 0)
            v *= 1.0 - r.tremoloDepth * 0.5 * (1 - std::cos(kTau * pt));
        v *= level;
        // Added after the level is applied, so the click is not softened by the attack ramp.
        if (r.strikeNoise > 0)
            v += r.strikeNoise * clickFilter.Step(rng.Noise()).band * std::exp(-t / 0.004);
        out[n] = v;
        pt += tremHz / rate;
    }
    if (r.drive > 0) {
        NormalisePeak(out);
        for (double& x : out)
            x = Saturate(x, r.drive);
    }
    if (looped) {
        // Comes after the saturation, so that head and loop have been shaped alike when they are
        // blended. A looped sound returns here and takes no reverb, whose tail would not repeat
        // with the loop.
        CrossfadeLoop(out, head, plan.length);
        return {ToSample(name, std::move(out), head, plan.length), r.midi + kC3 - r.note};
    }
    if (r.reverb > 0)
        out = WithReverb(std::move(out), rate, r.reverb, 0.7, 0.5, 0.3);
    FadeEdges(out, 0, static_cast<size_t>(0.05 * rate));
    return {ToSample(name, std::move(out), 0, 0), r.midi + kC3 - r.note};
}

// Sums detuned table oscillators, a sub-octave and noise, saturates the sum, then filters it and
// applies the level. Chorus is for loops only; echo, offset removal and reverb are for one-shots
// only.
Instrument MakeAnalog(const std::string& name, const AnalogRecipe& r) {
    const double rate = NoteRate(r.note);
    const bool looped = r.loopSeconds > 0;
    const LoopPlan plan =
        looped ? PlanLoop(MidiHz(r.midi), r.loopSeconds, rate) : LoopPlan{0, 0, MidiHz(r.midi)};
    const size_t head = static_cast<size_t>(r.headSeconds * rate) & ~size_t{1};
    const size_t count = head + plan.length;
    Rng rng(r.seed);

    struct Osc {
        double hz, phase, gain;
        const Table* table;
    };
    Tables tables(r.wave, r.pulseWidth);
    Tables squares(Wave::Square, 0.5);
    std::vector<Osc> oscs;
    const int voices = std::max(1, r.voices);
    for (const int interval : r.chord)
        for (int v = 0; v < voices; ++v) {
            // Spreads the copies evenly from -detuneCents to +detuneCents: three at 10 give -10, 0
            // and +10. A single voice stays centred, which also avoids dividing by zero.
            const double cents =
                100.0 * interval +
                (voices == 1 ? 0.0 : r.detuneCents * (2.0 * v / (voices - 1) - 1.0));
            const double hz = LoopHz(plan, std::pow(2.0, cents / 1200.0), rate);
            // Copies with random phases add in power rather than amplitude, so 1 / sqrt(voices)
            // keeps the loudness about the same for any number of them.
            oscs.push_back({hz, rng.Unit(), 1.0 / std::sqrt(voices), &tables.For(hz, rate)});
        }
    if (r.subLevel > 0) {
        const double hz = LoopHz(plan, 0.5, rate);
        oscs.push_back({hz, 0.0, r.subLevel, &squares.For(hz, rate)});
    }

    Svf filter;
    Signal out(count);
    const double span = static_cast<double>(head) / rate;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        // The pitch starts `pitchDrop` semitones away and closes in exponentially; 12 starts an
        // octave up. Whatever bend remains in the loop spoils its whole cycles, so the head should
        // be many times pitchDropSeconds.
        const double bend = r.pitchDrop != 0
                                ? std::exp2(r.pitchDrop * std::exp(-t / r.pitchDropSeconds) / 12)
                                : 1.0;
        double x = 0;
        for (Osc& o : oscs) {
            x += o.gain * Lookup(*o.table, o.phase);
            o.phase += o.hz * bend / rate;
            if (o.phase >= 1.0)
                o.phase -= 1.0;
        }
        if (r.noiseLevel > 0)
            x += r.noiseLevel * rng.Noise();
        if (r.drive > 0)
            x = Saturate(x, r.drive);
        // The filter's corner moves at a control rate of a quarter of the sample rate.
        if (n % 4 == 0) {
            // exp(-4.6) is about 0.01, so `cutoffDecay` is the time to come within 1% of the way
            // to cutoffEnd. The first pass, n = 0, sets the filter before its first step.
            const double k = looped ? SettleBy(t, span, r.cutoffDecay / 4.6)
                                    : std::exp(-t * 4.6 / r.cutoffDecay);
            filter.Set(r.cutoffEnd + (r.cutoffStart - r.cutoffEnd) * k, r.q, rate);
        }
        // The decay starts only when the attack ends. In a loop it settles on `sustain` by the end
        // of the head, or sits there from the start if the attack outlasts the head.
        double level = std::min(1.0, t / std::max(r.attack, 1e-4));
        if (looped)
            level *= r.sustain + (1 - r.sustain) * SettleBy(std::max(0.0, t - r.attack),
                                                            span - r.attack, r.decay / 4.6);
        else
            level *= std::exp(-std::max(0.0, t - r.attack) * Rate60(r.decay));
        out[n] = filter.Step(x).low * level;
    }
    if (r.chorus > 0 && looped) {
        // A copy 5-9 ms late, the delay swinging once per loop, read from the periodic loop
        // itself so the copy too repeats with it.
        const Signal dry = out;
        for (size_t n = head; n < count; ++n) {
            // The delay swings between 5 and 9 ms, and its sine completes one turn over the loop,
            // so the delay is the same at both ends.
            const double d =
                (0.007 + 0.002 * std::sin(kTau * static_cast<double>(n - head) / plan.length)) *
                rate;
            double back = static_cast<double>(n) - d;
            // Treats the loop as a ring: with head 4000, length 4218 and a delay of 116, sample
            // 4010 would read 3894 and reads 8112 instead. One wrap is enough only while the loop
            // is longer than the delay.
            if (back < static_cast<double>(head))
                back += static_cast<double>(plan.length);
            const size_t i = static_cast<size_t>(back);
            const double f = back - i;
            const double a = dry[std::min(i, count - 1)];
            // The neighbour of the last sample is the loop's first, for the same reason.
            const double b = dry[i + 1 < count ? i + 1 : head];
            out[n] = dry[n] + r.chorus * (a * (1 - f) + b * f);
        }
    }
    if (looped) {
        CrossfadeLoop(out, head, plan.length);
        return {ToSample(name, std::move(out), head, plan.length), r.midi + kC3 - r.note};
    }
    if (r.echo > 0) {
        const size_t d = static_cast<size_t>(r.echoSeconds * rate);
        // Both echoes are taken from this copy, so they do not feed each other. At a level of 0.5
        // they come in at 0.5 and 0.25, and the signal grows by two delays to hold them.
        const Signal dry = out;
        out.resize(out.size() + 2 * d, 0.0);
        for (size_t n = 0; n < dry.size(); ++n) {
            out[n + d] += r.echo * dry[n];
            out[n + 2 * d] += r.echo * r.echo * dry[n];
        }
    }
    RemoveOffset(out, rate);
    if (r.reverb > 0)
        out = WithReverb(std::move(out), rate, r.reverb, 0.6, 0.5, 0.3);
    return {ToSample(name, std::move(out), 0, 0), r.midi + kC3 - r.note};
}

// Computes one exactly periodic stretch, passes it through the filter and the room as a ring, and
// only then copies out an attack and the loop. Since everything repeats with the loop, no
// crossfade is needed.
Instrument MakePad(const std::string& name, const PadRecipe& r) {
    const double rate = NoteRate(r.note);
    const LoopPlan plan = PlanLoop(MidiHz(r.midi), r.loopSeconds, rate);
    const size_t length = plan.length;
    Rng rng(r.seed);
    struct Osc {
        int cycles;
        double phase, gain;
        const Table* table;
    };
    Tables tables(r.wave, r.pulseWidth);
    Tables sines(Wave::Sine, 0.5);
    std::vector<Osc> oscs;
    // Adds one oscillator at the nearest whole number of cycles, at least one. The count is kept
    // as an integer because the phase below is computed from it.
    const auto add = [&](double ratio, double cents, double gain, Tables& t) {
        const int cycles = static_cast<int>(
            std::max(1.0, std::round(plan.cycles * ratio * std::pow(2.0, cents / 1200.0))));
        const double hz = cycles * rate / static_cast<double>(length);
        oscs.push_back({cycles, rng.Unit(), gain, &t.For(hz, rate)});
    };
    const int voices = std::max(1, r.voices);
    for (const int interval : r.chord) {
        const double ratio = std::pow(2.0, interval / 12.0);
        for (int v = 0; v < voices; ++v) {
            const double cents = voices == 1 ? 0.0 : r.spreadCents * (2.0 * v / (voices - 1) - 1.0);
            add(ratio, cents, 1.0, tables);
        }
        if (r.octave > 0) {
            add(2.0 * ratio, r.spreadCents * 0.3, r.octave, tables);
            add(2.0 * ratio, -r.spreadCents * 0.3, r.octave, tables);
        }
        if (r.fifth > 0)
            add(1.5 * ratio, 0.0, r.fifth, sines);
    }

    // One period: whole cycles of every oscillator, so it repeats exactly.
    Signal period(length);
    for (size_t n = 0; n < length; ++n) {
        double x = 0;
        for (const Osc& o : oscs) {
            // Whole-number arithmetic gives the phase afresh for each sample, so no rounding error
            // builds up over the loop. With 28 cycles in 4218 samples, n = 151 gives 4228 mod 4218
            // = 10, just into the second cycle.
            const double phase =
                static_cast<double>((n * static_cast<size_t>(o.cycles)) % length) / length +
                o.phase;
            x += o.gain * Lookup(*o.table, phase);
        }
        period[n] = x;
    }
    // The slow filter sweep and the tremolo follow the loop; the room wraps round it.
    Svf filter;
    const double sweeps = std::max(1, r.sweeps);
    Signal swept = Circular(
        period,
        [&](size_t i, double x) {
            // Depends on the position in the loop alone. A running count would not do for the
            // filter updates below: a length such as 4218 is not a multiple of 4, so they would
            // shift from pass to pass.
            const double lfo = std::sin(kTau * sweeps * static_cast<double>(i) / length);
            if (i % 4 == 0) // the same places on every pass, so the result stays periodic
                filter.Set(r.cutoff * std::exp2(r.sweepOctaves * lfo), r.q, rate);
            // The gain is lowest when the filter is most open and returns to 1 when it is most
            // closed.
            const double trem = 1.0 - r.tremolo * 0.5 * (1 + lfo);
            return filter.Step(x).low * trem;
        },
        3);
    if (r.reverb > 0) {
        Reverb room(rate, r.roomSize, 0.4, 0.02);
        swept = Circular(
            swept, [&](size_t, double x) { return x + r.reverb * 3.0 * room.Step(x); }, 5);
    }
    // The attack: the first samples of the loop, rising.
    const size_t head = static_cast<size_t>(r.attack * rate) & ~size_t{1};
    Signal out(head + length);
    for (size_t n = 0; n < out.size(); ++n) {
        // A quarter sine from 0 to 1. With no head the division is not reached.
        const double rise = n < head ? std::sin(0.5 * std::numbers::pi * n / head) : 1.0;
        // The index wraps, so the head may be longer than the loop. The last sample written is the
        // one before swept[head % length], where the loop starts, so the join is exact.
        out[n] = swept[n % length] * rise;
    }
    return {ToSample(name, std::move(out), head, length), r.midi + kC3 - r.note};
}

// A sine whose pitch falls exponentially from startHz towards endHz: with the defaults it has
// reached about 97 Hz after 0.03 s. The beater is added before saturation, so the two are squashed
// together.
Instrument MakeKick(const std::string& name, const KickRecipe& r) {
    const double rate = NoteRate(r.note);
    Rng rng(r.seed);
    const size_t count = static_cast<size_t>(r.seconds * rate);
    Signal out(count);
    Svf beater;
    beater.Set(2500, 0.8, rate);
    double phase = 0;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        const double hz = r.endHz + (r.startHz - r.endHz) * std::exp(-t / r.sweepSeconds);
        const double amp = t < r.hold ? 1.0 : std::exp(-(t - r.hold) * Rate60(r.decay));
        const double body = Sin(phase) * amp;
        // The phase is accumulated because the frequency changes; multiplying it by t would give
        // the wrong pitch during the sweep.
        phase += hz / rate;
        // The beater: a noise snap and a blip of high tone, both gone within a few ms.
        const double snap = beater.Step(rng.Noise()).band * std::exp(-t / 0.003);
        const double blip = std::sin(kTau * 1200 * t) * std::exp(-t / 0.0015);
        out[n] = Saturate(body + r.click * (snap * 1.5 + blip * 0.6), r.drive);
    }
    RemoveOffset(out, rate);
    return {ToSample(name, std::move(out), 0, 0), -1, r.note};
}

// Mixes two falling sine modes with filtered noise under a burst envelope. One noise value per
// sample feeds both filters, so the wires and the stick's transient come from the same source.
Instrument MakeSnare(const std::string& name, const SnareRecipe& r) {
    const double rate = NoteRate(r.note);
    Rng rng(r.seed);
    const size_t count = static_cast<size_t>(r.seconds * rate);
    Signal out(count);
    Svf wires, snapFilter;
    wires.Set(r.noiseHz, r.noiseQ, rate);
    // The cap keeps the corner below half the sample rate when the drum is made at a low note: at
    // 8287 Hz it is 3315.
    snapFilter.Set(std::min(7000.0, rate * 0.4), 0.7, rate);
    double p1 = 0, p2 = 0;
    constexpr double kBurstGap = 0.010;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        // A clap: several short bursts, then the tail of the last one.
        double env = 0;
        for (int b = 0; b < r.bursts; ++b) {
            const double tb = t - b * kBurstGap;
            if (tb < 0)
                break;
            // Takes the larger of the bursts, not their sum, so overlaps do not build up. With
            // three bursts the first two die in a few milliseconds, and the third, from 20 ms,
            // falls at noiseDecay.
            env = b + 1 < r.bursts ? std::max(env, std::exp(-tb / 0.0035))
                                   : std::max(env, std::exp(-tb * Rate60(r.noiseDecay)));
        }
        env *= std::min(1.0, t / 0.0008);
        const double bend = 1.0 + 0.25 * std::exp(-t / 0.012);
        const double shell = (Sin(p1) + 0.5 * Sin(p2)) * std::exp(-t * Rate60(r.toneDecay));
        p1 += r.toneHz * bend / rate;
        p2 += r.toneHz * 1.62 * bend / rate;
        const double noise = rng.Noise();
        const Svf::Out w = wires.Step(noise);
        const double hiss = (w.band + 0.35 * w.high) * env;
        const double snap = snapFilter.Step(noise).high * std::exp(-t / 0.0015);
        out[n] = shell * (1 - r.noiseMix) + hiss * r.noiseMix * 2.0 + r.snap * snap;
    }
    if (r.drive > 0) {
        NormalisePeak(out);
        for (double& x : out)
            x = Saturate(x, r.drive);
    }
    if (r.reverb > 0)
        out = WithReverb(std::move(out), rate, r.reverb, r.roomSize, 0.5, 0.0);
    FadeEdges(out, 0, static_cast<size_t>(0.04 * rate));
    RemoveOffset(out, rate);
    return {ToSample(name, std::move(out), 0, 0), -1, r.note};
}

// Sums six square waves, mixes in noise and filters the result; a bell of four sines is added past
// the filters with its own decay.
Instrument MakeMetal(const std::string& name, const MetalRecipe& r) {
    const double rate = NoteRate(r.note);
    Rng rng(r.seed);
    constexpr std::array<double, 6> partials = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    constexpr std::array<double, 4> bellPartials = {1.0, 2.76, 5.40, 8.93};
    const size_t count = static_cast<size_t>(r.seconds * rate);
    Signal out(count);
    Svf band, high;
    band.Set(std::min(r.tone, rate * 0.42), 1.2, rate);
    high.Set(std::min(r.tone * 0.6, rate * 0.4), 0.7, rate);
    std::array<double, 6> phases{};
    for (double& p : phases)
        p = rng.Unit();
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        double metal = 0;
        for (size_t i = 0; i < partials.size(); ++i) {
            // A square wave read straight from the phase: high in the first half of the cycle, low
            // in the second.
            metal += phases[i] < 0.5 ? 1.0 : -1.0;
            // The table's frequencies are doubled here, so at pitch 1 the lowest partial runs at
            // 410.6 Hz.
            phases[i] += partials[i] * 2.0 * r.pitch / rate;
            phases[i] -= std::floor(phases[i]);
        }
        const double x = metal / 6.0 * (1.0 - r.noiseMix) + rng.Noise() * r.noiseMix;
        const double shaped = high.Step(band.Step(x).band).high;
        const double env =
            std::min(1.0, t / std::max(r.attack, 1e-4)) * std::exp(-t * Rate60(r.decay));
        double bell = 0;
        // Higher bell partials are weaker and shorter: the first has level 1 and 1.2 times the
        // decay, the fourth a quarter of the level and 0.6 times the decay.
        if (r.bell > 0)
            for (size_t i = 0; i < bellPartials.size(); ++i)
                bell += Sin(620 * r.pitch * bellPartials[i] * t) / (1 + i) *
                        std::exp(-t * Rate60(r.decay * (1.2 - 0.2 * i)));
        out[n] = shaped * env * 2.5 + r.bell * bell * std::min(1.0, t / 0.0005);
    }
    if (r.reverse) {
        // Reversal puts the strike at the end, where ToSample's short fade closes it; the fade-in
        // covers the point where the tail was cut.
        std::reverse(out.begin(), out.end());
        FadeEdges(out, static_cast<size_t>(0.05 * rate), 0);
    }
    return {ToSample(name, std::move(out), 0, 0), -1, r.note};
}

// Two sine modes share one falling pitch bend, and the second dies in 0.6 of the decay. A single
// filtered noise serves both the 2 ms click and the longer noise.
Instrument MakePerc(const std::string& name, const PercRecipe& r) {
    const double rate = NoteRate(r.note);
    Rng rng(r.seed);
    const size_t count = static_cast<size_t>(r.seconds * rate);
    Signal out(count);
    Svf clickFilter;
    clickFilter.Set(r.noiseHz, 0.9, rate);
    double p1 = 0, p2 = 0;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / rate;
        const double bend = std::pow(2.0, r.bend * std::exp(-t / r.bendSeconds) / 12.0);
        const double env = std::exp(-t * Rate60(r.decay));
        double v = Sin(p1) * env;
        if (r.partial2Level > 0)
            v += r.partial2Level * Sin(p2) * std::exp(-t * Rate60(r.decay * 0.6));
        p1 += r.hz * bend / rate;
        p2 += r.hz * r.partial2 * bend / rate;
        const double noise = clickFilter.Step(rng.Noise()).band;
        v += r.click * noise * std::exp(-t / 0.002) +
             r.noise * noise * std::exp(-t * Rate60(r.decay * 0.5));
        // A ramp of 0.3 ms, about five samples at C-3, softens the start without dulling the
        // strike.
        out[n] = v * std::min(1.0, t / 0.0003);
    }
    RemoveOffset(out, rate);
    return {ToSample(name, std::move(out), 0, 0), -1, r.note};
}

// Filters noise and shapes it with a linear rise over `attack`, followed by a 60 dB fall over
// `decay`. The centre frequency is capped at 0.42 of the rate, so a low `note` also limits how
// bright the sound can be.
Instrument MakeShaker(const std::string& name, double hz, double attack, double decay,
                      double seconds, int note, uint64_t seed) {
    const double rate = NoteRate(note);
    Rng rng(seed);
    Svf filter;
    filter.Set(std::min(hz, rate * 0.42), 1.4, rate);
    Signal out(static_cast<size_t>(seconds * rate));
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = n / rate;
        const double env =
            std::min(1.0, t / attack) * std::exp(-std::max(0.0, t - attack) * Rate60(decay));
        out[n] = filter.Step(rng.Noise()).band * env;
    }
    return {ToSample(name, std::move(out), 0, 0), -1, note};
}

} // namespace content::sound
