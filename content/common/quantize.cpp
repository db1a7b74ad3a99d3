// Median-cut palettes and dithered mapping to them.
#include "content/common/quantize.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content {

namespace {

// Perceptual weights of the colour distance: the eye tells greens apart best, blues worst.
constexpr std::array<double, 3> kWeight = {3.0, 4.0, 2.0};
constexpr int kLevels = 64;
constexpr int kCells = kLevels * kLevels * kLevels;

// Rounds to a 6-bit level. The clamp matters because an ordered dither offset can push a component
// below 0 or above 63, which would spoil the key built from it.
int Level(float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, kLevels - 1); }

// Packs three 6-bit levels into one histogram or cache index, red highest: (1, 2, 3) gives 4096 +
// 128 + 3 = 4227. Components must be 0..63, or their bits overlap.
int Key(int r, int g, int b) { return (r << 12) | (g << 6) | b; }

struct Entry {
    std::array<int, 3> c; // 6-bit components
    double count;
};

struct Box {
    size_t begin, end; // range of the entry list
    double error;      // weighted squared distance of its entries to their mean
    int axis;          // the axis of the largest weighted spread
};

// Count-weighted mean of the entries in [begin, end). The range must not be empty, or the division
// is by zero; Split keeps that true for every box.
std::array<double, 3> Mean(const std::vector<Entry>& e, size_t begin, size_t end) {
    std::array<double, 3> sum{};
    double n = 0;
    for (size_t i = begin; i < end; ++i) {
        for (int a = 0; a < 3; ++a)
            sum[a] += e[i].c[a] * e[i].count;
        n += e[i].count;
    }
    for (double& s : sum)
        s /= n;
    return sum;
}

// The error is a sum, not an average, so a box covering many pixels outranks an equally spread one
// covering few. Equal spreads choose the earlier axis.
Box MakeBox(const std::vector<Entry>& e, size_t begin, size_t end) {
    const auto mean = Mean(e, begin, end);
    std::array<double, 3> spread{};
    for (size_t i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a) {
            const double d = e[i].c[a] - mean[a];
            spread[a] += kWeight[a] * d * d * e[i].count;
        }
    const int axis =
        static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    return {begin, end, spread[0] + spread[1] + spread[2], axis};
}

