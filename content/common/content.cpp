// Writers of the demo's file formats and of the review PNGs.
#include "content/common/content.h"

#include <fstream>
#include <stdexcept>

#include "host/formats/png_writer.h"

namespace content {

// The parts are stored as given, with no clamping, so callers keep them in 0..63 and the index in
// 0..255.
void Picture::SetColour(int index, int r, int g, int b) {
    palette[3 * index] = static_cast<uint8_t>(r);
    palette[3 * index + 1] = static_cast<uint8_t>(g);
    palette[3 * index + 2] = static_cast<uint8_t>(b);
}

namespace {

// Scales each 6-bit part to 8 bits, the added 31 rounding to nearest: 0 stays 0, 32 gives 8191 /
// 63 = 130 and 63 gives 255.
uint32_t Rgb8(const std::array<uint8_t, 768>& pal, uint8_t i) {
    auto c = [](uint8_t v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
    return 0xFF000000u | c(pal[3 * i]) << 16 | c(pal[3 * i + 1]) << 8 | c(pal[3 * i + 2]);
}

} // namespace

void WriteRaw(const Context& ctx, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(ctx.data / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state that the write doesn't clear, so this one
    // test reports it too.
    if (!out)
        throw std::runtime_error("cannot write " + (ctx.data / name).string());
}

void WriteReviewPng(const Context& ctx, const std::string& name, const std::vector<uint32_t>& rgb,
                    int width, int height) {
    std::vector<uint32_t> px(rgb.size());
    // Callers pass colours without alpha; every pixel is made opaque here.
    for (size_t i = 0; i < rgb.size(); ++i)
        px[i] = 0xFF000000u | rgb[i];
    std::string error;
    if (!host::WritePng((ctx.review / name).string(), px.data(), width, height, &error))
        throw std::runtime_error("cannot write review " + name + ": " + error);
}

void WriteTac(const Context& ctx, const std::string& name, const Picture& picture) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 768 + 64000);
    bytes.push_back(0);
    bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    WriteRaw(ctx, name, bytes);
    std::vector<uint32_t> rgb(640 * 400);
    // Halving both coordinates turns each picture pixel into a 2 x 2 block: (639, 399) reads (319,
    // 199).
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            rgb[y * 640 + x] = Rgb8(picture.palette, picture.At(x / 2, y / 2)) & 0xFFFFFF;
    WriteReviewPng(ctx, name + ".png", rgb, 640, 400);
}

void WritePal(const Context& ctx, const std::string& name,
              const std::array<uint8_t, 768>& palette) {
    WriteRaw(ctx, name, std::vector<uint8_t>(palette.begin(), palette.end()));
    std::vector<uint32_t> rgb(256 * 256);
    // Colour indices run left to right, then down, in 16-pixel squares: x = 40, y = 20 shows
    // colour 16 + 2 = 18.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            rgb[y * 256 + x] =
                Rgb8(palette, static_cast<uint8_t>((y / 16) * 16 + x / 16)) & 0xFFFFFF;
    WriteReviewPng(ctx, name + ".png", rgb, 256, 256);
}

void WriteMos(const Context& ctx, const std::string& name, const std::vector<uint16_t>& x,
              const std::vector<uint8_t>& y) {
    // Checked before anything is written: the loop below indexes y by x's positions, and the count
    // must fit its 16-bit field.
    if (x.size() != y.size() || x.size() > 1024)
        throw std::runtime_error(name + ": a path has at most 1024 positions, x and y alike");
    std::vector<uint8_t> bytes;
    const uint16_t n = static_cast<uint16_t>(x.size());
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.push_back(static_cast<uint8_t>(n >> 8));
    for (const uint16_t v : x) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    bytes.insert(bytes.end(), y.begin(), y.end());
    WriteRaw(ctx, name, bytes);
    std::vector<uint32_t> rgb(320 * 200, 0x101018);
    // Positions outside 320 x 200 stay in the data file but are left out of the image.
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] < 320 && y[i] < 200) {
            // Red rises and blue falls along the path, showing its direction: four positions get
            // shades 64, 111, 159 and 207. Where positions coincide, the later one's colour
            // remains.
            const uint32_t shade = static_cast<uint32_t>(64 + 191 * i / (x.size() ? x.size() : 1));
            rgb[y[i] * 320 + x[i]] = shade << 16 | 0x40 << 8 | (255 - shade);
        }
    WriteReviewPng(ctx, name + ".png", rgb, 320, 200);
}

} // namespace content
