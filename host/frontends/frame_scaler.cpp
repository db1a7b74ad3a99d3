#include "host/frontends/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Red and blue 16 bits apart and green alone: a sum of up to 256 times a channel cannot carry
// into the next one.
constexpr uint32_t kRedBlue = 0xFF00FF, kGreen = 0xFF00, kColour = 0xFFFFFF;

struct Tap {
    int index = 0;  // the first source pixel (column or line)
    int weight = 0; // the share of the next one, out of 256 (0: index alone)
};

// The taps of one direction: `size` destination pixels from `source` source pixels. Covering
// (sharp, integer): each destination pixel takes the share of it that each source pixel
// covers; at least as large as the source, a destination pixel meets two source pixels at
// most. Smaller than the source, or nearest: the pixel's centre decides, linearly between the
// two nearest source pixels or the one it falls in. Either way the destination pixels that mix
// two source pixels mix different pairs.
std::vector<Tap> MakeTaps(bool covering, int source, int size) {
    std::vector<Tap> taps(static_cast<size_t>(size));
    const int64_t s = source, d = size;
    for (int64_t j = 0; j < d; ++j) {
        Tap& t = taps[static_cast<size_t>(j)];
        if (!covering) {
            t.index = static_cast<int>((2 * j + 1) * s / (2 * d));
        } else if (d >= s) {
            // Destination pixel j is the source span [j*s/d, (j+1)*s/d): in units of 1/d.
            const int64_t first = j * s / d, edge = (first + 1) * d, end = (j + 1) * s;
            t.index = static_cast<int>(first);
            if (end > edge)
                t.weight = static_cast<int>(((end - edge) * 512 + s) / (2 * s));
            if (t.weight == 256) // all but a sliver of the next one: that one alone
                t = {t.index + 1, 0};
        } else {
            // The centre (j + 1/2) * s/d - 1/2, in units of 1/(2d).
            const int64_t u = std::max<int64_t>(0, (2 * j + 1) * s - d);
            const int64_t first = std::min<int64_t>(u / (2 * d), s - 1);
            t.index = static_cast<int>(first);
            if (first + 1 < s)
                t.weight = static_cast<int>((u - first * 2 * d) * 256 / (2 * d));
        }
    }
    return taps;
}

// The loops below are written plainly, a byte or a pixel at a time with no branch inside, so
// that the compiler makes vector code of them (this unit is built with -O3).

void CopyColour(const uint32_t* __restrict in, uint32_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x)
        out[x] = in[x] & kColour;
}

uint32_t SpreadDot(uint32_t l, uint32_t c, uint32_t r) {
    constexpr uint32_t kCentre = 8 - 2 * kGlowSide;
    const uint32_t rb =
        ((c & kRedBlue) * kCentre + ((l & kRedBlue) + (r & kRedBlue)) * kGlowSide) >> 3;
    const uint32_t g = ((c & kGreen) * kCentre + ((l & kGreen) + (r & kGreen)) * kGlowSide) >> 3;
    return (rb & kRedBlue) | (g & kGreen);
}

// --crt: the beam's spread along the line, [kGlowSide, 8 - 2 kGlowSide, kGlowSide] / 8; the
// ends take their own light for the missing neighbour.
void Spread(const uint32_t* __restrict in, uint32_t* __restrict out, int width) {
    if (width < 2) {
        CopyColour(in, out, width);
        return;
    }
    out[0] = SpreadDot(in[0], in[0], in[1]);
    for (int x = 1; x + 1 < width; ++x)
        out[x] = SpreadDot(in[x - 1], in[x], in[x + 1]);
    out[width - 1] = SpreadDot(in[width - 2], in[width - 1], in[width - 1]);
}

// Each pixel of the line mixed with the next by the share the column across their edge takes
// (shares: one a byte); the last pixel has no next one.
void EdgeBlends(const uint8_t* __restrict line, const uint8_t* __restrict shares,
                uint8_t* __restrict out, int width) {
    const int bytes = 4 * (width - 1);
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(
            (line[i] * (256u - shares[i]) + line[i + 4] * static_cast<uint32_t>(shares[i])) >> 8);
    std::memcpy(out + bytes, line + bytes, 4);
}

void Pick(const uint32_t* __restrict from, const uint16_t* __restrict picks,
          uint32_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x)
        out[x] = from[picks[x]];
}

// The same when every pixel is simply `times` columns wide (a frame of 640 dots in 1280 or
// 1920 columns), without looking the pixels up.
template <int times>
void Widen(const uint32_t* __restrict from, uint32_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < times; ++i)
            out[times * x + i] = from[x];
}

// A destination row from one or two scaled lines, byte by byte (the top bytes are 0 and stay
// so).
void MixRow(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict out,
            int bytes, uint32_t wa, uint32_t wb) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb) >> 8);
}

