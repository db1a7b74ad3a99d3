// Tekno: still pictures brought to life by colour cycling alone.
#pragma once

#include <cstdint>
#include <string_view>

// The part after its title: DEATH.MOD ramped up, the water picture faded in while it cycles,
// its natural colours, the red tint and the blue tint, faded out; then the seven scenes (a
// button still held after the fifth holds the part there) and FadeOutWithMusic.
void TeknoMain();
// One picture and its cycling. load 1: a cleared screen, a black DAC and the picture loaded
// to the screen (otherwise the screen stays). palette: a .PAL file read into TargetPalette,
// or "NONE". fadeIn 0: TargetPalette to the DAC at once; 3 leaves the DAC. Then `steps`
// rotations of entries a..b, one after each WaitRetraceUnlessSlow: direction 1 up
// (RotatePalette), 2 down (RotatePaletteDown), another none. fadeOut 0: the DAC black; 3
// leaves it.
void TeknoScene(uint8_t a, uint8_t b, uint8_t load, std::string_view picture,
                std::string_view palette, uint8_t direction, uint8_t fadeIn, uint8_t fadeOut,
                uint32_t steps);
// One tint step on DAC entries 16..255. Mode 1 (red): red up to 63, blue down to 0. Mode 2
// (blue): red and green down to 20, blue up to 63. Another mode rewrites the entries unchanged.
void TeknoTint(uint8_t mode);
// The water's natural colours: one rotation of 1..255 per retrace until a press or 501 frames.
void TeknoWaterLoop();
// 64 frames of rotation and a tint step (mode 1 red, 2 blue).
void TeknoWaterTint(uint8_t mode);
