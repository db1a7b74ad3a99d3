/*
 * Turns rendered modules and voices into files that can be heard and looked at. WriteModuleReview
 * renders one module twice through RenderAsKit: at full volume for the WAV, the spectrogram and
 * the form picture, then with the part's volume ramp for the opening it returns. The caller
 * gathers those openings in the order of the modules and hands both to WriteModuleSheet, which
 * pairs them by index. WriteVoiceSheet stands apart and measures the voices itself. The pictures
 * are drawn on an Image in plain pixel coordinates and saved by WriteReviewPng, and nothing is
 * kept between calls except the files.
 */
#include "content/sound/review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>

#include "content/common/lettering.h"
#include "content/sound/measure.h"
#include "content/sound/render.h"
#include "content/sound/voc_writer.h"
#include "content/sound/voices.h"

namespace content::sound {
namespace {

// Turns ramp frames into seconds for the marks and labels. It has to stay the inverse of
// kFrameSeconds in render.cpp, which paces the rendered ramp, or the cyan line would drift away
// from the place where the ramp is heard to end.
constexpr double kFrameRate = 70.086;
// An absolute path, so the labels depend on this font being installed at exactly this place.
constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A canvas of 0xRRGGBB pixels stored row by row from the top. Drawing outside it is dropped
// without an error, so callers may place marks and text partly or wholly beyond the edges.
struct Image {
    int width, height;
    std::vector<uint32_t> px;
    Image(int w, int h, uint32_t fill)
        : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            px[static_cast<size_t>(y) * width + x] = c;
    }
    // Both ends are included, and y0 must not be greater than y1 or nothing is drawn. The dash
    // pattern follows the image's own coordinates, not the start of the line: with a dash of 4,
    // rows 0 to 3 are drawn and 4 to 7 left out, so dashed lines side by side stay in step.
    void VLine(int x, int y0, int y1, uint32_t c, int dash = 0) {
        for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
            if (dash == 0 || (y / dash) % 2 == 0)
                Set(x, y, c);
    }
    void HLine(int x0, int x1, int y, uint32_t c, int dash = 0) {
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
            if (dash == 0 || (x / dash) % 2 == 0)
                Set(x, y, c);
    }
    // Text with its ink's top-left corner at (x, y), blended by coverage.
    void Text(int x, int y, const std::string& text, uint32_t c, int size = 11) {
        const Mask m = RenderText(text, {kLabelFont, size});
        for (int my = 0; my < m.height; ++my)
            for (int mx = 0; mx < m.width; ++mx) {
                const int a = m.At(mx, my);
                const int px0 = x + mx, py0 = y + my;
                // The bounds are tested here because the blend below reads and writes px directly
                // instead of going through Set.
                if (a == 0 || px0 < 0 || py0 < 0 || px0 >= width || py0 >= height)
                    continue;
                uint32_t& dst = px[static_cast<size_t>(py0) * width + px0];
                uint32_t out = 0;
                // Blends blue, green and red in turn, each as a weighted mean in whole numbers. A
                // coverage of 255 gives exactly the text colour, and lower values let the
                // background through, so edges stay smooth on any strip.
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int s = (c >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
                    out |= static_cast<uint32_t>((s * a + d * (255 - a)) / 255) << shift;
                }
                dst = out;
            }
    }
};

void WriteFile(const Context& ctx, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(ctx.review / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // One test after the write also catches a file that could not be opened, since such a stream
    // stays in its failed state and the write does nothing.
    if (!out)
        throw std::runtime_error("cannot write review " + name);
}

// From a minute up the fraction is cut off, not rounded: 522.7 becomes "8:42". Below a minute one
// decimal is kept, so 7.25 s and 7.9 s can still be told apart.
std::string Seconds(double s) {
    char text[32];
    if (s >= 60)
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s) / 60,
                      static_cast<int>(s) % 60);
    else
        std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// A colour for a level 0 (quiet) .. 1 (full scale): black, blue, purple, red, orange, white.
uint32_t Heat(double t) {
    // Each stop is a level followed by its red, green and blue. The levels must rise strictly,
    // because the search below relies on their order and the blend divides by the distance between
    // neighbours.
    constexpr std::array<std::array<double, 4>, 6> stops = {{{0.0, 0, 0, 0},
                                                             {0.25, 20, 0, 90},
                                                             {0.5, 150, 0, 140},
                                                             {0.7, 230, 60, 30},
                                                             {0.85, 255, 180, 0},
                                                             {1.0, 255, 255, 220}}};
    t = std::clamp(t, 0.0, 1.0);
    size_t i = 1;
    // Stops at the last pair at the latest, so i is always a valid upper stop. For t = 0.6 it ends
    // at the 0.7 stop; f is then 0.5 and the colour lies half way between (150, 0, 140) and (230,
    // 60, 30), at (190, 30, 85).
    while (i + 1 < stops.size() && t > stops[i][0])
        ++i;
    const auto& a = stops[i - 1];
    const auto& b = stops[i];
    const double f = (t - a[0]) / (b[0] - a[0]);
    uint32_t c = 0;
    for (int k = 1; k <= 3; ++k)
        c = c << 8 | static_cast<uint32_t>(std::lround(a[k] + (b[k] - a[k]) * f));
    return c;
}

// A time ruler along row y for `seconds` over `width` pixels from x0.
void Ruler(Image& img, int x0, int width, int y, double seconds) {
    // Ticks and labels thin out as the time grows, and every label step is a multiple of its tick
    // step, so that each label falls on a tick. A 20 s sheet gets a tick each second and a label
    // every 5; a song of 522 s gets them every 30 and 60.
    const double tick = seconds > 240 ? 30 : seconds > 60 ? 10 : seconds > 20 ? 5 : 1;
    const double label = seconds > 240 ? 60 : seconds > 60 ? 30 : seconds > 20 ? 10 : 5;
    // The small margin keeps the final tick when the length is a whole number of ticks.
    for (double t = 0; t <= seconds + 1e-9; t += tick) {
        const int x = x0 + static_cast<int>(std::lround(t / seconds * (width - 1)));
        const bool major = std::fmod(t + 1e-9, label) < 1e-6;
        img.VLine(x, y, y + (major ? 5 : 2), 0xA0A0A0);
        if (major) {
            // The last label ends at its tick instead of running off the edge.
            const std::string text = Seconds(t);
            // Measured at size 9, the size it is drawn with, so that the choice of side below is
            // right.
            const int w = RenderText(text, {kLabelFont, 9}).width;
            img.Text(x + 2 + w < x0 + width ? x + 2 : x - 2 - w, y + 4, text, 0xA0A0A0, 9);
        }
    }
}

void WriteSpectrogram(const Context& ctx, const NamedModule& m, const std::vector<int8_t>& pcm,
                      double songSeconds) {
    // Every frequency bin gets one pixel row, so the height of the plot follows from kFft.
    constexpr int kFft = 512, kBins = kFft / 2, kWidth = 900, kTop = 18, kRuler = 20;
    Image img(kWidth, kTop + kBins + kRuler, 0x000000);
    std::vector<double> window(kFft);
    for (int i = 0; i < kFft; ++i)
        window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFft);
    // Leaves out the seconds rendered past the loop, so the picture covers exactly one pass and
    // shares its time scale with the ruler.
    const size_t song = std::min(pcm.size(), static_cast<size_t>(songSeconds * m.mixRate));
    const size_t hop = kFft / 2;
    // Counts only windows that lie wholly inside the pass, overlapping by half: 600000 samples
    // give 2342. A pass shorter than one window gives 0 and the plot stays black, still with its
    // caption and ruler.
    const size_t frames = song >= kFft ? (song - kFft) / hop + 1 : 0;
    Spectrum spectrum(kFft);
    std::vector<double> block(kFft);
    std::vector<double> column(kBins);
    constexpr int kSteps = 25; // 3 dB each, from -72 dB (black, the 8-bit floor) to 0 dB
    std::array<uint32_t, kSteps> colours{};
    for (int i = 0; i < kSteps; ++i)
        colours[static_cast<size_t>(i)] = Heat(i / (kSteps - 1.0));
    // Each column averages up to two windows spread over its stretch of time.
    constexpr size_t kPerColumn = 2;
    for (int x = 0; x < kWidth && frames > 0; ++x) {
        const size_t first = static_cast<size_t>(x) * frames / kWidth;
        // At least one window per column: when a short song has fewer windows than the picture has
        // columns, neighbouring columns show the same one.
        const size_t end = std::max(first + 1, (static_cast<size_t>(x) + 1) * frames / kWidth);
        // The division rounds down, so an odd stretch can take three windows: 5 of them give a
        // step of 2 and the windows 0, 2 and 4. The sum is therefore divided by count, not by
        // kPerColumn.
        const size_t step = std::max<size_t>(1, (end - first) / kPerColumn);
        std::fill(column.begin(), column.end(), 0.0);
        size_t count = 0;
        for (size_t frame = first; frame < end && frame < frames; frame += step, ++count) {
            for (size_t i = 0; i < kFft; ++i)
                block[i] = pcm[frame * hop + i] / 128.0 * window[i];
            spectrum.AddPower(block.data(), column);
        }
        for (int k = 0; k < kBins && count > 0; ++k) {
            // A full-scale sine gives |X| = N / 4 through the Hann window: 0 dB.
            const double power = column[static_cast<size_t>(k)] / count / (kFft * kFft / 16.0);
            // The added 1e-12 keeps the logarithm finite for digital silence, which comes out at
            // -120 dB and is clamped to black.
            const double db = 10 * std::log10(power + 1e-12);
            // For example -30 dB gives (72 - 30) / 3 = step 14 of 24. Bin 0 goes to the bottom
            // row, so pitch rises upwards.
            const int step = std::clamp(static_cast<int>((db + 72) / 3), 0, kSteps - 1);
            img.Set(x, kTop + kBins - 1 - k, colours[static_cast<size_t>(step)]);
        }
    }
    const auto at = [&](double s) {
        return static_cast<int>(std::lround(s / songSeconds * (kWidth - 1)));
    };
    if (m.rampFrames > 0)
        img.VLine(at(m.rampFrames / kFrameRate), kTop, kTop + kBins, 0x40C0FF, 4);
    // A part that outlasts one pass has no column for its end; the caption still gives its length.
    if (m.heardSeconds < songSeconds)
        img.VLine(at(m.heardSeconds), kTop, kTop + kBins, 0xFF4040, 4);
    img.Text(4, 3,
             m.file + " as " + m.part + " plays it: " + std::to_string(m.mixRate) + " Hz, 0 to " +
                 std::to_string(m.mixRate / 2) + " Hz, one pass of " + Seconds(songSeconds) +
                 "; red: the part ends (" + Seconds(m.heardSeconds) + ")",
             0xE0E0E0);
    Ruler(img, 0, kWidth, kTop + kBins + 1, songSeconds);
    WriteReviewPng(ctx, m.file + ".spectrogram.png", img.px, img.width, img.height);
}

