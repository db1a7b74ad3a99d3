// Where the picture goes in the window and how it gets there: the 4:3 rectangle, the
// whole-number rectangle of --integer-scale, and nearest-neighbour scaling by maps made once
// per size (so that the software path touches each screen pixel once a frame).
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <vector>

namespace host {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of 4:3 inside width x height, centred.
PictureRect FitFourByThree(int width, int height);

// --integer-scale: the frame enlarged by whole numbers (sx, sy), centred in width x height.
// Of the factors that fit, the largest picture whose shape is within a quarter of 4:3; when
// none is, the one nearest to 4:3. At least 1 x 1, even in a window too small for it.
PictureRect FitWholeNumbers(int frameWidth, int frameHeight, int width, int height);

// Nearest-neighbour scaling of a frame of srcW x srcH pixels to dstW x dstH.
struct NearestScaler {
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    int factorX = 0;               // dstW / srcW when that is whole, else 0
    std::vector<uint16_t> columns; // the source column of every destination column
    std::vector<uint16_t> rows;    // the source row of every destination row

    // Builds the maps; cheap when the sizes are those of the last call.
    void Prepare(int sourceWidth, int sourceHeight, int destWidth, int destHeight);
    // Scales src (srcW pixels a row) into dst, whose rows are dstPitch bytes apart. A
    // destination row that repeats the source row of the row above is a copy of that row.
    void Scale(const uint32_t* src, uint32_t* dst, int dstPitch) const;
};

} // namespace host
