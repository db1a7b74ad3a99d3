// The defaults of the settings record, and the text colour of the exit screen.
#pragma once

#include <cstdint>

// The text attribute the exit screen writes with.
extern uint8_t TextColour;

// Writes every default of DemoSettings (KitOption excepted: 0 from program start, never
// touched), clears Watched, marks the three pages and the sample buffer as not allocated, and
// seeds the pseudo-random generator (Randomize: from the clock, or the seed the host fixed).
void LoadDefaults();
// TextColour := c.
void SetTextColour(uint8_t c);
