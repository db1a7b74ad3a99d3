#include "host/frontends/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace host {
namespace {

constexpr Scaling kModes[] = {Scaling::Sharp, Scaling::Integer, Scaling::Nearest};

// Window sizes a viewer meets: the default, resized, fullscreen on common screens, too small.
const std::pair<int, int> kWindows[] = {{1280, 960},  {1000, 600},  {1280, 1024}, {1920, 1080},
                                        {1920, 1440}, {2560, 1440}, {3840, 2160}, {800, 1200},
                                        {640, 480},   {500, 375}};

TEST(FrameScaler, ScalingNames) {
    for (Scaling mode : kModes)
        EXPECT_EQ(ParseScaling(ScalingName(mode)), mode);
    EXPECT_EQ(ParseScaling("integer"), Scaling::Integer);
    EXPECT_EQ(ParseScaling("Sharp"), std::nullopt);
    EXPECT_EQ(ParseScaling(""), std::nullopt);
}

// Every mode's picture is 4:3 within one pixel, centred, inside the window; sharp and nearest
// fill one direction; integer has a whole number of rows a display line, the largest that
// fits, and below one row a line is the sharp picture.
TEST(FrameScaler, PictureRectangles) {
    for (Scaling mode : kModes)
        for (const auto& [width, height] : kWindows) {
            const PictureRect r = PictureRectFor(mode, 400, width, height);
            const std::string where = std::string(ScalingName(mode)) + " in " +
                                      std::to_string(width) + "x" + std::to_string(height);
            EXPECT_LE(std::abs(r.w * 3 - r.h * 4), 4) << where;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height) << where;
            EXPECT_LE(std::abs(2 * r.x + r.w - width), 1) << where;
            EXPECT_LE(std::abs(2 * r.y + r.h - height), 1) << where;
            const PictureRect sharp = FitFourByThree(width, height);
            if (mode != Scaling::Integer || height < 400 || width < 533) {
                EXPECT_EQ(r, sharp) << where;
                EXPECT_TRUE(r.w == width || r.h == height) << where;
                continue;
            }
            ASSERT_EQ(r.h % 400, 0) << where;
            const int next = r.h + 400;
            EXPECT_TRUE(next > height || (next * 4 + 1) / 3 > width) << where << ": k+1 fits";
        }
    EXPECT_EQ(FitWholeLines(400, 1280, 960), (PictureRect{106, 80, 1067, 800}));
    EXPECT_EQ(FitWholeLines(400, 1280, 1024), (PictureRect{106, 112, 1067, 800}));
    EXPECT_EQ(FitWholeLines(400, 1920, 1440), (PictureRect{160, 120, 1600, 1200}));
    EXPECT_EQ(FitWholeLines(400, 1000, 600), (PictureRect{233, 100, 533, 400}));
}

// The light of each source pixel alone in the picture, in screen pixels, and how many screen
// pixels it only partly lights: one source line (or column) of `source` lit in turn, scaled to
// `size`.
struct PixelSizes {
    std::vector<double> widths;
    int mostPartial = 0;
};
PixelSizes MeasurePixels(Scaling mode, int source, int size, bool across) {
    std::vector<uint32_t> frame(static_cast<size_t>(source));
    std::vector<uint32_t> out(static_cast<size_t>(size));
    FrameScaler s;
    s.Prepare(mode, false, across ? source : 1, across ? 1 : source, across ? size : 1,
              across ? 1 : size);
    PixelSizes m;
    for (int i = 0; i < source; ++i) {
        std::fill(frame.begin(), frame.end(), 0xFF000000u);
        frame[static_cast<size_t>(i)] = 0xFFFFFFFFu;
        s.Scale(frame.data(), out.data(), across ? size * 4 : 4);
        double width = 0;
        int partial = 0;
        for (uint32_t p : out) {
            width += (p & 0xFF) / 255.0;
            partial += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
        }
        m.widths.push_back(width);
        m.mostPartial = std::max(m.mostPartial, partial);
    }
    return m;
}

