// The mouse driver of the virtual PC (int 33h). The driver is always installed.
#pragma once

#include <cstdint>

namespace pc {

struct MouseStatus {
    uint16_t buttons = 0; // bit 0 left, bit 1 right
    int16_t x = 0, y = 0; // driver position, 0..639 x 0..199
};

// Function 03h: position and button status.
MouseStatus MouseGetStatus();
// Function 0Bh: the motion counters in mickeys since the previous call (the driver resets them
// at each read). Positive vertical motion is towards the viewer, as the driver reports it.
void MouseReadMotion(int16_t* horizontal, int16_t* vertical);

} // namespace pc
