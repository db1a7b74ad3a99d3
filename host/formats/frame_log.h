// The frame log: one line per displayed frame (or every Nth), so that a whole run can be
// checked without keeping its pictures: a hash of what the screen showed, how bright it was,
// how much of it was lit, and how loud the sound was since the previous line.
//
// Lines: "FRAME MODE HASH LUMA LIT RMS PEAK SOUND" with MODE "text" or "gfx", HASH 16 hex
// digits, LUMA 0..255, LIT 0..1, the sound's RMS and peak in dBFS over every sample mixed since
// the previous line (-99 for silence), and SOUND, 16 hex digits: FNV-1a over every sample mixed
// since the run began. Lines "# FRAME open NAME" name the files the program asked for.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/render.h"

namespace host {

// What one rendered frame looks like, in numbers.
struct FrameMeasure {
    uint64_t hash = 0; // FNV-1a, a 32-bit word at a time: the frame's size, its 0xRRGGBB pixels
    double luma = 0;   // mean brightness, 0..255 (Rec. 601 weights)
    double lit = 0;    // share of pixels that are not pure black, 0..1
};

FrameMeasure MeasureFrame(const pc::FrameImage& frame);

inline constexpr char kFrameLogHeader[] =
    "# frame mode hash luma lit rms_dbfs peak_dbfs sound_hash\n";

// The sound heard since the last frame line, and since the start; the lines are formatted
// into the caller's buffer, so that nothing is allocated per frame.
class FrameLog {
public:
    void AddAudio(const int16_t* interleaved, size_t frames);
    // The line of `frame`, with its line end; the sound since the last line starts afresh.
    size_t FormatFrame(uint64_t frame, const pc::FrameImage& picture, char* out, size_t size);

private:
    double sumSquares_ = 0;
    uint64_t samples_ = 0;
    int peak_ = 0;
    uint64_t soundHash_ = 1469598103934665603ull;
};

// "# FRAME open NAME" with its line end: the program asked for a file while frame FRAME was
// being drawn (a name longer than 200 bytes is cut).
size_t FormatFileOpen(uint64_t frame, std::string_view name, char* out, size_t size);

} // namespace host
