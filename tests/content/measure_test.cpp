// What the generator, the review and the tests measure the sound by: EBU R128 loudness against
// the reference levels of its test signals, the demo's output of a card's samples, the pitch
// of a glide, the figure of a piece that repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "content/sound/measure.h"

namespace {

using namespace content::sound;

std::vector<double> Sine(double hz, double dbfs, double seconds, double rate, int channels) {
    std::vector<double> out;
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    for (size_t i = 0; i < static_cast<size_t>(seconds * rate); ++i)
        out.insert(out.end(), static_cast<size_t>(channels),
                   amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return out;
}

// EBU Tech 3341's level checks: a 1 kHz sine in both channels reads its level in dBFS as LUFS,
// at any rate the K-weighting is designed for; one channel alone reads 3 LU less; the
// high-pass of the K-weighting takes a 30 Hz tone well down; silence is the floor.
TEST(Loudness, ReadsTheReferenceLevelsOfEbuR128) {
    const struct {
        double hz, dbfs, rate;
        int channels;
        double lufs, tolerance;
    } cases[] = {
        {1000, -23, 48000, 2, -23.0, 0.1}, {1000, -33, 44100, 2, -33.0, 0.1},
        {1000, -23, 10989, 2, -23.0, 0.2}, {1000, -20, 48000, 1, -23.0, 0.1},
        {30, -20, 48000, 2, -30.5, 2.0},
    };
    for (const auto& c : cases) {
        const auto m =
            MomentaryLoudness(Sine(c.hz, c.dbfs, 2.0, c.rate, c.channels), c.channels, c.rate);
        ASSERT_GE(m.size(), 16u) << "a value every 100 ms of 400 ms windows";
        EXPECT_NEAR(MedianLoudness(m), c.lufs, c.tolerance) << c.hz << " Hz at " << c.rate;
    }
    EXPECT_EQ(MaxLoudness(MomentaryLoudness(std::vector<double>(8000, 0.0), 1, 8000)), kSilentLufs);
}

// The card's samples as the demo outputs them: both channels at three quarters, read at
// 44100 Hz between the samples by linear interpolation.
TEST(Loudness, TheDemosOutputIsTheCardsSamplesInterpolatedAtThreeQuarters) {
    const std::vector<double> out = AsDemoOutput({0.0, 1.0, -1.0}, 11025);
    ASSERT_EQ(out.size(), 24u); // 3 samples at 11025 Hz are 12 frames at 44100
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[2], 0.75 * 0.25); // frame 1: a quarter of the way to the second sample
    EXPECT_DOUBLE_EQ(out[8], 0.75);        // frame 4: the second sample, left and right
    EXPECT_DOUBLE_EQ(out[9], 0.75);
    EXPECT_DOUBLE_EQ(out[12], 0.0);   // frame 6: half way from 1 to -1
    EXPECT_DOUBLE_EQ(out[22], -0.75); // frame 11: past the last sample, it holds
}

// A voice gliding up an octave and back down a fifth: the track follows it, and its contour
// says so.
TEST(Pitch, FollowsAGlideAndMeasuresItsRiseFallAndRange) {
    constexpr double kRate = 11025;
    std::vector<double> glide;
    double phase = 0;
    for (size_t i = 0; i < static_cast<size_t>(1.2 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double semitones = t < 0.6 ? 12 * t / 0.6 : 12 - 7 * (t - 0.6) / 0.6;
        phase += 100 * std::exp2(semitones / 12) / kRate;
        // A buzz of a few partials, as a voice is.
        glide.push_back(0.5 * std::sin(2 * std::numbers::pi * phase) +
                        0.3 * std::sin(4 * std::numbers::pi * phase) +
                        0.2 * std::sin(6 * std::numbers::pi * phase));
    }
    const std::vector<double> track = PitchTrack(glide, kRate);
    ASSERT_GT(track.size(), 100u);
    EXPECT_NEAR(track[10], 100 * std::exp2(12 * 0.115 / 0.6 / 12), 3);
    const Intonation i = PitchContour(track);
    EXPECT_NEAR(i.rise, 11.5, 1.0);
    EXPECT_NEAR(i.fall, 6.5, 1.0);
    EXPECT_NEAR(i.range, 10.8, 1.5);
    EXPECT_EQ(PitchContour(std::vector<double>(50, 0.0)).range, 0.0) << "nothing voiced";
}

// Chords that go round every 8 s are alike at that lag and not at others.
TEST(Form, FindsTheFigureAPieceRepeats) {
    constexpr double kRate = 8000;
    std::vector<double> piece;
    const double chords[4][3] = {
        {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
    for (size_t i = 0; i < static_cast<size_t>(48 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto& chord = chords[static_cast<size_t>(t / 2) % 4];
        double v = 0;
        for (const double hz : chord)
            v += std::sin(2 * std::numbers::pi * hz * t) / 3;
        piece.push_back(v);
    }
    const Form form = MeasureForm(piece, kRate);
    ASSERT_EQ(form.windows.size(), 48u);
    EXPECT_EQ(form.FigureLag(3, 20), 8u);
    EXPECT_GT(form.ShareAlikeAtLag(8), 0.9);
    EXPECT_LT(form.ShareAlikeAtLag(4), 0.5);
}

} // namespace
