#include "host/frontends/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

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

PictureRect FitWholeNumbers(int frameWidth, int frameHeight, int width, int height) {
    const int maxX = std::max(1, width / std::max(1, frameWidth));
    const int maxY = std::max(1, height / std::max(1, frameHeight));
    const double kShape = std::log(4.0 / 3.0);
    int bestX = 1, bestY = 1;
    double bestError = 1e9;
    long bestArea = -1;
    bool bestWithin = false;
    for (int sy = 1; sy <= maxY; ++sy)
        for (int sx = 1; sx <= maxX; ++sx) {
            const double error = std::abs(
                std::log(static_cast<double>(frameWidth * sx) / (frameHeight * sy)) - kShape);
            const bool within = error <= std::log(1.25);
            const long area = static_cast<long>(frameWidth * sx) * (frameHeight * sy);
            const bool better =
                within ? (!bestWithin || area > bestArea)
                       : (!bestWithin && (error < bestError - 1e-9 ||
                                          (error < bestError + 1e-9 && area > bestArea)));
            if (better) {
                bestX = sx;
                bestY = sy;
                bestError = error;
                bestArea = area;
                bestWithin = within;
            }
        }
    PictureRect rect{0, 0, frameWidth * bestX, frameHeight * bestY};
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

void NearestScaler::Prepare(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
    if (sourceWidth == srcW && sourceHeight == srcH && destWidth == dstW && destHeight == dstH)
        return;
    srcW = sourceWidth;
    srcH = sourceHeight;
    dstW = destWidth;
    dstH = destHeight;
    factorX = dstW % srcW == 0 ? dstW / srcW : 0;
    // The centre of each destination pixel picks the source pixel it falls in.
    columns.resize(static_cast<size_t>(dstW));
    for (int x = 0; x < dstW; ++x)
        columns[x] = static_cast<uint16_t>((2 * x + 1) * srcW / (2 * dstW));
    rows.resize(static_cast<size_t>(dstH));
    for (int y = 0; y < dstH; ++y)
        rows[y] = static_cast<uint16_t>((2 * y + 1) * srcH / (2 * dstH));
}

void NearestScaler::Scale(const uint32_t* src, uint32_t* dst, int dstPitch) const {
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int y = 0; y < dstH; ++y, out += dstPitch) {
        auto* row = reinterpret_cast<uint32_t*>(out);
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(row, out - dstPitch, static_cast<size_t>(dstW) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* in = src + static_cast<size_t>(rows[y]) * srcW;
        if (factorX == 1) {
            std::memcpy(row, in, static_cast<size_t>(dstW) * sizeof(uint32_t));
        } else if (factorX == 2) {
            for (int x = 0; x < srcW; ++x)
                row[2 * x] = row[2 * x + 1] = in[x];
        } else if (factorX > 2) {
            for (int x = 0; x < srcW; ++x)
                std::fill_n(row + x * factorX, factorX, in[x]);
        } else {
            for (int x = 0; x < dstW; ++x)
                row[x] = in[columns[x]];
        }
    }
}

} // namespace host