// Splits box `b` at the weighted median of its widest axis; both halves keep an entry.
std::pair<Box, Box> Split(std::vector<Entry>& e, const Box& b) {
    const int axis = b.axis;
    // Only the box's own range is reordered, so the index ranges of the other boxes stay valid.
    // The key breaks ties between entries level on this axis, making the order, and so the cut,
    // the same on every run.
    std::sort(e.begin() + static_cast<long>(b.begin), e.begin() + static_cast<long>(b.end),
              [axis](const Entry& x, const Entry& y) {
                  if (x.c[axis] != y.c[axis])
                      return x.c[axis] < y.c[axis];
                  return Key(x.c[0], x.c[1], x.c[2]) < Key(y.c[0], y.c[1], y.c[2]);
              });
    double total = 0;
    for (size_t i = b.begin; i < b.end; ++i)
        total += e[i].count;
    double run = 0;
    size_t cut = b.begin + 1;
    // Stopping one short of the end leaves an entry for the upper half even when the last one
    // holds most of the weight: counts 1, 1, 6 cut after the second entry, though the run is 2 of
    // 8. The box must hold at least two entries.
    for (size_t i = b.begin; i + 1 < b.end; ++i) {
        run += e[i].count;
        cut = i + 1;
        if (run >= total / 2)
            break;
    }
    return {MakeBox(e, b.begin, cut), MakeBox(e, cut, b.end)};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double d = 0;
    for (int k = 0; k < 3; ++k)
        d += kWeight[k] * (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// Nearest palette entry of each 6-bit colour, looked up once and remembered.
class NearestCache {
public:
    // Keeps a reference, so the palette must outlive the cache and stay unchanged while it is
    // used. The slots are int16_t to hold both the indices 0..255 and -1 for a colour not looked
    // up yet.
    NearestCache(const Palette& palette, int first, int count)
        : palette_(palette), first_(first), count_(count), cache_(kCells, -1) {}

    int Find(int r, int g, int b) {
        int16_t& slot = cache_[static_cast<size_t>(Key(r, g, b))];
        if (slot < 0) {
            const std::array<double, 3> c = {double(r), double(g), double(b)};
            int best = first_;
            double best_d = 1e30;
            for (int i = first_; i < first_ + count_; ++i) {
                const std::array<double, 3> p = {double(palette_[3 * i]),
                                                 double(palette_[3 * i + 1]),
                                                 double(palette_[3 * i + 2])};
                const double d = Distance(c, p);
                // The strict comparison gives a tie to the lowest index, so of two equal palette
                // entries the first is used.
                if (d < best_d) {
                    best_d = d;
                    best = i;
                }
            }
            slot = static_cast<int16_t>(best);
        }
        return slot;
    }

private:
    const Palette& palette_;
    int first_, count_;
    std::vector<int16_t> cache_;
};

void CheckRange(int first, int count) {
    if (first < 0 || count < 1 || first + count > 256)
        throw std::invalid_argument("palette range outside 0..255");
}

} // namespace

Palette BuildPalette(std::span<const DacColour> pixels, int first, int count) {
    CheckRange(first, count);
    std::vector<double> histogram(kCells, 0.0);
    for (const DacColour& p : pixels)
        histogram[static_cast<size_t>(Key(Level(p.r), Level(p.g), Level(p.b)))] += 1;
    std::vector<Entry> entries;
    // Walking the keys in order undoes Key's packing and leaves out empty cells, so every entry
    // has a count of at least 1.
    for (int k = 0; k < kCells; ++k)
        if (histogram[static_cast<size_t>(k)] > 0)
            entries.push_back(
                {{k >> 12, (k >> 6) & 63, k & 63}, histogram[static_cast<size_t>(k)]});

    std::vector<std::array<double, 3>> colours;
    if (!entries.empty()) {
        // Median cut: split the box with the largest error until there are `count` boxes.
        std::vector<Box> boxes = {MakeBox(entries, 0, entries.size())};
        while (static_cast<int>(boxes.size()) < count) {
            // boxes.size() stands for "none found". Boxes of one entry are passed over; when no
            // other kind is left, each distinct colour has its own box and the palette stays
            // shorter than `count`.
            size_t worst = boxes.size();
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].end - boxes[i].begin > 1 &&
                    (worst == boxes.size() || boxes[i].error > boxes[worst].error))
                    worst = i;
            if (worst == boxes.size())
                break;
            const auto [low, high] = Split(entries, boxes[worst]);
            // The lower half takes the old box's place and the upper is appended, so each round
            // adds exactly one box and together they still cover all entries.
            boxes[worst] = low;
            boxes.push_back(high);
        }
        for (const Box& b : boxes)
            colours.push_back(Mean(entries, b.begin, b.end));

        // A few k-means passes over the histogram move each colour to the centre of the
        // entries nearest to it.
        for (int pass = 0; pass < 3; ++pass) {
            // Three weighted component sums and, in the fourth place, the total count.
            std::vector<std::array<double, 4>> sums(colours.size(), {0, 0, 0, 0});
            for (const Entry& e : entries) {
                const std::array<double, 3> c = {double(e.c[0]), double(e.c[1]), double(e.c[2])};
                size_t best = 0;
                double best_d = 1e30;
                for (size_t i = 0; i < colours.size(); ++i) {
                    const double d = Distance(c, colours[i]);
                    if (d < best_d) {
                        best_d = d;
                        best = i;
                    }
                }
                for (int a = 0; a < 3; ++a)
                    sums[best][a] += c[a] * e.count;
                sums[best][3] += e.count;
            }
            // A colour that attracted no entries stays where it was, as its mean would be zero
            // over zero.
            for (size_t i = 0; i < colours.size(); ++i)
                if (sums[i][3] > 0)
                    for (int a = 0; a < 3; ++a)
                        colours[i][a] = sums[i][a] / sums[i][3];
        }
    }

    std::vector<std::array<int, 3>> rounded;
    for (const auto& c : colours)
        rounded.push_back({std::clamp(static_cast<int>(std::lround(c[0])), 0, 63),
                           std::clamp(static_cast<int>(std::lround(c[1])), 0, 63),
                           std::clamp(static_cast<int>(std::lround(c[2])), 0, 63)});
    // Sorts by integer luma, so equal brightness is compared exactly: blue 63 weighs 114 * 63 =
    // 7182 and comes before green 13 at 587 * 13 = 7631. Colours that rounded to the same value
    // remain as duplicates.
    std::sort(rounded.begin(), rounded.end(), [](const auto& x, const auto& y) {
        const int lx = 299 * x[0] + 587 * x[1] + 114 * x[2];
        const int ly = 299 * y[0] + 587 * y[1] + 114 * y[2];
        if (lx != ly)
            return lx < ly;
        return Key(x[0], x[1], x[2]) < Key(y[0], y[1], y[2]);
    });
    // Zeroed first, so entries without a colour stay black, as does the whole palette when there
    // are no pixels.
    Palette palette{};
    for (size_t i = 0; i < rounded.size(); ++i)
        for (int a = 0; a < 3; ++a)
            palette[3 * (static_cast<size_t>(first) + i) + a] = static_cast<uint8_t>(rounded[i][a]);
    return palette;
}

