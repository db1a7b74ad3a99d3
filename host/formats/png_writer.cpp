/*
 * Converts between 0xAARRGGBB pixels and PNG files through libpng's simplified API. Both writers
 * share Write, which unpacks the pixels to bytes and then either fills a temporary file and hands
 * it to FinishOutput, or writes straight into a stream. Both readers decode into a byte buffer
 * first, so pixels, w and h keep their old values when libpng reports a failure.
 */
#include "host/formats/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "host/outputs/output_file.h"

namespace host {
namespace {

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

bool Write(const std::string& path, const uint32_t* pixels, int width, int height, bool alpha,
           std::string* error) {
    if (!pixels || width <= 0 || height <= 0)
        return Fail(error, "cannot write '" + path + "': empty image");

    // Unpack to bytes in R, G, B (A) order so the result does not depend on host byte order.
    const size_t channels = alpha ? 4 : 3;
    // The casts widen before multiplying, so a large image does not overflow int; the check above
    // keeps a negative size from turning into a huge one.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * channels);
    for (size_t i = 0, n = rgb.size() / channels; i < n; ++i) {
        rgb[i * channels + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * channels + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * channels + 2] = static_cast<uint8_t>(pixels[i]);
        if (alpha)
            rgb[i * channels + 3] = static_cast<uint8_t>(pixels[i] >> 24);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    const OutputWay way = HowToWrite(path);
    if (way == OutputWay::Replace) {
        // libpng's simplified API closes the file and deletes it itself when writing fails:
        // used only for a file of our own.
        const std::string tmp = OpenName(path, way);
        // Row stride 0 means tightly packed rows, as rgb has them.
        if (!png_image_write_to_file(&image, tmp.c_str(), 0, rgb.data(), 0, nullptr)) {
            std::string reason = image.message;
            png_image_free(&image);
            // libpng may have deleted the file already; remove then just fails, and its result is
            // ignored.
            std::remove(tmp.c_str());
            return Fail(error, "cannot write '" + tmp + "': " + reason);
        }
        std::string reason;
        if (!FinishOutput(path, way, true, &reason))
            return Fail(error, reason);
        return true;
    }
    // A pipe, a device or standard output: written into, never removed.
    std::FILE* file = way == OutputWay::StandardOutput ? stdout : std::fopen(path.c_str(), "wb");
    if (!file)
        return Fail(error, "cannot open '" + path + "': " + std::strerror(errno));
    bool ok = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    std::string reason = ok ? "" : image.message;
    png_image_free(&image);
    // stdio buffers its output, so a full disk may show up only here or in fclose. The call stands
    // before the ok test so that it runs after a failure too, while the first reason is kept.
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    // stdout belongs to the whole process and stays open.
    if (file != stdout && std::fclose(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok)
        return Fail(error, "cannot write '" + path + "': " + reason);
    return true;
}

} // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string* error) {
    return Write(path, pixels, width, height, false, error);
}

bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height,
                  std::string* error) {
    return Write(path, pixels, width, height, true, error);
}

bool ReadPngArgb(const std::string& path, std::vector<uint32_t>& pixels, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB in memory on a little-endian machine
    // PNG_IMAGE_SIZE depends on the format, so this must follow the line that sets it; here it
    // gives 4 bytes a pixel.
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Bytes 56 34 12 80 (hex) in the buffer become 0x80123456, put together by shifts and so the
    // same on any host.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t{bytes[i * 4 + 3]} << 24 | uint32_t{bytes[i * 4 + 2]} << 16 |
                    uint32_t{bytes[i * 4 + 1]} << 8 | bytes[i * 4];
    return true;
}

bool ReadPngRgb(const std::string& path, std::vector<uint32_t>& pixels, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // With no background colour libpng composes any alpha onto the buffer, which starts black.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha is set to 255 whatever the file held: bytes 12 34 56 (hex) become 0xFF123456.
        pixels[i] = 0xFF000000u | uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 |
                    uint32_t{rgb[i * 3 + 2]};
    }
    return true;
}

} // namespace host
