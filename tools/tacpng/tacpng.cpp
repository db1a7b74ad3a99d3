// tacpng: look at or replace the demo's pictures.
//
//   tacpng PICTURE.TAC|.TIT OUT.png   the picture at 2x, as the demo shows it
//   tacpng PALETTE.PAL OUT.png        the 256 colours as a 16 x 16 grid
//   tacpng IN.png OUT.TAC             a 320 x 200 (or 2x) PNG into a picture: its colours exactly
//                                     when it has at most 256 of them (after 6-bit rounding),
//                                     otherwise quantised with Floyd-Steinberg dither
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "content/common/quantize.h"
#include "host/png_writer.h"

namespace {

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

int PngToPicture(const std::string& in, const std::string& out) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!host::ReadPngRgb(in, px, w, h)) {
        std::fprintf(stderr, "tacpng: cannot read '%s' as a PNG\n", in.c_str());
        return 1;
    }
    // 320 x 200, or 640 x 400 as this tool writes pictures (each pixel 2 x 2).
    const int scale = w == 640 && h == 400 ? 2 : 1;
    if (w != 320 * scale || h != 200 * scale) {
        std::fprintf(stderr, "tacpng: '%s' is %dx%d; a picture is 320x200 (or 640x400)\n",
                     in.c_str(), w, h);
        return 1;
    }
    if (scale == 2) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                px[y * 320 + x] = px[(2 * y) * 640 + 2 * x];
        px.resize(64000);
    }
    // Each component rounded to the DAC's 6 bits first, so that a PNG written by this tool
    // comes back as the same picture.
    auto six = [](uint32_t v) { return static_cast<float>((v * 63 + 127) / 255); };
    std::vector<content::DacColour> colours(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        colours[i] = {six((px[i] >> 16) & 255), six((px[i] >> 8) & 255), six(px[i] & 255)};
    const content::Quantised q =
        content::Quantise(colours, 320, 200, content::Dither::FloydSteinberg);
    std::vector<uint8_t> bytes{0};
    bytes.insert(bytes.end(), q.palette.begin(), q.palette.end());
    bytes.insert(bytes.end(), q.indices.begin(), q.indices.end());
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tacpng PICTURE.TAC|.TIT|PALETTE.PAL OUT.png\n"
                             "       tacpng IN.png OUT.TAC\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const std::string ext = Extension(in);
    if (ext == "TAC" || ext == "TIT")
        return PictureToPng(in, out);
    if (ext == "PAL")
        return PaletteToPng(in, out);
    if (ext == "PNG")
        return PngToPicture(in, out);
    std::fprintf(stderr, "tacpng: '%s': give a .TAC, .TIT, .PAL or .png file\n", in.c_str());
    return 2;
}
