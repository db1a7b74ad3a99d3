// What a listener measures of the sound, in one place for the generator (which sets the voices'
// levels by it), the review, tacvoc and the tests: the loudness of EBU R128 (K-weighted mean
// square over 400 ms, in LUFS), the output the demo makes of a card's samples, the pitch of a
// voice, and the form of a piece as its seconds resemble each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content::sound {

// Power spectra of fixed-size blocks (n a power of two): an in-place radix-2 FFT on separate
// real and imaginary arrays, with its twiddle factors computed once.
class Spectrum {
public:
    explicit Spectrum(size_t n);
    // |X[k]|^2 for k < n / 2, added into `power`, of the real block `x`.
    void AddPower(const double* x, std::vector<double>& power);

private:
    size_t n_;
    std::vector<double> re_, im_, cos_, sin_;
};

// EBU R128 momentary loudness of a signal of `channels` interleaved channels at `rate`: every
// channel through the K-weighting of ITU-R BS.1770 (a shelf of +4 dB above about 1.7 kHz and a
// high-pass at 38 Hz), the mean squares over 400 ms summed over the channels, -0.691 +
// 10 log10 of the sum. Value k covers the 400 ms from k * 100 ms; a signal shorter than 400 ms
// gives one value over what there is. Silence gives kSilentLufs.
constexpr double kSilentLufs = -120.0;
std::vector<double> MomentaryLoudness(const std::vector<double>& interleaved, int channels,
                                      double rate);

// The loudest momentary value of a series, and the median of values [from, to).
double MaxLoudness(const std::vector<double>& momentary);
double MedianLoudness(const std::vector<double>& momentary, size_t from = 0, size_t to = SIZE_MAX);

// The demo's output of mono samples (-1..1) that a card plays at `rate`: the mixer reads them
// at 44100 Hz with linear interpolation and puts them into both channels at three quarters, as
// music and voice share the output. This is what the viewer hears of a voice or of the music
// alone, as interleaved stereo at kOutputRate.
constexpr int kOutputRate = 44100;
std::vector<double> AsDemoOutput(const std::vector<double>& mono, double rate);

// The loudest momentary loudness of mono samples as the demo outputs them.
double PlayedLoudness(const std::vector<double>& mono, double rate);

// The pitch of a voice every 10 ms (0 where it is unvoiced or too quiet), by the YIN method:
// the cumulative mean normalised difference of 30 ms frames, its deepest dip between 60 and
// 500 Hz if below 0.4 (or a dip nearly as deep at a half, a third or a quarter of that lag,
// the period of which the deepest is a multiple), refined by a parabola. Frames more than
// 30 dB below the loudest are unvoiced.
constexpr double kPitchHop = 0.01;
std::vector<double> PitchTrack(const std::vector<double>& mono, double rate);

// The intonation of a pitch track, in semitones: its voiced frames within nine semitones of
// their median (a frame further off is a wrong pick of the method, a partial or an echo's
// subharmonic), smoothed over five frames; how far it rises from its first frame to its
// highest, how far it falls from its highest to its last, and its range from the 5th to the
// 95th percentile. All zero with fewer than five voiced frames.
struct Intonation {
    double rise = 0, fall = 0, range = 0;
};
Intonation PitchContour(const std::vector<double>& track);

// The form of a piece heard second by second: each 1 s window as its chroma, the magnitude of
// its spectrum from 60 Hz to 2 kHz summed into the twelve pitch classes, so that two windows
// are alike when they sound the same notes and chords.
struct Form {
    std::vector<std::vector<double>> windows; // twelve values a second
    // The cosine similarity of windows a and b (1 alike).
    double Alike(size_t a, size_t b) const;
    // The mean similarity of every window with the one `lag` seconds later.
    double AlikeAtLag(size_t lag) const;
    // The lag between `fromSeconds` and `toSeconds` at which the piece is most alike: the
    // length of the figure it repeats most.
    size_t FigureLag(size_t fromSeconds, size_t toSeconds) const;
    // The share of windows at least `alike` to the one `lag` seconds later.
    double ShareAlikeAtLag(size_t lag, double alike = 0.8) const;
};
Form MeasureForm(const std::vector<double>& mono, double rate);

} // namespace content::sound
