// The bobs: one sprite runs along a recorded path and leaves a trail of 180 copies of itself,
// each copy adding 1 to the pixels it covers and the copy of 180 frames earlier subtracting 1.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint16_t kBobTrailLength = 180; // copies of the sprite a trail keeps

extern uint16_t BobCellX, BobCellY, BobWidth, BobHeight; // the cell of the sprite bank
extern uint16_t PathIndex;                               // the position drawn this frame
extern bool TrailFull;                                   // the first 180 positions have been drawn
extern uint32_t BobFrames;
extern uint8_t BobDelta; // the value added and subtracted

// One of the part's sixteen sequences: a cleared screen, the palette, the sprite cell and the
// path file, then the trail.
void RunBobSequence(std::string_view palette, uint8_t cell, std::string_view pathFile);
// Loads "Red2", "Green2" or "Blue2" (Red2.PAL, GREEN2.PAL, BLUE2.PAL) into TargetPalette and
// applies TargetPalette to the DAC; another name applies the palette unchanged.
void SetNamedPalette(std::string_view name);
// The sprite becomes cell 1..11 of the sprite bank in Screen1: cells 1..10 are 59 x 69 in two
// rows of five, cell 11 is 16 x 16 at (1, 141). Another number changes nothing.
void SelectBobCell(uint8_t cell);
// Reads the .MOS path into PathX, PathY and PathCount and turns each position of the 320 x 200
// design space (clamped to 319, 199) into the sprite's top-left corner, scaled so that the
// whole sprite stays on the screen.
void LoadBobPath(std::string_view name);
// The trail on the screen: each frame (a WaitRetraceUnlessSlow) the copy at the next path
// position adds BobDelta, and once 180 are on the screen the copy of 180 frames earlier
// subtracts it again; the path wraps around. DEMO3.VOC plays again whenever it has ended.
// Ends on ButtonPressed or after 2001 frames, with the voice stopped; nothing is erased.
void RunBobTrail();
