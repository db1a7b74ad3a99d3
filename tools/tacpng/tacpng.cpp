// tacpng: look at or replace the demo's pictures.
//
//   tacpng PICTURE.TAC|.TIT OUT.png   the picture at 2x, as the demo shows it
//   tacpng PALETTE.PAL OUT.png        the 256 colours as a 16 x 16 grid
//   tacpng [--background RRGGBB] IN.png OUT.TAC
//                                     a 320 x 200 (or 640 x 400) PNG into a picture
//
// A PNG is read as a viewer shows it: 8-bit sRGB, with any gamma chunk applied, and a 16-bit
// PNG without one taken as sRGB (libpng's simplified reader would take it as linear light and
// wash it out). Alpha is composed over the background in sRGB values, as viewers and browsers
// compose it. A 640 x 400 PNG is averaged over each 2 x 2 block (the PNGs this tool writes
// have uniform blocks, so those come back exactly). The colours are then kept exactly when
// there are at most 256 of them after rounding to the DAC's 6 bits, and otherwise quantised
// from the full colours with Floyd-Steinberg dither.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "host/formats/png_writer.h"
#include "tools/tacpng/picture_convert.h"

namespace {

using tacpng::Srgb;

constexpr char kHelp[] =
    "usage: tacpng PICTURE.TAC|.TIT OUT.png   a picture as a 640x400 PNG, as the demo shows it\n"
    "       tacpng PALETTE.PAL OUT.png        a palette as a grid of its 256 colours\n"
    "       tacpng [--background RRGGBB] IN.png OUT.TAC\n"
    "                                         a PNG into a picture for the demo's data folder\n"
    "\n"
    "A picture is 320x200 pixels in 256 colours of 6 bits per component (the VGA's DAC).\n"
    "Each kind of PNG is read as an image viewer shows it:\n"
    "  8-bit RGB, grey or palette  taken as they are (a gAMA or sRGB chunk is applied;\n"
    "                              an ICC profile is not)\n"
    "  16-bit RGB or grey          reduced to 8 bits; without a gAMA chunk taken as sRGB\n"
    "  alpha, or a tRNS colour     composed in sRGB over black, or over --background RRGGBB\n"
    "  320x200                     pixel for pixel\n"
    "  640x400                     each 2x2 block averaged into one pixel; a block of four\n"
    "                              equal pixels (as in the PNGs tacpng writes) keeps its colour\n"
    "  any other size              refused: scale it to 320x200 first\n"
    "With at most 256 colours after rounding to 6 bits, each colour is kept exactly (a PNG that\n"
    "tacpng wrote comes back as the same picture); with more, a 256-colour palette is chosen\n"
    "(median cut) and the picture dithered to it (Floyd-Steinberg).\n";

std::string Extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

uint32_t Rgb(const uint8_t* c) {
    auto s = [](uint8_t v) {
        return static_cast<uint32_t>((std::min<uint8_t>(v, 63) * 255 + 31) / 63);
    };
    return 0xFF000000u | s(c[0]) << 16 | s(c[1]) << 8 | s(c[2]);
}

int PictureToPng(const std::string& in, const std::string& out) {
    std::vector<uint8_t> b;
    if (!ReadAll(in, b) || b.empty() || b.size() < 1u + b[0] + 768 + 64000) {
        std::fprintf(stderr, "tacpng: '%s' is not a 320x200 picture (too short or unreadable)\n",
                     in.c_str());
        return 1;
    }
    const uint8_t* pal = b.data() + 1 + b[0];
    const uint8_t* px = pal + 768;
    std::vector<uint32_t> rgb(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            rgb[y * 640 + x] = Rgb(pal + 3 * px[(y / 2) * 320 + x / 2]);
    std::string error;
    if (!host::WritePng(out, rgb.data(), 640, 400, &error)) {
        std::fprintf(stderr, "tacpng: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int PaletteToPng(const std::string& in, const std::string& out) {
    std::vector<uint8_t> b;
    if (!ReadAll(in, b) || b.size() < 768) {
        std::fprintf(stderr, "tacpng: '%s' is not a palette (768 bytes)\n", in.c_str());
        return 1;
    }
    std::vector<uint32_t> rgb(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            rgb[y * 256 + x] = Rgb(b.data() + 3 * ((y / 16) * 16 + x / 16));
    std::string error;
    if (!host::WritePng(out, rgb.data(), 256, 256, &error)) {
        std::fprintf(stderr, "tacpng: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Reads any PNG as 8-bit sRGB composed over `background`, as a viewer shows it.
bool ReadPngAsShown(const std::string& path, Srgb background, std::vector<Srgb>& pixels, int& w,
                    int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Only affects 16-bit PNGs without gamma information: sRGB, as every viewer takes them.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGBA; // 8-bit sRGB, alpha not premultiplied
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    pixels = tacpng::ComposeRgba(rgba.data(), static_cast<size_t>(w) * static_cast<size_t>(h),
                                 background);
    return true;
}

int PngToPicture(const std::string& in, const std::string& out, Srgb background) {
    std::vector<Srgb> px;
    int w = 0, h = 0;
    if (!ReadPngAsShown(in, background, px, w, h)) {
        std::fprintf(stderr, "tacpng: cannot read '%s' as a PNG\n", in.c_str());
        return 1;
    }
    std::string error;
    const std::vector<uint8_t> bytes = tacpng::PictureFromPixels(std::move(px), w, h, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "tacpng: '%s' %s\n", in.c_str(), error.c_str());
        return 1;
    }
    const std::string temp = out + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::remove(temp.c_str());
            std::fprintf(stderr, "tacpng: cannot write '%s'\n", out.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "tacpng: cannot write '%s'\n", out.c_str());
        return 1;
    }
    return 0;
}

// "RRGGBB" (an optional leading '#') as a colour; false when it is not six hex digits.
bool ParseColour(std::string text, Srgb& colour) {
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    const unsigned long v = std::stoul(text, nullptr, 16);
    colour = {static_cast<float>(v >> 16 & 255), static_cast<float>(v >> 8 & 255),
              static_cast<float>(v & 255)};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    Srgb background{};
    bool backgroundGiven = false;
    if (args.size() >= 2 && args[0] == "--background") {
        if (!ParseColour(args[1], background)) {
            std::fprintf(stderr, "tacpng: --background takes a colour RRGGBB, not '%s'\n",
                         args[1].c_str());
            return 2;
        }
        backgroundGiven = true;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const std::string& in = args[0];
    const std::string& out = args[1];
    const std::string ext = Extension(in);
    if (ext == "PNG")
        return PngToPicture(in, out, background);
    if (backgroundGiven) {
        std::fprintf(stderr, "tacpng: --background applies to a PNG read into a picture\n");
        return 2;
    }
    if (ext == "TAC" || ext == "TIT")
        return PictureToPng(in, out);
    if (ext == "PAL")
        return PaletteToPng(in, out);
    std::fprintf(stderr, "tacpng: '%s': give a .TAC, .TIT, .PAL or .png file\n", in.c_str());
    return 2;
}
