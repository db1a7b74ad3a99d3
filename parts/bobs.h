// The bobs: one sprite runs along a recorded path and leaves a trail of 180 copies of itself,
// each copy adding 1 to the pixels it covers and the copy of 180 frames earlier subtracting 1.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint16_t kBobTrailLength = 180;

extern uint16_t BobCellX, BobCellY, BobWidth, BobHeight; // the cell of the sprite bank
extern uint16_t PathIndex;                               // the position drawn this frame
extern bool TrailFull;                                   // the first 180 positions have been drawn
extern uint32_t BobFrames;
extern uint8_t BobDelta; // the value added and subtracted

void RunBobSequence(std::string_view palette, uint8_t cell, std::string_view pathFile);
void SetNamedPalette(std::string_view name);
void SelectBobCell(uint8_t cell);
void LoadBobPath(std::string_view name);
void RunBobTrail();