// The pictures measured at every window size: in sharp, every source pixel is as wide and as
// tall as the picture's share for it to within a fiftieth of a screen pixel, lighting at most
// one screen pixel partly at each edge; in integer, every display line is the same whole
// number of screen rows, none of them blended; in nearest, whole screen pixels within one of
// each other. A flat picture keeps its colour exactly.
TEST(FrameScaler, SourcePixelsAllTheSameSize) {
    for (Scaling mode : kModes)
        for (const auto& [width, height] : kWindows)
            for (int frameWidth : {640, 720}) {
                const PictureRect r = PictureRectFor(mode, 400, width, height);
                const std::string where = std::string(ScalingName(mode)) + " " +
                                          std::to_string(frameWidth) + " wide in " +
                                          std::to_string(width) + "x" + std::to_string(height);
                const PixelSizes across = MeasurePixels(mode, frameWidth, r.w, true);
                const PixelSizes down = MeasurePixels(mode, 400, r.h, false);
                for (const PixelSizes* m : {&across, &down}) {
                    const auto [lo, hi] = std::minmax_element(m->widths.begin(), m->widths.end());
                    EXPECT_LE(*hi - *lo, 1.0) << where;
                    const double share = (m == &across ? 1.0 * r.w / frameWidth : r.h / 400.0);
                    if (mode == Scaling::Nearest) {
                        EXPECT_EQ(m->mostPartial, 0) << where;
                    } else if (share >= 1) {
                        EXPECT_NEAR(*lo, share, 0.02) << where;
                        EXPECT_NEAR(*hi, share, 0.02) << where;
                        EXPECT_LE(m->mostPartial, 2) << where;
                    }
                }
                if (mode == Scaling::Integer && r.h >= 400) {
                    for (double rowsOfLine : down.widths)
                        ASSERT_EQ(rowsOfLine, r.h / 400) << where;
                    EXPECT_EQ(down.mostPartial, 0) << where;
                }
                // A flat frame stays flat, its colour exact.
                FrameScaler s;
                s.Prepare(mode, false, frameWidth, 400, r.w, r.h);
                std::vector<uint32_t> frame(static_cast<size_t>(frameWidth) * 400, 0xFFC86432u);
                std::vector<uint32_t> out(static_cast<size_t>(r.w) * r.h);
                s.Scale(frame.data(), out.data(), r.w * 4);
                EXPECT_EQ(std::count(out.begin(), out.end(), 0xC86432u),
                          static_cast<long>(out.size()))
                    << where;
            }
}

// Nearest: every destination pixel takes the source pixel its centre falls in, at whole and at
// uneven factors, through a pitch wider than the picture.
TEST(FrameScaler, NearestNeighbourByMaps) {
    const int sw = 8, sh = 5;
    std::vector<uint32_t> src(sw * sh);
    std::iota(src.begin(), src.end(), 0xFF000001u);
    for (const auto& [dw, dh] : {std::pair{8, 5}, {16, 10}, {24, 12}, {13, 7}, {5, 3}}) {
        FrameScaler s;
        s.Prepare(Scaling::Nearest, false, sw, sh, dw, dh);
        const int pitch = (dw + 3) * 4;
        std::vector<uint32_t> out((dw + 3) * dh, 0xDEAD);
        s.Scale(src.data(), out.data(), pitch);
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                const int sx = (2 * x + 1) * sw / (2 * dw), sy = (2 * y + 1) * sh / (2 * dh);
                ASSERT_EQ(out[y * (dw + 3) + x], src[sy * sw + sx] & 0xFFFFFF) << dw << "x" << dh;
            }
            EXPECT_EQ(out[y * (dw + 3) + dw], 0xDEADu) << "wrote past the row";
        }
    }
}