std::vector<uint8_t> MapToPalette(std::span<const DacColour> pixels, int width, int height,
                                  const Palette& palette, Dither dither, int first, int count,
                                  float ordered_amplitude) {
    CheckRange(first, count);
    if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("image size does not match its pixels");
    NearestCache nearest(palette, first, count);
    std::vector<uint8_t> out(pixels.size());
    auto at = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };

    if (dither == Dither::FloydSteinberg) {
        // Serpentine scan: the error runs left to right on even rows, right to left on odd
        // ones, so that it does not pile up along one side.
        std::vector<std::array<float, 3>> here(width + 2), below(width + 2);
        for (int y = 0; y < height; ++y) {
            std::fill(below.begin(), below.end(), std::array<float, 3>{0, 0, 0});
            const bool forward = y % 2 == 0;
            const int step = forward ? 1 : -1;
            for (int i = 0; i < width; ++i) {
                const int x = forward ? i : width - 1 - i;
                const DacColour& p = pixels[at(x, y)];
                const std::array<float, 3> src = {p.r, p.g, p.b};
                std::array<float, 3> v{};
                // Clamping keeps error from building up without limit where the palette cannot
                // reach a colour.
                for (int a = 0; a < 3; ++a)
                    v[a] = std::clamp(src[a] + here[x + 1][a], 0.0f, 63.0f);
                const int idx = nearest.Find(Level(v[0]), Level(v[1]), Level(v[2]));
                out[at(x, y)] = static_cast<uint8_t>(idx);
                for (int a = 0; a < 3; ++a) {
                    // Taken from the unrounded value, so fractions lost in the lookup are carried
                    // on: 10.4 mapped to 10 leaves 0.4, of which 0.175 goes to the next pixel.
                    const float e = v[a] - palette[3 * idx + a];
                    // The shares 7, 3, 5 and 1 add up to 16, passing on the whole error. Using
                    // `step` mirrors them on odd rows, so they always reach pixels not yet mapped.
                    here[x + 1 + step][a] += e * 7 / 16;
                    below[x + 1 - step][a] += e * 3 / 16;
                    below[x + 1][a] += e * 5 / 16;
                    below[x + 1 + step][a] += e * 1 / 16;
                }
            }
            // The row just filled becomes the current one; the used row is cleared at the top of
            // the loop.
            std::swap(here, below);
        }
        return out;
    }

    // The 8 x 8 Bayer matrix, built by its recursion.
    std::array<int, 64> bayer{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int v = 0;
            // The lowest coordinate bits are taken first and end up weighing most, which sets
            // neighbours far apart: the top-left 2 x 2 block is 0, 32 over 48, 16.
            for (int bit = 0; bit < 3; ++bit) {
                const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                v = v * 4 + (((xb ^ yb) << 1) | yb);
            }
            bayer[y * 8 + x] = v;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DacColour& p = pixels[at(x, y)];
            float offset = 0;
            // The half step centres the thresholds on zero, so the dither does not shift overall
            // brightness: at amplitude 3 the offsets run from about -1.48 to +1.48. Dither::None
            // shares this loop with an offset of 0.
            if (dither == Dither::Ordered)
                offset = ((bayer[(y & 7) * 8 + (x & 7)] + 0.5f) / 64.0f - 0.5f) * ordered_amplitude;
            out[at(x, y)] = static_cast<uint8_t>(
                nearest.Find(Level(p.r + offset), Level(p.g + offset), Level(p.b + offset)));
        }
    return out;
}

Quantised Quantise(std::span<const DacColour> pixels, int width, int height, Dither dither) {
    Quantised q;
    // The size check sits in MapToPalette, so a mismatched or empty image throws only after its
    // palette has been built.
    q.palette = BuildPalette(pixels);
    q.indices = MapToPalette(pixels, width, height, q.palette, dither);
    return q;
}

} // namespace content