// The form of a pass: how alike every second is to every other (the chroma of 1 s windows,
// measure.h), one pixel a second, white where two seconds sound the same notes; sections show
// as blocks, a figure that repeats as lines parallel to the diagonal.
void WriteForm(const Context& ctx, const NamedModule& m, const std::vector<int8_t>& pcm,
               double songSeconds) {
    std::vector<double> sound(
        pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(std::min(
                                       pcm.size(), static_cast<size_t>(songSeconds * m.mixRate))));
    for (double& x : sound)
        x /= 128.0;
    const Form form = MeasureForm(sound, m.mixRate);
    const int n = static_cast<int>(form.windows.size());
    // Too short a pass gets no form picture at all. The limit also keeps half the window count at
    // 4 or more, so the upper bound given to FigureLag below never drops under the lower one.
    if (n < 8)
        return;
    constexpr int kTop = 18;
    // At least 420 pixels wide to leave room for the caption, even when there are fewer seconds
    // than that.
    Image img(std::max(n, 420), n + kTop, 0x000000);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            img.Set(b, kTop + a, Heat(std::pow(std::max(0.0, form.Alike(a, b)), 4)));
    const size_t lag = form.FigureLag(4, std::min<size_t>(64, form.windows.size() / 2));
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s: its %d s against each other; figure %zu s, %.0f %% of seconds alike there",
                  m.file.c_str(), n, lag, 100 * form.ShareAlikeAtLag(lag));
    img.Text(4, 3, text, 0xE0E0E0);
    WriteReviewPng(ctx, m.file + ".form.png", img.px, img.width, img.height);
}

