// The group's entry point: the raytraced slide show and the magma animation. Each scene is
// rendered at full precision, then quantised to 256 colours: the slides each to their own
// palette with Floyd-Steinberg dither, the ten magma frames all to one shared palette with
// ordered dither (which does not crawl from frame to frame).
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/common/content.h"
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
    std::vector<std::vector<DacColour>> frames;
    std::vector<DacColour> all;
    for (int f = 0; f < rt::kMagmaFrames; ++f) {
        const rt::Shot shot = rt::Magma(f);
        frames.push_back(ToDac(rt::Render(shot.scene, shot.camera, kWidth, kBandRows, band_aspect,
                                          shot.samples, shot.threshold),
                               shot));
        all.insert(all.end(), frames.back().begin(), frames.back().end());
    }
    // Entry 0 stays black for the unseen upper rows; the lava gets the other 255.
    const Palette palette = BuildPalette(all, 1, 255);
    std::vector<uint32_t> strip;
    for (int f = 0; f < rt::kMagmaFrames; ++f) {
        const auto indices = MapToPalette(frames[static_cast<size_t>(f)], kWidth, kBandRows,
                                          palette, Dither::Ordered, 0, 256, 2.5f);
        Picture picture;
        picture.palette = palette;
        std::copy(indices.begin(), indices.end(), picture.pixels.begin() + kBandTop * kWidth);
        WriteTac(ctx, "ANIM1-" + std::to_string(f) + ".TAC", picture);
        for (const uint8_t i : indices) {
            auto c = [&](int k) { return static_cast<uint32_t>(palette[3 * i + k] * 255 / 63); };
            strip.push_back(c(0) << 16 | c(1) << 8 | c(2));
        }
    }
    // All ten bands one under the other, to check the loop by eye.
    WriteReviewPng(ctx, "ANIM1-strip.png", strip, kWidth, kBandRows * rt::kMagmaFrames);
}

} // namespace

void GenerateRaytracedContent(const Context& ctx) {
    // Each file is made by a job of its own; jobs share nothing, so the bytes do not depend
    // on how they are scheduled. The first failure is reported once all have finished.
    const std::vector<std::function<void()>> jobs = {
        [&] { WriteSlide(ctx, "QUILLA01.TAC", rt::ChromeSpheres()); },
        [&] { WriteSlide(ctx, "QUILLA02.TAC", rt::GlassSphere()); },
        [&] { WriteSlide(ctx, "QUILLA03.TAC", rt::MarbleHall()); },
        [&] { WriteSlide(ctx, "QUILLA10.TAC", rt::SpherePile()); },
        [&] { WriteSlide(ctx, "QUILLA13.TAC", rt::SunsetSea()); },
        [&] { WriteSlide(ctx, "QUILLA16.TAC", rt::GoldTorus()); },
        [&] { WriteSlide(ctx, "POOL.TAC", rt::BilliardTable()); },
        [&] { WriteMagma(ctx); },
    };
    std::vector<std::exception_ptr> errors(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                jobs[i]();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace content