void DimRow(const uint8_t* __restrict a, uint8_t* __restrict out, int bytes, uint32_t wa) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>((a[i] * wa) >> 8);
}

// The gap of a scan line at whole rows a line: half of each channel.
void HalveRow(const uint32_t* __restrict a, uint32_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x)
        out[x] = (a[x] >> 1) & 0x7F7F7F;
}

} // namespace

std::optional<Scaling> ParseScaling(std::string_view name) {
    for (Scaling mode : {Scaling::Sharp, Scaling::Integer, Scaling::Nearest})
        if (name == ScalingName(mode))
            return mode;
    return std::nullopt;
}

std::string_view ScalingName(Scaling mode) {
    switch (mode) {
    case Scaling::Sharp: return "sharp";
    case Scaling::Integer: return "integer";
    case Scaling::Nearest: return "nearest";
    }
    return "sharp";
}

PictureRect FitFourByThree(int width, int height) {
    PictureRect rect{0, 0, width, height};
    if (width * 3 > height * 4)
        rect.w = height * 4 / 3;
    else
        rect.h = width * 3 / 4;
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

PictureRect FitWholeLines(int frameHeight, int width, int height) {
    const int lines = std::max(1, frameHeight);
    for (int k = height / lines; k >= 1; --k) {
        const int h = k * lines, w = (h * 8 + 3) / 6; // h * 4/3, rounded
        if (w <= width)
            return {(width - w) / 2, (height - h) / 2, w, h};
    }
    return FitFourByThree(width, height);
}

PictureRect PictureRectFor(Scaling mode, int frameHeight, int width, int height) {
    return mode == Scaling::Integer ? FitWholeLines(frameHeight, width, height)
                                    : FitFourByThree(width, height);
}

std::vector<uint16_t> ScanlineGains(int lines, int height) {
    constexpr int64_t kLit = 256, kGap = 128;
    std::vector<uint16_t> gains(static_cast<size_t>(std::max(0, height)), 256);
    if (lines <= 0 || height < 2 * lines)
        return gains;
    // In half lines, row y spans [y * 2 lines/height, (y+1) * 2 lines/height): at most two of
    // them, as a row is at most half a line. Even half lines are the beam, odd ones the gap.
    const int64_t span = 2 * static_cast<int64_t>(lines), h = height;
    for (int64_t y = 0; y < h; ++y) {
        const int64_t start = y * span, end = start + span, half = start / h, edge = (half + 1) * h;
        const int64_t level = half % 2 == 0 ? kLit : kGap, after = half % 2 == 0 ? kGap : kLit;
        const int64_t sum =
            end <= edge ? span * level : (edge - start) * level + (end - edge) * after;
        gains[static_cast<size_t>(y)] = static_cast<uint16_t>((sum + span / 2) / span);
    }
    return gains;
}

void FrameScaler::Prepare(Scaling scaling, bool withCrt, int sourceWidth, int sourceHeight,
                          int destWidth, int destHeight) {
    if (scaling == mode && withCrt == crt && sourceWidth == srcW && sourceHeight == srcH &&
        destWidth == dstW && destHeight == dstH)
        return;
    mode = scaling;
    crt = withCrt;
    srcW = sourceWidth;
    srcH = sourceHeight;
    dstW = destWidth;
    dstH = destHeight;
    const bool empty = srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0;
    const bool covering = mode != Scaling::Nearest;
    const std::vector<Tap> columns = empty ? std::vector<Tap>() : MakeTaps(covering, srcW, dstW);
    const std::vector<Tap> lineTaps = empty ? std::vector<Tap>() : MakeTaps(covering, srcH, dstH);
    picks.resize(columns.size());
    edgeShares.assign(empty ? 0 : 4 * static_cast<size_t>(srcW), 0);
    blends = false;
    widens = srcW > 0 && (dstW == 2 * srcW || dstW == 3 * srcW) ? dstW / srcW : 0;
    for (size_t x = 0; x < columns.size(); ++x) {
        const Tap& t = columns[x];
        picks[x] = static_cast<uint16_t>(t.weight == 0 ? t.index : srcW + t.index);
        if (t.weight != 0) {
            blends = true;
            std::fill_n(edgeShares.begin() + 4 * t.index, 3, static_cast<uint8_t>(t.weight));
        }
    }
    const std::vector<uint16_t> gains = crt ? ScanlineGains(srcH, dstH) : std::vector<uint16_t>();
    rows.resize(lineTaps.size());
    for (size_t y = 0; y < rows.size(); ++y) {
        const uint32_t gain = crt ? gains[y] : 256, w = static_cast<uint32_t>(lineTaps[y].weight);
        rows[y].index = static_cast<uint16_t>(lineTaps[y].index);
        rows[y].next = static_cast<uint16_t>((w * gain + 128) >> 8);
        rows[y].first = static_cast<uint16_t>(((256 - w) * gain + 128) >> 8);
    }
    across.assign(empty ? 0 : 2 * static_cast<size_t>(srcW), 0);
    lines.assign(empty ? 0 : 2 * static_cast<size_t>(dstW), 0);
}

FrameScaler::RowSpan FrameScaler::Scale(const uint32_t* src, uint32_t* dst, int dstPitch,
                                        int firstLine, int lastLine) {
    RowSpan drawn;
    if (rows.empty())
        return drawn;
    int held[2] = {-1, -1};
    // Source line i scaled across, in the slot of its parity: a row mixes lines i and i + 1,
    // which never share one, and rows go down the frame, so each line is scaled once. Across,
    // the line (spread by the beam under --crt) and its pixels mixed at their edges lie side by
    // side, and every column picks one of them.
    auto line = [&](int i) -> const uint32_t* {
        uint32_t* slot = lines.data() + static_cast<size_t>(i & 1) * dstW;
        if (held[i & 1] != i) {
            const uint32_t* in = src + static_cast<size_t>(i) * srcW;
            if (crt)
                Spread(in, across.data(), srcW);
            else if (keepTop)
                std::memcpy(across.data(), in, static_cast<size_t>(srcW) * sizeof(uint32_t));
            else
                CopyColour(in, across.data(), srcW);
            if (blends)
                EdgeBlends(reinterpret_cast<const uint8_t*>(across.data()), edgeShares.data(),
                           reinterpret_cast<uint8_t*>(across.data() + srcW), srcW);
            if (widens == 2)
                Widen<2>(across.data(), slot, srcW);
            else if (widens == 3)
                Widen<3>(across.data(), slot, srcW);
            else
                Pick(across.data(), picks.data(), slot, dstW);
            held[i & 1] = i;
        }
        return slot;
    };
    auto* out = reinterpret_cast<uint8_t*>(dst);
    const int bytes = dstW * static_cast<int>(sizeof(uint32_t));
    for (int y = 0; y < dstH; ++y, out += dstPitch) {
        const RowMix& r = rows[static_cast<size_t>(y)];
        if (r.index > lastLine || r.index + (r.next != 0 ? 1 : 0) < firstLine)
            continue; // shows none of the lines asked for
        drawn.first = drawn.last < 0 ? y : drawn.first;
        drawn.last = y;
        const uint32_t* a = line(r.index);
        if (r.next != 0)
            MixRow(reinterpret_cast<const uint8_t*>(a),
                   reinterpret_cast<const uint8_t*>(line(r.index + 1)), out, bytes, r.first,
                   r.next);
        else if (r.first == 256)
            std::memcpy(out, a, static_cast<size_t>(bytes));
        else if (r.first == 128)
            HalveRow(a, reinterpret_cast<uint32_t*>(out), dstW);
        else
            DimRow(reinterpret_cast<const uint8_t*>(a), out, bytes, r.first);
    }
    return drawn;
}

namespace {

// The whole-number enlargement that first reaches `target` from `size` (at least 1, at most
// what fits in `limit`); the rest of the way is filtered linearly, downwards.
int PrescaleFactor(int size, int target, int limit) {
    const int factor = std::max(1, (target + size - 1) / size);
    return limit > 0 ? std::clamp(limit / size, 1, factor) : factor;
}

} // namespace

GpuLook GpuLookFor(Scaling mode, bool crt, int frameWidth, int frameHeight, const PictureRect& rect,
                   int maxTextureWidth, int maxTextureHeight) {
    GpuLook look;
    if (frameWidth <= 0 || frameHeight <= 0 || rect.w <= 0 || rect.h <= 0)
        return look;
    if (mode != Scaling::Nearest) {
        look.prescaleX = PrescaleFactor(frameWidth, rect.w, maxTextureWidth);
        look.prescaleY = PrescaleFactor(frameHeight, rect.h, maxTextureHeight);
        look.linear = true;
    }
    if (!crt)
        return look;
    look.glowSide = static_cast<uint8_t>((255 * kGlowSide + 4) / 8);
    look.glowCentre = static_cast<uint8_t>(255 - 2 * look.glowSide);
    const std::vector<uint16_t> gains = ScanlineGains(frameHeight, rect.h);
    if (std::any_of(gains.begin(), gains.end(), [](uint16_t g) { return g < 256; })) {
        look.scanlines.resize(gains.size());
        for (size_t y = 0; y < gains.size(); ++y)
            look.scanlines[y] = static_cast<uint8_t>(std::min(255, (gains[y] * 255 + 128) >> 8));
    }
    return look;
}

} // namespace host
