// The group's entry point: the raytraced slide show and the magma animation. Each scene is
// rendered at full precision, then quantised to 256 colours: the slides each to their own
// palette with Floyd-Steinberg dither, the ten magma frames all to one shared palette with
// ordered dither (which does not crawl from frame to frame).
#include <cmath>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/common/parallel.h"
#include "content/common/quantize.h"
#include "content/raytraced/scenes.h"

namespace content {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr double kScreenAspect = 4.0 / 3.0; // the monitor's shape, whatever the mode
// The magma animation shows rows 92..199 only.
constexpr int kBandTop = 92;
constexpr int kBandRows = kHeight - kBandTop;

std::vector<DacColour> ToDac(const std::vector<rt::Vec>& image, const rt::Shot& shot) {
    std::vector<DacColour> out;
    out.reserve(image.size());
    auto level = [&shot](double v) {
        return static_cast<float>(63 * std::pow(rt::Clamp01(v * shot.exposure), 1 / shot.gamma));
    };
    for (const rt::Vec& c : image)
        out.push_back({level(c.x), level(c.y), level(c.z)});
    return out;
}

void WriteSlide(const Context& ctx, const std::string& name, const rt::Shot& shot) {
    const auto image = rt::Render(shot.scene, shot.camera, kWidth, kHeight, kScreenAspect,
                                  shot.samples, shot.threshold);
    const Quantised q = Quantise(ToDac(image, shot), kWidth, kHeight, Dither::FloydSteinberg);
    Picture picture;
    picture.palette = q.palette;
    std::copy(q.indices.begin(), q.indices.end(), picture.pixels.begin());
    WriteTac(ctx, name, picture);
}

void WriteMagma(const Context& ctx) {
    // The band is rendered as an image of its own, framed for its wide shape.
    const double band_aspect = kScreenAspect * kHeight / kBandRows;
    // The frames are made side by side, each into its own slot.
    std::vector<std::vector<DacColour>> frames(rt::kMagmaFrames);
    RunConcurrently(rt::kMagmaFrames, [&](int f) {
        const rt::Shot shot = rt::Magma(f);
        frames[static_cast<size_t>(f)] =
            ToDac(rt::Render(shot.scene, shot.camera, kWidth, kBandRows, band_aspect, shot.samples,
                             shot.threshold),
                  shot);
    });
    std::vector<DacColour> all;
    for (const std::vector<DacColour>& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    // Entry 0 stays black for the unseen upper rows; the lava gets the other 255.
    const Palette palette = BuildPalette(all, 1, 255);
    const size_t band = static_cast<size_t>(kWidth) * kBandRows;
    std::vector<uint32_t> strip(band * rt::kMagmaFrames);
    RunConcurrently(rt::kMagmaFrames, [&](int f) {
        const auto indices = MapToPalette(frames[static_cast<size_t>(f)], kWidth, kBandRows,
                                          palette, Dither::Ordered, 0, 256, 2.5f);
        Picture picture;
        picture.palette = palette;
        std::copy(indices.begin(), indices.end(), picture.pixels.begin() + kBandTop * kWidth);
        WriteTac(ctx, "ANIM1-" + std::to_string(f) + ".TAC", picture);
        auto c = [&](uint8_t i, int k) {
            return static_cast<uint32_t>(palette[3 * i + k] * 255 / 63);
        };
        for (size_t n = 0; n < band; ++n)
            strip[static_cast<size_t>(f) * band + n] =
                c(indices[n], 0) << 16 | c(indices[n], 1) << 8 | c(indices[n], 2);
    });
    // All ten bands one under the other, to check the loop by eye.
    WriteReviewPng(ctx, "ANIM1-strip.png", strip, kWidth, kBandRows * rt::kMagmaFrames);
}

} // namespace

void GenerateRaytracedContent(const Context& ctx) {
    // Each file is made by a job of its own; jobs share nothing, so the bytes do not depend
    // on how they are scheduled.
    RunConcurrently({
        [&] { WriteSlide(ctx, "QUILLA01.TAC", rt::ChromeSpheres()); },
        [&] { WriteSlide(ctx, "QUILLA02.TAC", rt::GlassSphere()); },
        [&] { WriteSlide(ctx, "QUILLA03.TAC", rt::MarbleHall()); },
        [&] { WriteSlide(ctx, "QUILLA10.TAC", rt::SpherePile()); },
        [&] { WriteSlide(ctx, "QUILLA13.TAC", rt::SunsetSea()); },
        [&] { WriteSlide(ctx, "QUILLA16.TAC", rt::GoldTorus()); },
        [&] { WriteSlide(ctx, "POOL.TAC", rt::BilliardTable()); },
        [&] { WriteMagma(ctx); },
    });
}

} // namespace content
