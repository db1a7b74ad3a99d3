// Tekno: still pictures brought to life by colour cycling alone.
#pragma once

#include <cstdint>
#include <string_view>

void TeknoMain(); // music, the water phase, the scene table, the closing fade
// One picture and its cycling: direction 1 rotates a..b up, 2 down; fade-in 0 shows
// TargetPalette at once, 3 leaves the DAC; fade-out 0 blacks the DAC, 3 leaves it.
void TeknoScene(uint8_t a, uint8_t b, uint8_t load, std::string_view picture,
                std::string_view palette, uint8_t direction, uint8_t fadeIn, uint8_t fadeOut,
                uint32_t steps);
void TeknoTint(uint8_t mode); // one tint step on DAC entries 16..255: 1 red, 2 blue
// The water's natural colours: one rotation of 1..255 per retrace until a press or 501 frames.
void TeknoWaterLoop();
// 64 frames of rotation and a tint step (mode 1 red, 2 blue).
void TeknoWaterTint(uint8_t mode);
