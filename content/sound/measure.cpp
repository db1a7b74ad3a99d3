/*
 * Measures sound in three independent ways: loudness, pitch and form. For loudness, each channel
 * runs through two filters whose squared output is kept as a running sum, so a 400 ms window costs
 * one subtraction; PlayedLoudness first converts mono to the demo's stereo output. For pitch,
 * PitchTrack gives one frequency per frame with 0 for unvoiced, and PitchContour reduces such a
 * track to three figures. For form, MeasureForm folds FFT power into one chroma per second, which
 * the Form methods compare at a lag. Inputs too short to measure give silence, zeros or an empty
 * result.
 */
#include "content/sound/measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace content::sound {
namespace {

// A biquad in direct form I.
struct Biquad {
    // Coefficients are already divided by a0, and Step subtracts the a terms, so they keep the
    // sign they have in the denominator.
    double b0, b1, b2, a1, a2;
    // The last two inputs and outputs. They start at zero, as if silence came before the signal,
    // and belong to one channel's stream.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would put the new sample into both places.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at `rate`: BS.1770's shelf and high-pass, designed from
// their analogue prototypes by the bilinear transform (at 48 kHz they are the standard's
// coefficients).
std::array<Biquad, 2> KWeighting(double rate) {
    double f0 = 1681.974450955533, q = 0.7071752369554196;
    const double gainDb = 3.999843853973347;
    double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                       (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                       (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(std::numbers::pi * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    // The numerator stays 1, -2, 1 as in the standard and is not divided by a0 as the shelf's is.
    // Dividing would lower every reading by about 0.04 dB at 48 kHz.
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

// Takes a copy because it sorts. The index is p * n rounded down, without interpolation: the
// median of 5 values is the third, of 4 values the upper of the middle two. The clamp keeps p = 1
// on the last value.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

} // namespace

Spectrum::Spectrum(size_t n) : n_(n), re_(n), im_(n), cos_(n / 2), sin_(n / 2) {
    for (size_t k = 0; k < n / 2; ++k) {
        cos_[k] = std::cos(2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
        // The minus sign makes the table e^(-i 2 pi k / n), the forward transform.
        sin_[k] = -std::sin(2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    }
}

// Overwrites re_ and im_ as scratch, so one Spectrum cannot serve two threads at once. `x` needs n
// values and `power` at least n / 2; the caller clears `power` to start a new sum.
void Spectrum::AddPower(const double* x, std::vector<double>& power) {
    for (size_t i = 0, j = 0; i < n_; ++i) {
        re_[j] = x[i];
        im_[j] = 0;
        // Counts j upwards with its bits reversed, carrying from the top bit down: for n = 8, j
        // runs 0, 4, 2, 6, 1, 5, 3, 7. Each input lands directly in its shuffled place, so no swap
        // pass is needed.
        size_t bit = n_ >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
    }
    for (size_t len = 2; len <= n_; len <<= 1) {
        // One table serves every stage: a butterfly of length len uses each (n / len)-th twiddle.
        const size_t half = len / 2, stride = n_ / len;
        for (size_t i = 0; i < n_; i += len)
            for (size_t k = 0; k < half; ++k) {
                const double wr = cos_[k * stride], wi = sin_[k * stride];
                const size_t a = i + k, b = a + half;
                const double vr = re_[b] * wr - im_[b] * wi, vi = re_[b] * wi + im_[b] * wr;
                // The b half is written first because it needs the old value of a.
                re_[b] = re_[a] - vr;
                im_[b] = im_[a] - vi;
                re_[a] += vr;
                im_[a] += vi;
            }
    }
    for (size_t k = 0; k < n_ / 2; ++k)
        power[k] += re_[k] * re_[k] + im_[k] * im_[k];
}

std::vector<double> MomentaryLoudness(const std::vector<double>& interleaved, int channels,
                                      double rate) {
    const size_t ch = static_cast<size_t>(channels);
    const size_t frames = interleaved.size() / ch;
    // The K-weighted square of every frame, summed over the channels, as a running sum.
    std::vector<double> sum(frames + 1, 0.0);
    // Each channel gets its own copy of both filters, as their state must not mix between
    // channels.
    std::vector<std::array<Biquad, 2>> filters(ch, KWeighting(rate));
    for (size_t i = 0; i < frames; ++i) {
        double s = 0;
        for (size_t c = 0; c < ch; ++c) {
            const double y = filters[c][1].Step(filters[c][0].Step(interleaved[i * ch + c]));
            s += y * y;
        }
        sum[i + 1] = sum[i] + s;
    }
    const size_t window = static_cast<size_t>(std::lround(0.4 * rate));
    const size_t hop = static_cast<size_t>(std::lround(0.1 * rate));
    std::vector<double> out;
    // The first window is taken even when incomplete, so the result has at least one value. Later
    // windows must fit whole: one second at 44100 Hz gives 7 values, from 0 to 600 ms.
    for (size_t from = 0; from == 0 || from + window <= frames; from += hop) {
        const size_t to = std::min(frames, from + window);
        // Divides by frames, not by frames times channels, so the same signal in two channels
        // reads 3 dB above one.
        const double ms = to > from ? (sum[to] - sum[from]) / static_cast<double>(to - from) : 0;
        out.push_back(ms > 1e-12 ? -0.691 + 10 * std::log10(ms) : kSilentLufs);
        if (to == frames)
            break;
    }
    return out;
}

double MaxLoudness(const std::vector<double>& momentary) {
    return momentary.empty() ? kSilentLufs : *std::max_element(momentary.begin(), momentary.end());
}

double MedianLoudness(const std::vector<double>& momentary, size_t from, size_t to) {
    // Clamping also makes the default `to` mean the end of the series. An empty range counts as
    // silence.
    to = std::min(to, momentary.size());
    if (from >= to)
        return kSilentLufs;
    return Percentile(std::vector<double>(momentary.begin() + static_cast<std::ptrdiff_t>(from),
                                          momentary.begin() + static_cast<std::ptrdiff_t>(to)),
                      0.5);
}

std::vector<double> AsDemoOutput(const std::vector<double>& mono, double rate) {
    if (mono.empty())
        return {};
    const size_t frames =
        static_cast<size_t>(static_cast<double>(mono.size()) * kOutputRate / rate);
    std::vector<double> out(frames * 2);
    const double step = rate / kOutputRate;
    for (size_t i = 0; i < frames; ++i) {
        const double pos = static_cast<double>(i) * step;
        // At a rate of 11025 the step is 0.25, so output frame 5 reads position 1.25: three
        // quarters of sample 1 and one quarter of sample 2. Past the last sample both indices
        // clamp to it and its value is held.
        const size_t a = std::min(mono.size() - 1, static_cast<size_t>(pos));
        const size_t b = std::min(mono.size() - 1, a + 1);
        const double f = pos - static_cast<double>(a);
        const double v = 0.75 * (mono[a] + (mono[b] - mono[a]) * f);
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

double PlayedLoudness(const std::vector<double>& mono, double rate) {
    return MaxLoudness(MomentaryLoudness(AsDemoOutput(mono, rate), 2, kOutputRate));
}

std::vector<double> PitchTrack(const std::vector<double>& mono, double rate) {
    const size_t frame = static_cast<size_t>(0.03 * rate);
    const size_t hop = static_cast<size_t>(kPitchHop * rate);
    // Lags are periods in samples: at 11025 Hz, 183 for 60 Hz and 22 for 500 Hz.
    const size_t maxLag = static_cast<size_t>(rate / 60.0),
                 minLag = static_cast<size_t>(rate / 500.0);
    std::vector<double> track;
    if (mono.size() < frame + maxLag + 2)
        return track;
    std::vector<double> energy;
    // A frame is compared with itself up to maxLag + 1 samples later, so that much signal must
    // follow it. The extra lag gives the parabola a right-hand neighbour.
    for (size_t s = 0; s + frame + maxLag + 2 <= mono.size(); s += hop) {
        double e = 0;
        for (size_t j = 0; j < frame; ++j)
            e += mono[s + j] * mono[s + j];
        energy.push_back(e);
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<double> d(maxLag + 2), cm(maxLag + 2);
    for (size_t f = 0; f < energy.size(); ++f) {
        const size_t s = f * hop;
        if (energy[f] < loudest * 1e-3) {
            track.push_back(0);
            continue;
        }
        double running = 0;
        cm[0] = 1;
        // Starts at lag 1, below the candidate range, because each value is divided by the mean
        // difference of all lags up to its own.
        for (size_t tau = 1; tau <= maxLag + 1; ++tau) {
            double diff = 0;
            for (size_t j = 0; j < frame; ++j) {
                const double x = mono[s + j] - mono[s + j + tau];
                diff += x * x;
            }
            d[tau] = diff;
            running += diff;
            // In pure silence every difference is zero; the value 1 then keeps the frame above the
            // 0.4 limit and so unvoiced.
            cm[tau] = running > 0 ? diff * static_cast<double>(tau) / running : 1;
        }
        // The deepest dip of the lag range; a dip at a half, a third or a quarter of its lag
        // nearly as deep is the period itself and the deepest one a multiple of it.
        size_t best = std::max<size_t>(2, minLag);
        for (size_t tau = best; tau < maxLag; ++tau)
            if (cm[tau] < cm[best])
                best = tau;
        double hz = 0;
        if (cm[best] < 0.4) {
            size_t period = best;
            for (size_t k = 2; k <= 4; ++k) {
                // The lag divided by k, to the nearest sample, then searched two samples either
                // way. With a true period of 55 and the deepest dip at 165, k = 3 gives 55 and
                // replaces 165. A later k that also qualifies wins, so the shortest period is
                // kept.
                const size_t near = (best + k / 2) / k;
                size_t dip = near;
                for (size_t tau = near > 2 ? near - 2 : 1; tau <= near + 2; ++tau)
                    if (cm[tau] < cm[dip])
                        dip = tau;
                if (dip >= minLag && cm[dip] < cm[best] + 0.1)
                    period = dip;
            }
            const double a = cm[period - 1], b = cm[period], c = cm[period + 1];
            const double den = a - 2 * b + c;
            // The parabola's lowest point lies off the middle by this fraction. Values 0.3, 0.1,
            // 0.2 give 0.5 * 0.1 / 0.3 = 0.17, towards the lower neighbour.
            hz = rate / (static_cast<double>(period) + (den != 0 ? 0.5 * (a - c) / den : 0));
        }
        track.push_back(hz);
    }
    return track;
}

Intonation PitchContour(const std::vector<double>& track) {
    std::vector<double> voiced;
    for (const double hz : track)
        if (hz > 0)
            voiced.push_back(hz);
    if (voiced.size() < 5)
        return {};
    const double median = Percentile(voiced, 0.5);
    // 0.75 of an octave is nine semitones. This can leave too few frames, hence the second count
    // below.
    std::erase_if(voiced, [median](double hz) { return std::abs(std::log2(hz / median)) > 0.75; });
    if (voiced.size() < 5)
        return {};
    std::vector<double> st; // semitones above the median, smoothed
    for (size_t i = 0; i < voiced.size(); ++i) {
        std::vector<double> around;
        // Unvoiced frames are already gone, so the five neighbours may span a pause. At the ends
        // the window shrinks to three or four.
        for (size_t j = i >= 2 ? i - 2 : 0; j <= std::min(voiced.size() - 1, i + 2); ++j)
            around.push_back(voiced[j]);
        st.push_back(12 * std::log2(Percentile(around, 0.5) / median));
    }
    const double top = *std::max_element(st.begin(), st.end());
    // Rise and fall use the smoothed curve, the range the unsmoothed frequencies.
    return {top - st.front(), top - st.back(),
            12 * std::log2(Percentile(voiced, 0.95) / Percentile(voiced, 0.05))};
}

double Form::Alike(size_t a, size_t b) const {
    const auto& x = windows[a];
    const auto& y = windows[b];
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
    }
    // Chroma values are not negative, so the result lies between 0 and 1. A silent window scores 0
    // even against itself.
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

double Form::AlikeAtLag(size_t lag) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + lag < windows.size(); ++i, ++n)
        sum += Alike(i, i + lag);
    return n ? sum / static_cast<double>(n) : 0;
}

size_t Form::FigureLag(size_t fromSeconds, size_t toSeconds) const {
    size_t best = fromSeconds;
    // Only a strictly better lag replaces the best, so a tie keeps the shorter one. Start at 1 or
    // more: lag 0 compares each window with itself.
    for (size_t lag = fromSeconds; lag <= toSeconds; ++lag)
        if (AlikeAtLag(lag) > AlikeAtLag(best))
            best = lag;
    return best;
}

double Form::ShareAlikeAtLag(size_t lag, double alike) const {
    size_t n = 0, alikeCount = 0;
    for (size_t i = 0; i + lag < windows.size(); ++i, ++n)
        alikeCount += Alike(i, i + lag) >= alike;
    return n ? static_cast<double>(alikeCount) / static_cast<double>(n) : 0;
}

Form MeasureForm(const std::vector<double>& mono, double rate) {
    constexpr size_t kFft = 4096;
    const size_t second = static_cast<size_t>(rate);
    std::vector<double> window(kFft), block(kFft), power(kFft / 2);
    for (size_t i = 0; i < kFft; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFft);
    // The pitch class of every bin from 60 Hz to 2 kHz, where the notes' fundamentals and
    // first partials lie.
    std::vector<int> pitchClass(kFft / 2, -1);
    // Bin 0 is skipped, as its logarithm does not exist. Class 0 is A: 262 Hz is 9 semitones below
    // 440, and -9 becomes 3. Adding 12 before the second remainder keeps the index from going
    // negative.
    for (size_t k = 1; k < kFft / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / kFft;
        if (hz >= 60 && hz <= 2000)
            pitchClass[k] =
                static_cast<int>(((std::lround(12 * std::log2(hz / 440.0)) % 12) + 12) % 12);
    }
    Spectrum spectrum(kFft);
    Form form;
    for (size_t start = 0; start + second <= mono.size(); start += second) {
        std::fill(power.begin(), power.end(), 0.0);
        // Blocks overlap by half and may reach half a block into the next second, so the Hann
        // window does not fade out the border. The last second may get fewer blocks, which matters
        // little since the cosine ignores scale.
        for (size_t at = start; at + kFft <= std::min(mono.size(), start + second + kFft / 2);
             at += kFft / 2) {
            for (size_t i = 0; i < kFft; ++i)
                block[i] = mono[at + i] * window[i];
            spectrum.AddPower(block.data(), power);
        }
        std::vector<double> chroma(12, 0.0);
        for (size_t k = 1; k < kFft / 2; ++k)
            if (pitchClass[k] >= 0)
                chroma[static_cast<size_t>(pitchClass[k])] += std::sqrt(power[k]);
        form.windows.push_back(std::move(chroma));
    }
    return form;
}

} // namespace content::sound