// The kit volume, frame by frame, as the part raises it.
std::vector<uint8_t> RampVolumes(const NamedModule& module) {
    std::vector<uint8_t> v;
    for (int f = 0; f < module.rampFrames; ++f)
        v.push_back(
            static_cast<uint8_t>(module.fullVolume * f / std::max(1, module.rampFrames - 1)));
    v.push_back(static_cast<uint8_t>(module.fullVolume));
    return v;
}

} // namespace

std::vector<int8_t> WriteModuleReview(const Context& ctx, const NamedModule& m,
                                      const std::vector<uint8_t>& file) {
    // One pass, then three seconds past the loop so that the join can be heard.
    const double song = SongSeconds(file);
    // Rendered without a volume list, so a slow ramp does not darken the start of the spectrogram.
    const std::vector<int8_t> pcm = RenderAsKit(file, m.mixRate, song + 3.0);
    std::vector<uint8_t> unsignedPcm(pcm.size());
    // An 8-bit WAV holds unsigned samples with silence at 128, so -128 becomes 0 and 127 becomes
    // 255.
    for (size_t i = 0; i < pcm.size(); ++i)
        unsignedPcm[i] = static_cast<uint8_t>(pcm[i] + 128);
    WriteFile(ctx, m.file + ".wav", WriteWav8(unsignedPcm, m.mixRate));
    WriteSpectrogram(ctx, m, pcm, song);
    WriteForm(ctx, m, pcm, song);
    return RenderAsKit(file, m.mixRate, kSheetSeconds, RampVolumes(m));
}

