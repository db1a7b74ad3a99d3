// Pictures as a video encoder takes them: YUV 4:2:0 in three planes (Y at full size, then U
// and V at half width and half height), BT.601 in the limited range (Y 16..235, U and V
// 16..240 around 128), as ffmpeg converts RGB for a picture of standard definition. Each
// chroma sample is the mean of its 2 x 2 pixels.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The bytes of a picture of width x height (both even) in YUV 4:2:0.
constexpr size_t Yuv420Bytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
}

// Converts width x height pixels of 0xFFRRGGBB (rows of width) into out, Yuv420Bytes of them.
// SSE2 where the target has it, sixteen pixels at a time; the same values without it.
void ToYuv420(const uint32_t* pixels, int width, int height, uint8_t* out);

} // namespace host
