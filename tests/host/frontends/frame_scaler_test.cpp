#include "host/frontends/frame_scaler.h"

#include <gtest/gtest.h>

#include <numeric>

namespace host {
namespace {

TEST(FrameScaler, FourByThreeAndWholeNumberRectangles) {
    EXPECT_EQ(FitFourByThree(1280, 960), (PictureRect{0, 0, 1280, 960}));
    EXPECT_EQ(FitFourByThree(1000, 500), (PictureRect{167, 0, 666, 500}));
    EXPECT_EQ(FitFourByThree(640, 800), (PictureRect{0, 160, 640, 480}));
    struct Case {
        int fw, fh, w, h;
        PictureRect want;
    };
    const Case cases[] = {
        {640, 400, 1280, 960, {0, 80, 1280, 800}},    // 2x2: 16:10, within a quarter of 4:3
        {640, 400, 1920, 1440, {0, 120, 1920, 1200}}, // 3x3
        {720, 400, 1280, 960, {280, 280, 720, 400}},  // text: only 1x1 fits, nearest shape
        {720, 400, 1440, 1200, {0, 0, 1440, 1200}},   // 2x3: 1.2
        {640, 400, 500, 300, {-70, -50, 640, 400}},   // too small: 1x1, cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWholeNumbers(c.fw, c.fh, c.w, c.h), c.want)
            << c.fw << "x" << c.fh << " in " << c.w << "x" << c.h;
}

// Every destination pixel takes the source pixel its centre falls in, at whole and at uneven
// factors, through a pitch wider than the picture.
TEST(FrameScaler, NearestNeighbourByMaps) {
    const int sw = 8, sh = 5;
    std::vector<uint32_t> src(sw * sh);
    std::iota(src.begin(), src.end(), 1u);
    for (const auto& [dw, dh] : {std::pair{8, 5}, {16, 10}, {24, 12}, {13, 7}, {5, 3}}) {
        NearestScaler s;
        s.Prepare(sw, sh, dw, dh);
        const int pitch = (dw + 3) * 4;
        std::vector<uint32_t> dst((dw + 3) * dh, 0xDEAD);
        s.Scale(src.data(), dst.data(), pitch);
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                const int sx = (2 * x + 1) * sw / (2 * dw), sy = (2 * y + 1) * sh / (2 * dh);
                ASSERT_EQ(dst[y * (dw + 3) + x], src[sy * sw + sx]) << dw << "x" << dh;
            }
            EXPECT_EQ(dst[y * (dw + 3) + dw], 0xDEADu) << "wrote past the row";
        }
    }
}

} // namespace
} // namespace host
