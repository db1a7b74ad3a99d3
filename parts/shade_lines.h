// Shade lines: three segments sweep over the screen, their end points travelling along two
// recorded paths each. A segment adds 2 to every pixel it covers, and the one drawn 25 steps
// earlier subtracts 2 again; colour indices wrap modulo 256.
#pragma once

#include <cstdint>

#include "parts/bob_path.h"

// One recorded path of end points: columns and rows.
struct PointList {
    uint16_t (&X)[kMaxPathPositions];
    uint8_t (&Y)[kMaxPathPositions];
};

// One of the three sweeping segments.
struct LineShape {
    PointList First;  // pair k runs from (First.X[k], First.Y[k])
    PointList Second; // to (Second.X[k], Second.Y[k])
    uint16_t Count;   // pairs used from both lists
    uint16_t Index;   // the pair drawn in the current step
    bool TrailFull;
};

extern LineShape ShapeE, ShapeF, ShapeG; // E's first list is the BobPath storage
extern uint16_t LineTrailLength;         // segments a shape keeps on screen

// Each pixel of the line from (x1, y1) to (x2, y2) is raised (lowered) by steps + 1, modulo
// 256. The pixel set does not depend on which end point comes first, so SubtractLine undoes
// AddLine. Points off the screen are not clipped: pixel (x, y) is the byte at the 16-bit
// offset y * 320 + x of video memory, which always stays inside the 64 KiB window.
void AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t steps);
void SubtractLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t steps);