// Only the rows that show the lines asked for are drawn, each as in the whole picture: a frame
// whose lines a..b changed, scaled for those lines over the old frame's picture, gives the new
// frame's whole picture, and the rows said to be drawn are the first and the last that differ.
TEST(FrameScaler, DrawsOnlyTheRowsOfTheLinesAskedFor) {
    std::vector<uint32_t> before(640 * 400), after;
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = 0xFF000000u | static_cast<uint32_t>((i % 640) * 7 + (i / 640) * 13) * 0x10101u;
    for (Scaling mode : kModes)
        for (bool crt : {false, true})
            for (const auto& [width, height] : {std::pair{1280, 960}, {1000, 600}, {500, 375}})
                for (const auto& [a, b] : {std::pair{0, 0}, {17, 93}, {398, 399}}) {
                    const PictureRect r = PictureRectFor(mode, 400, width, height);
                    const std::string where = std::string(ScalingName(mode)) +
                                              (crt ? " crt " : " ") + std::to_string(r.w) + "x" +
                                              std::to_string(r.h) + " lines " + std::to_string(a) +
                                              ".." + std::to_string(b);
                    after = before;
                    for (size_t i = static_cast<size_t>(a) * 640; i < (b + 1) * 640u; ++i)
                        after[i] ^= 0xFFFFFF;
                    FrameScaler s;
                    s.Prepare(mode, crt, 640, 400, r.w, r.h);
                    std::vector<uint32_t> old(static_cast<size_t>(r.w) * r.h), whole(old.size());
                    s.Scale(before.data(), old.data(), r.w * 4);
                    s.Scale(after.data(), whole.data(), r.w * 4);
                    std::vector<uint32_t> part = old;
                    const FrameScaler::RowSpan drawn =
                        s.Scale(after.data(), part.data(), r.w * 4, a, b);
                    EXPECT_TRUE(part == whole) << where;
                    int first = -1, last = -1;
                    for (int y = 0; y < r.h; ++y)
                        if (!std::equal(old.begin() + y * r.w, old.begin() + (y + 1) * r.w,
                                        whole.begin() + y * r.w)) {
                            first = first < 0 ? y : first;
                            last = y;
                        }
                    EXPECT_EQ(drawn.first, first) << where;
                    EXPECT_EQ(drawn.last, last) << where;
                }
}

// --crt on a flat picture: the brightness of each screen row. From two rows a display line up,
// between the brightest rows of any two neighbouring lines there is a row at most four fifths
// as bright (at uneven rows a line the gaps beat: 2.4 rows a line gives 22 % to 50 %), in
// graphics and in text alike; below two rows a line every row is the same. At whole rows a
// line, every line is alike: its brightest row the full colour, its gap half of it.
TEST(FrameScaler, CrtDrawsADarkerGapBetweenDisplayLines) {
    struct Case {
        Scaling mode;
        int width, height;
    };
    const Case cases[] = {{Scaling::Integer, 1280, 960}, {Scaling::Integer, 1920, 1440},
                          {Scaling::Sharp, 1280, 960},   {Scaling::Sharp, 1920, 1440},
                          {Scaling::Sharp, 1066, 800},   {Scaling::Nearest, 2560, 1440},
                          {Scaling::Sharp, 1000, 600},   {Scaling::Integer, 1000, 600}};
    for (const Case& c : cases)
        for (int frameWidth : {640, 720}) {
            const PictureRect r = PictureRectFor(c.mode, 400, c.width, c.height);
            const std::string where = std::string(ScalingName(c.mode)) + " " +
                                      std::to_string(frameWidth) + " wide in " +
                                      std::to_string(c.width) + "x" + std::to_string(c.height);
            FrameScaler s;
            s.Prepare(c.mode, true, frameWidth, 400, r.w, r.h);
            std::vector<uint32_t> frame(static_cast<size_t>(frameWidth) * 400, 0xFFF0F0F0u);
            std::vector<uint32_t> out(static_cast<size_t>(r.w) * r.h);
            s.Scale(frame.data(), out.data(), r.w * 4);
            std::vector<int> profile; // the middle column's green, row by row
            for (int y = 0; y < r.h; ++y)
                profile.push_back((out[static_cast<size_t>(y) * r.w + r.w / 2] >> 8) & 0xFF);
            if (r.h < 800) {
                EXPECT_EQ(std::count(profile.begin(), profile.end(), 0xF0),
                          static_cast<long>(profile.size()))
                    << where;
                continue;
            }
            // The brightest row of each display line (rows whose centre is in it).
            std::vector<int> brightest(400, -1);
            for (int y = 0; y < r.h; ++y) {
                const int line = (2 * y + 1) * 400 / (2 * r.h);
                if (brightest[line] < 0 || profile[y] > profile[brightest[line]])
                    brightest[line] = y;
            }
            for (int line = 0; line + 1 < 400; ++line) {
                const int a = brightest[line], b = brightest[line + 1];
                const int gap = *std::min_element(profile.begin() + a, profile.begin() + b + 1);
                ASSERT_LE(gap * 5, std::min(profile[a], profile[b]) * 4)
                    << where << ": lines " << line << " and " << line + 1;
                if (r.h % 400 == 0) {
                    ASSERT_EQ(profile[a], 0xF0) << where << ": line " << line;
                    ASSERT_EQ(gap, 0x78) << where << ": line " << line;
                }
            }
        }
}

