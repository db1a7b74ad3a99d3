// PNG output of displayed frames, and a reader for checking them.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes width x height pixels (row-major, 0xAARRGGBB; alpha is ignored) as an 8-bit RGB PNG.
// A new name or a regular file is written into a temporary of its own first and renamed to path
// only when complete, so a failed write leaves no partial file behind; a pipe, a device or "-"
// (standard output) is written into directly (host/outputs/output_file.h). On failure returns false
// and, if error is not null, sets it to a one-line reason.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string* error);

// The same with the alpha channel kept (an icon), as an 8-bit RGBA PNG.
bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height,
                  std::string* error);

// Reads any PNG as 0xAARRGGBB pixels, alpha kept. False if missing or unreadable.
bool ReadPngArgb(const std::string& path, std::vector<uint32_t>& pixels, int& w, int& h);

// Reads any PNG as opaque RGB pixels (0xFFRRGGBB, row-major). False if the file is missing
// or not a readable PNG.
bool ReadPngRgb(const std::string& path, std::vector<uint32_t>& pixels, int& w, int& h);

} // namespace host
