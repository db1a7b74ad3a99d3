#include "host/formats/yuv420.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace host {
namespace {

struct Yuv {
    int y, u, v;
};

// BT.601 in the limited range, in floating point: what the fixed-point conversion rounds.
Yuv Reference(double r, double g, double b) {
    return {
        static_cast<int>(std::lround(16 + 219 * (0.299 * r + 0.587 * g + 0.114 * b) / 255)),
        static_cast<int>(std::lround(128 + 224 * (-0.168736 * r - 0.331264 * g + 0.5 * b) / 255)),
        static_cast<int>(std::lround(128 + 224 * (0.5 * r - 0.418688 * g - 0.081312 * b) / 255))};
}

// A picture of one colour gives the colour's values of the standard everywhere.
TEST(Yuv420, PlainColoursGiveTheStandardsValues) {
    const std::pair<uint32_t, Yuv> cases[] = {
        {0xFF000000, {16, 128, 128}}, {0xFFFFFFFF, {235, 128, 128}}, {0xFF808080, {126, 128, 128}},
        {0xFFFF0000, {81, 90, 240}},  {0xFF00FF00, {145, 54, 34}},   {0xFF0000FF, {41, 240, 110}},
        {0xFFFFFF00, {210, 16, 146}}, {0x00FF0000, {81, 90, 240}}, // the top byte is no colour
    };
    constexpr int kW = 40, kH = 6; // 40: sixteen at a time and the rest one by one
    std::vector<uint8_t> out(Yuv420Bytes(kW, kH));
    for (const auto& [colour, want] : cases) {
        const std::vector<uint32_t> picture(kW * kH, colour);
        ToYuv420(picture.data(), kW, kH, out.data());
        for (size_t i = 0; i < out.size(); ++i) {
            const int expected = i < kW * kH ? want.y : i < kW * kH * 5 / 4 ? want.u : want.v;
            ASSERT_EQ(out[i], expected) << std::hex << colour << std::dec << " at " << i;
        }
    }
}

// Every sample of a picture of random pixels lies within one step of the standard's value
// (of each pixel's Y, of the mean of each 2 x 2 block's colour), in its place; the second
// line repeats the first, as the 200-line modes show their lines.
TEST(Yuv420, EachSampleIsItsPixelsOrItsBlocksColour) {
    constexpr int kW = 720, kH = 4;
    std::mt19937 random(7);
    std::vector<uint32_t> picture(kW * kH);
    for (uint32_t& p : picture)
        p = 0xFF000000u | (random() & 0xFFFFFF);
    std::copy(picture.begin(), picture.begin() + kW, picture.begin() + kW);
    std::vector<uint8_t> out(Yuv420Bytes(kW, kH));
    ToYuv420(picture.data(), kW, kH, out.data());
    const auto channel = [](uint32_t p, int shift) {
        return static_cast<double>((p >> shift) & 255);
    };
    for (int i = 0; i < kW * kH; ++i) {
        const uint32_t p = picture[static_cast<size_t>(i)];
        ASSERT_LE(std::abs(out[static_cast<size_t>(i)] -
                           Reference(channel(p, 16), channel(p, 8), channel(p, 0)).y),
                  1)
            << "Y " << i;
    }
    for (int by = 0; by < kH / 2; ++by) {
        for (int bx = 0; bx < kW / 2; ++bx) {
            double r = 0, g = 0, b = 0;
            for (const int at : {2 * by * kW + 2 * bx, 2 * by * kW + 2 * bx + 1,
                                 (2 * by + 1) * kW + 2 * bx, (2 * by + 1) * kW + 2 * bx + 1}) {
                r += channel(picture[static_cast<size_t>(at)], 16) / 4;
                g += channel(picture[static_cast<size_t>(at)], 8) / 4;
                b += channel(picture[static_cast<size_t>(at)], 0) / 4;
            }
            const Yuv want = Reference(r, g, b);
            const size_t at = static_cast<size_t>(by * kW / 2 + bx);
            ASSERT_LE(std::abs(out[kW * kH + at] - want.u), 1) << "U " << bx << "," << by;
            ASSERT_LE(std::abs(out[kW * kH * 5 / 4 + at] - want.v), 1) << "V " << bx << "," << by;
        }
    }
}

} // namespace
} // namespace host