void WriteModuleSheet(const Context& ctx, const std::vector<NamedModule>& modules,
                      const std::vector<std::vector<int8_t>>& openings) {
    constexpr int kLeft = 8, kPxPerSecond = 50, kStrip = 56, kLabel = 16, kGap = 8, kTop = 22;
    const int width = kLeft * 2 + static_cast<int>(kSheetSeconds) * kPxPerSecond;
    const int rowHeight = kLabel + kStrip + kGap;
    const int rulerY = kTop + rowHeight * static_cast<int>(modules.size());
    Image img(width, rulerY + 22, 0x181820);
    img.Text(kLeft, 4,
             "The first 20 s of every module as its part plays it (volume ramp applied). "
             "Blue: waveform; yellow: level (0.4 s RMS, -40 to 0 dB); grey: the trim "
             "target; cyan: the ramp ends; red: the part ends",
             0xE0E0E0, 10);
    // Stops at the shorter list; a module without an opening leaves its row empty, since the
    // sheet's height is taken from the modules.
    for (size_t i = 0; i < modules.size() && i < openings.size(); ++i) {
        const NamedModule& m = modules[i];
        const std::vector<int8_t>& pcm = openings[i];
        const int top = kTop + static_cast<int>(i) * rowHeight;
        const int y0 = top + kLabel, mid = y0 + kStrip / 2;
        std::string label =
            m.file + "  " + m.part + ", " + Seconds(m.heardSeconds) + ", " +
            (m.rampFrames == 0 ? "at once" : "ramp of " + Seconds(m.rampFrames / kFrameRate)) +
            ", " + std::to_string(m.mixRate) + " Hz";
        img.Text(kLeft, top + 3, label, 0xE0E0E0);
        for (int y = y0; y < y0 + kStrip; ++y)
            img.HLine(kLeft, width - kLeft - 1, y, 0x0C0E12);
        img.HLine(kLeft, width - kLeft - 1, mid, 0x303840);
        // Maps -40 to 0 dB onto the strip from bottom to top and clamps what lies outside. The
        // target of -18.5 dB is 0.5375 of the way, which puts it 30 rows above the bottom one.
        const auto levelY = [&](double db) {
            return y0 + kStrip - 1 -
                   static_cast<int>(
                       std::lround(std::clamp((db + 40) / 40, 0.0, 1.0) * (kStrip - 1)));
        };
        img.HLine(kLeft, width - kLeft - 1, levelY(kTargetLoudnessDb), 0x808080, 3);
        // At 10000 Hz a pixel covers 200 samples, at 5000 Hz 100, so strips of different mixing
        // rates share one time axis.
        const size_t perPixel = static_cast<size_t>(m.mixRate / kPxPerSecond);
        // With the running sum, the energy between any two samples is a single subtraction, so the
        // 0.4 s window can move along pixel by pixel without adding it up again.
        std::vector<double> energy(pcm.size() + 1, 0.0); // running sum of squares
        for (size_t k = 0; k < pcm.size(); ++k)
            energy[k + 1] = energy[k] + static_cast<double>(pcm[k]) * pcm[k];
        for (int x = 0; x < width - 2 * kLeft; ++x) {
            const size_t from = static_cast<size_t>(x) * perPixel;
            // Only whole pixels are drawn; a shorter opening leaves the rest of its strip blank.
            if (from + perPixel > pcm.size())
                break;
            const auto [lo, hi] =
                std::minmax_element(pcm.begin() + static_cast<std::ptrdiff_t>(from),
                                    pcm.begin() + static_cast<std::ptrdiff_t>(from + perPixel));
            // Rows grow downwards, so the highest sample gives the upper end of the line and the
            // lowest the lower end.
            img.VLine(kLeft + x, mid - *hi * (kStrip / 2) / 128, mid - *lo * (kStrip / 2) / 128,
                      0x4070B0);
            const size_t half = static_cast<size_t>(0.2 * m.mixRate);
            const size_t centre = from + perPixel / 2;
            // Near both ends the window is cut short, and the mean is taken over the samples it
            // really holds. For the first pixel at 10000 Hz that is samples 0 to 2099 instead of
            // 4000 of them.
            const size_t a = centre > half ? centre - half : 0,
                         b = std::min(pcm.size(), centre + half);
            const double rms =
                std::sqrt((energy[b] - energy[a]) / static_cast<double>(b - a)) / 128.0;
            img.Set(kLeft + x, levelY(20 * std::log10(rms + 1e-6)), 0xF0C840);
        }
        if (m.rampFrames > 0)
            img.VLine(kLeft + static_cast<int>(m.rampFrames / kFrameRate * kPxPerSecond), y0,
                      y0 + kStrip, 0x40C0FF, 3);
        if (m.heardSeconds <= kSheetSeconds)
            img.VLine(kLeft + static_cast<int>(m.heardSeconds * kPxPerSecond), y0, y0 + kStrip,
                      0xFF4040);
        else
            img.Text(width - kLeft - 150, y0 + 2,
                     "part goes on to " + Seconds(m.heardSeconds) + " >", 0xFF6060, 9);
    }
    Ruler(img, kLeft, width - 2 * kLeft, rulerY, kSheetSeconds);
    WriteReviewPng(ctx, "modules.png", img.px, img.width, img.height);
}

