// The content generator's shared pieces: the picture record, the writers of the demo's file
// formats, and the review output. Every generator is deterministic: no clock, no global
// random state; seeded generators only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

// A 320 x 200 picture of palette indices with its 6-bit palette, as a .TAC file holds it.
struct Picture {
    std::array<uint8_t, 64000> pixels{};
    std::array<uint8_t, 768> palette{}; // 256 x (red, green, blue), 0..63
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * 320 + x]; }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 320 + x]; }
    void SetColour(int index, int r, int g, int b);
};

// Where the generated files go: `data` is the folder show86 reads, `review` the contact sheet.
struct Context {
    std::filesystem::path data;
    std::filesystem::path review;
};

// .TAC / .TIT: header length byte (we write 0), palette, pixels. Also writes the review PNG
// (2x) under the same name with ".png" appended.
void WriteTac(const Context& ctx, const std::string& name, const Picture& picture);
// .PAL: 768 palette bytes; the review PNG is a 16 x 16 swatch grid.
void WritePal(const Context& ctx, const std::string& name, const std::array<uint8_t, 768>& palette);
// .MOS: count, x[count] (16-bit LE), y[count] (8-bit); the review PNG draws the path.
void WriteMos(const Context& ctx, const std::string& name, const std::vector<uint16_t>& x,
              const std::vector<uint8_t>& y);
// Any other file, written as it is.
void WriteRaw(const Context& ctx, const std::string& name, const std::vector<uint8_t>& bytes);
// A review image (0xRRGGBB pixels) into review/.
void WriteReviewPng(const Context& ctx, const std::string& name, const std::vector<uint32_t>& rgb,
                    int width, int height);

// One generator per group of files. Each writes its files into ctx.data and its review
// images into ctx.review.
void GenerateMenuContent(const Context& ctx);      // landscape, UFO, clouds, titles, title sequence
void GeneratePartsContent(const Context& ctx);     // sprite banks, paths, palettes, effect pictures
void GenerateRaytracedContent(const Context& ctx); // slide show and magma frames
void GenerateSoundContent(const Context& ctx);     // modules, voices, driver files
// After all groups: one overview PNG of every picture in review/ ("overview.png").
void WriteOverview(const Context& ctx);

} // namespace content