// --crt's spread: a lone dot lights its neighbours by an eighth of its light, in the frame's
// own dots, and a flat line is unchanged by it.
TEST(FrameScaler, CrtGlowSpreadsADotToItsNeighbours) {
    std::vector<uint32_t> frame(720 * 400, 0xFF000000u);
    frame[100 * 720 + 360] = 0xFFFFFFFFu;
    FrameScaler s;
    s.Prepare(Scaling::Sharp, true, 720, 400, 720, 400); // one row a line: no scan lines
    std::vector<uint32_t> out(720 * 400);
    s.Scale(frame.data(), out.data(), 720 * 4);
    const uint32_t* row = &out[100 * 720];
    EXPECT_EQ(row[358], 0u);
    EXPECT_EQ(row[359], 0x1F1F1Fu);
    EXPECT_EQ(row[360], 0xBFBFBFu);
    EXPECT_EQ(row[361], 0x1F1F1Fu);
    EXPECT_EQ(row[362], 0u);
    EXPECT_EQ(out[99 * 720 + 360], 0u) << "the spread is along the line only";
}

// What a renderer needs for the same picture: the prescale that first reaches the rectangle
// (cut to the texture limit), linear filtering except in nearest, and under --crt the
// software path's scan lines and spread.
TEST(FrameScaler, GpuLookMatchesTheSoftwarePath) {
    const PictureRect integer = FitWholeLines(400, 1280, 960); // 1067 x 800
    GpuLook look = GpuLookFor(Scaling::Integer, false, 720, 400, integer, 0, 0);
    EXPECT_EQ(look.prescaleX, 2);
    EXPECT_EQ(look.prescaleY, 2);
    EXPECT_TRUE(look.linear);
    EXPECT_TRUE(look.scanlines.empty());
    EXPECT_EQ(look.glowCentre, 255);
    EXPECT_EQ(look.glowSide, 0);
    look = GpuLookFor(Scaling::Sharp, false, 640, 400, {0, 0, 1920, 1440}, 1024, 1024);
    EXPECT_EQ(look.prescaleX, 1);
    EXPECT_EQ(look.prescaleY, 2);
    look = GpuLookFor(Scaling::Nearest, true, 640, 400, {0, 0, 1280, 960}, 0, 0);
    EXPECT_EQ(look.prescaleX, 1);
    EXPECT_FALSE(look.linear);
    EXPECT_EQ(look.glowCentre + 2 * look.glowSide, 255);
    ASSERT_EQ(look.scanlines.size(), 960u);
    const std::vector<uint16_t> gains = ScanlineGains(400, 960);
    for (size_t y = 0; y < gains.size(); ++y)
        EXPECT_NEAR(look.scanlines[y], gains[y] * 255 / 256.0, 0.5) << y;
    EXPECT_TRUE(
        GpuLookFor(Scaling::Sharp, true, 640, 400, {0, 0, 1000, 750}, 0, 0).scanlines.empty());
}

} // namespace
} // namespace host
