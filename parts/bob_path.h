// The .MOS path files and the BobPath arrays that the bobs and the shade lines read them into.
//
// .MOS, little-endian, nothing before or after: a 16-bit count N (at most 1024), N 16-bit
// columns of a 320-wide design space, then N 8-bit rows of a 200-high one; 2 + 3 N bytes.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint16_t kMaxPathPositions = 1024; // the positions a path array holds

extern uint16_t PathX[kMaxPathPositions]; // top-left screen columns of the sprite
extern uint8_t PathY[kMaxPathPositions];  // top-left screen rows
extern uint16_t PathCount;                // positions in use

// Reads a .MOS file into xs and ys and returns the number of rows the row read delivered
// (fewer than N for a short file; 0 when the columns already ran short). A file too short for
// its count ends the program with the run-time read error; `routine` names the caller in the
// report. A count above 1024 is truncated: the first 1024 positions are read.
uint16_t ReadPathFile(std::string_view name, const char* routine, uint16_t (&xs)[kMaxPathPositions],
                      uint8_t (&ys)[kMaxPathPositions]);
