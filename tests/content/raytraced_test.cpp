// The raytraced pictures as the build wrote them, and the colour quantiser behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/common/quantize.h"
#include "content/raytraced/scenes.h"

namespace {

using content::DacColour;
using content::Dither;
using content::Palette;

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(ORV_DATA_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AnimName(int frame) { return "ANIM1-" + std::to_string(frame) + ".TAC"; }

TEST(RaytracedFiles, AreWholeTacPicturesWithSixBitPalettes) {
    std::vector<std::string> names = {"QUILLA01.TAC", "QUILLA02.TAC", "QUILLA03.TAC",
                                      "QUILLA10.TAC", "QUILLA13.TAC", "QUILLA16.TAC",
                                      "POOL.TAC"};
    for (int f = 0; f < 10; ++f)
        names.push_back(AnimName(f));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto bytes = ReadFile(name);
        ASSERT_EQ(bytes.size(), 64769u);
        EXPECT_EQ(bytes[0], 0); // no header
        EXPECT_TRUE(
            std::all_of(bytes.begin() + 1, bytes.begin() + 769, [](uint8_t v) { return v <= 63; }));
        // A rendered scene uses a good part of its palette in the rows that are shown.
        const std::set<uint8_t> used(bytes.begin() + 769 + 92 * 320, bytes.end());
        EXPECT_GT(used.size(), 120u);
    }
}

// The magma part applies frame 0's palette only, so every frame must carry it.
TEST(RaytracedFiles, MagmaFramesShareOnePalette) {
    const auto first = ReadFile(AnimName(0));
    ASSERT_EQ(first.size(), 64769u);
    for (int f = 1; f < 10; ++f) {
        const auto bytes = ReadFile(AnimName(f));
        ASSERT_EQ(bytes.size(), 64769u);
        EXPECT_TRUE(std::equal(bytes.begin() + 1, bytes.begin() + 769, first.begin() + 1))
            << AnimName(f);
    }
}

// The animation loops: the frame after the last (10) is frame 0 again, while the next frame
// (1) has moved on.
TEST(MagmaScene, FrameTenIsFrameZero) {
    auto render = [](int frame) {
        const content::rt::Shot shot = content::rt::Magma(frame);
        return content::rt::Render(shot.scene, shot.camera, 80, 27, 2.47, 1, 1e9);
    };
    auto largest_difference = [](const auto& a, const auto& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max({d, std::abs(a[i].x - b[i].x), std::abs(a[i].y - b[i].y),
                          std::abs(a[i].z - b[i].z)});
        return d;
    };
    const auto zero = render(0);
    EXPECT_LT(largest_difference(zero, render(10)), 1e-3);
    EXPECT_GT(largest_difference(zero, render(1)), 0.1);
}

// An image of 200 distinct 6-bit colours, in a fixed scatter.
std::vector<DacColour> FewColours() {
    std::vector<DacColour> px;
    for (int i = 0; i < 64 * 40; ++i) {
        const int k = (i * 37) % 200;
        px.push_back({float((k * 7) % 64), float((k * 13) % 64), float(k % 5 * 15)});
    }
    return px;
}

TEST(Quantiser, ReproducesAnImageOfFewColoursExactly) {
    const auto px = FewColours();
    for (const Dither dither : {Dither::None, Dither::FloydSteinberg}) {
        SCOPED_TRACE(static_cast<int>(dither));
        const content::Quantised q = content::Quantise(px, 64, 40, dither);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint8_t* c = &q.palette[3 * q.indices[i]];
            ASSERT_EQ(c[0], px[i].r) << i;
            ASSERT_EQ(c[1], px[i].g) << i;
            ASSERT_EQ(c[2], px[i].b) << i;
        }
    }
}

TEST(Quantiser, KeepsToTheRangeItIsGiven) {
    const auto px = FewColours();
    const Palette pal = content::BuildPalette(px, 16, 100);
    for (int i = 0; i < 256; ++i) {
        if (i < 16 || i >= 116) {
            EXPECT_EQ(pal[3 * i] + pal[3 * i + 1] + pal[3 * i + 2], 0) << i;
        }
    }
    for (const Dither dither : {Dither::None, Dither::FloydSteinberg, Dither::Ordered}) {
        const auto idx = content::MapToPalette(px, 64, 40, pal, dither, 16, 100);
        EXPECT_TRUE(
            std::all_of(idx.begin(), idx.end(), [](uint8_t v) { return v >= 16 && v < 116; }));
    }
}

// A smooth grey ramp mapped to a coarse grey palette (every fourth level): each pixel stays
// near its colour, and a dither keeps the local mean too, which plain rounding cannot. The
// bounds: half a palette step, plus half a level for the rounding to 6 bits before the
// look-up, plus half the ordered dither's amplitude.
TEST(Quantiser, DitheredMappingErrorIsBounded) {
    Palette grey{};
    for (int i = 0; i < 16; ++i)
        for (int a = 0; a < 3; ++a)
            grey[3 * i + a] = static_cast<uint8_t>(4 * i);
    const int w = 480, h = 16;
    std::vector<DacColour> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = 60.0f * x / (w - 1);
            px.push_back({v, v, v});
        }
    struct Case {
        Dither dither;
        double pixel_bound; // largest error of one pixel
        double mean_bound;  // largest error of the mean of an 8 x 8 block, or < 0: not held
    };
    for (const Case c : {Case{Dither::None, 2.5, -1}, Case{Dither::FloydSteinberg, 4.5, 0.5},
                         Case{Dither::Ordered, 4.5, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.dither));
        const auto idx = content::MapToPalette(px, w, h, grey, c.dither, 0, 16, 4.0f);
        double worst_pixel = 0, worst_mean = 0;
        for (int by = 0; by < h; by += 8)
            for (int bx = 0; bx < w; bx += 8) {
                double sum = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        const double e = grey[3 * idx[y * w + x]] - px[y * w + x].r;
                        worst_pixel = std::max(worst_pixel, std::abs(e));
                        sum += e;
                    }
                worst_mean = std::max(worst_mean, std::abs(sum / 64));
            }
        EXPECT_LE(worst_pixel, c.pixel_bound);
        if (c.mean_bound >= 0)
            EXPECT_LE(worst_mean, c.mean_bound);
        else
            EXPECT_GT(worst_mean, 1.5); // rounding alone bands; the dithers must beat it
    }
}

TEST(Quantiser, IsDeterministic) {
    std::vector<DacColour> px;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            px.push_back({float(x) * 63 / 159, float(y) * 63 / 99,
                          float(31.5 + 31.5 * std::sin(x * 0.1 + y * 0.07))});
    for (const Dither dither : {Dither::FloydSteinberg, Dither::Ordered}) {
        const auto a = content::Quantise(px, 160, 100, dither);
        const auto b = content::Quantise(px, 160, 100, dither);
        EXPECT_EQ(a.palette, b.palette);
        EXPECT_EQ(a.indices, b.indices);
    }
}

} // namespace