void WriteVoiceSheet(const Context& ctx, const std::vector<Voice>& voices) {
    constexpr int kLeft = 8, kPxPerSecond = 100, kStrip = 70, kLabel = 16, kGap = 8, kTop = 22;
    double longest = 0;
    for (const Voice& v : voices)
        longest = std::max(longest, static_cast<double>(Unrolled(v).size()) / v.rate);
    // Caps the sheet at 6 s of strip. A longer voice is cut at the right edge, while its label
    // still gives the full length and the figures of the whole sound.
    longest = std::min(longest, 6.0);
    const int width = kLeft * 2 + static_cast<int>(longest * kPxPerSecond);
    const int rowHeight = kLabel + kStrip + kGap;
    Image img(width, kTop + rowHeight * static_cast<int>(voices.size()), 0x181820);
    img.Text(kLeft, 4,
             "Every voice as the demo plays it. Yellow: loudness (EBU R128 momentary, -40 to "
             "-10 LUFS), grey: the target; cyan: pitch (60 to 500 Hz)",
             0xE0E0E0, 10);
    for (size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        std::vector<double> sound = Unrolled(v);
        for (double& x : sound) // as the file holds it
            x = std::round(std::clamp(x, -1.0, 1.0) * 127) / 128;
        // Loudness is taken from the converted output at kOutputRate, but pitch from the sound at
        // its own rate. Both are placed by time below, so the two curves still line up.
        const std::vector<double> loudness =
            MomentaryLoudness(AsDemoOutput(sound, v.rate), 2, kOutputRate);
        const std::vector<double> pitch = PitchTrack(sound, v.rate);
        const Intonation contour = PitchContour(pitch);
        const int top = kTop + static_cast<int>(i) * rowHeight;
        const int y0 = top + kLabel;
        char label[200];
        std::snprintf(label, sizeof label,
                      "%s  %.1f s at %d Hz, loudest %.1f LUFS; pitch rises %.1f, falls %.1f, "
                      "spans %.1f semitones",
                      v.file.c_str(), static_cast<double>(sound.size()) / v.rate, v.rate,
                      MaxLoudness(loudness), contour.rise, contour.fall, contour.range);
        img.Text(kLeft, top + 3, label, 0xE0E0E0);
        for (int y = y0; y < y0 + kStrip; ++y)
            img.HLine(kLeft, width - kLeft - 1, y, 0x0C0E12);
        const auto levelY = [&](double lufs) {
            return y0 + kStrip - 1 -
                   static_cast<int>(
                       std::lround(std::clamp((lufs + 40) / 30, 0.0, 1.0) * (kStrip - 1)));
        };
        img.HLine(kLeft, width - kLeft - 1, levelY(kVoiceLufs), 0x808080, 3);
        // Each value at the middle of its 400 ms, joined to the next.
        constexpr int kPxPerValue = kPxPerSecond / 10;
        // Comparing k + 1 with the size keeps an empty track from wrapping around, as size() - 1
        // would. A track with a single value has nothing to join and draws no line.
        for (size_t k = 0; k + 1 < loudness.size(); ++k) {
            const int x = kLeft + kPxPerSecond / 5 + static_cast<int>(k) * kPxPerValue;
            const int a = levelY(loudness[k]), b = levelY(loudness[k + 1]);
            // Each column is filled from the previous height to the new one, so steep slopes stay
            // unbroken. From row 40 to row 20 the curve climbs 2 rows per column and reaches 20 on
            // the tenth, where the next value starts.
            for (int step = 0, last = a; step < kPxPerValue && x + step < width - kLeft; ++step) {
                const int y = a + (b - a) * (step + 1) / kPxPerValue;
                img.VLine(x + step, std::min(last, y), std::max(last, y), 0xF0C840);
                last = y;
            }
        }
        for (size_t k = 0; k < pitch.size(); ++k) {
            const int x =
                kLeft + static_cast<int>(static_cast<double>(k) * kPitchHop * kPxPerSecond);
            // Values of 0 or less are left as gaps, which also keeps them out of the logarithm.
            if (pitch[k] <= 0 || x >= width - kLeft)
                continue;
            // A logarithmic scale, so equal musical intervals take equal height: 60 Hz is the
            // bottom row, 500 Hz the top, and the octave at 120 Hz lies about a third of the way
            // up.
            const double at = std::log2(pitch[k] / 60.0) / std::log2(500.0 / 60.0);
            img.Set(x, y0 + kStrip - 1 - static_cast<int>(std::lround(at * (kStrip - 1))),
                    0x40D0E0);
        }
    }
    WriteReviewPng(ctx, "voices.png", img.px, img.width, img.height);
}

} // namespace content::sound
