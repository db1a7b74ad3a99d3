/*
 * Turns rendered frames and mixed sound into text log lines in the caller's buffer. AddAudio
 * gathers loudness totals and a running hash; FormatFrame measures the picture, writes both on one
 * line and clears the totals. The sound that belongs to a line must therefore be added before that
 * line is formatted.
 */
#include "host/formats/frame_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

FrameMeasure MeasureFrame(const pc::FrameImage& frame) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    // The size goes in first, so an all-black 320x200 frame and an all-black 200x320 one get
    // different hashes.
    mix(static_cast<uint32_t>(frame.width));
    mix(static_cast<uint32_t>(frame.height));
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    uint64_t lumaSum = 0, litCount = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t px = frame.pixels[i] & 0xFFFFFFu;
        mix(px);
        if (px != 0) {
            ++litCount;
            // The weights add up to 1000, which keeps the sum in whole numbers: a white pixel adds
            // 255000, and the division below turns that back into 255.
            lumaSum += 299u * (px >> 16) + 587u * ((px >> 8) & 0xFF) + 114u * (px & 0xFF);
        }
    }
    FrameMeasure m;
    m.hash = h;
    if (count) {
        m.luma = static_cast<double>(lumaSum) / 1000.0 / static_cast<double>(count);
        m.lit = static_cast<double>(litCount) / static_cast<double>(count);
    }
    return m;
}

void FrameLog::AddAudio(const int16_t* interleaved, size_t frames) {
    for (size_t i = 0; i < 2 * frames; ++i) {
        const int v = interleaved[i];
        sumSquares_ += static_cast<double>(v) * v;
        peak_ = std::max(peak_, std::abs(v));
        const uint16_t u = static_cast<uint16_t>(v);
        soundHash_ = (soundHash_ ^ (u & 0xFF)) * 1099511628211ull;
        soundHash_ = (soundHash_ ^ (u >> 8)) * 1099511628211ull;
    }
    samples_ += 2 * frames;
}

size_t FrameLog::FormatFrame(uint64_t frame, const pc::FrameImage& picture, char* out,
                             size_t size) {
    const FrameMeasure m = MeasureFrame(picture);
    // Half scale, 16384, gives -6.0; the test for zero keeps log10 from returning minus infinity.
    auto dbfs = [](double level) {
        return level <= 0 ? -99.0 : std::max(-99.0, 20.0 * std::log10(level / 32768.0));
    };
    const double rms = samples_ ? std::sqrt(sumSquares_ / static_cast<double>(samples_)) : 0;
    const int n = std::snprintf(
        out, size, "%llu %s %016llx %.2f %.4f %.1f %.1f %016llx\n",
        static_cast<unsigned long long>(frame), picture.width == 720 ? "text" : "gfx",
        static_cast<unsigned long long>(m.hash), m.luma, m.lit, dbfs(rms),
        dbfs(static_cast<double>(peak_)), static_cast<unsigned long long>(soundHash_));
    sumSquares_ = 0;
    samples_ = 0;
    peak_ = 0;
    // snprintf returns the length the whole line needed, so a cut line is reported as size - 1;
    // size must be at least 1.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

size_t FormatFileOpen(uint64_t frame, std::string_view name, char* out, size_t size) {
    // The precision bounds the read, as a string_view need not end in a zero byte.
    const int n =
        std::snprintf(out, size, "# %llu open %.*s\n", static_cast<unsigned long long>(frame),
                      static_cast<int>(std::min<size_t>(name.size(), 200)), name.data());
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

} // namespace host
