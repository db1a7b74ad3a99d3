// The defaults of the settings record, and the text colour of the exit screen.
#pragma once

#include <cstdint>

// The text attribute the exit screen writes with.
extern uint8_t TextColour;

// A seed for the pseudo-random generator that LoadDefaults uses instead of the clock, so that
// a run is the same every time (the host's --seed option); 0 in SeedFixed: seeded from the clock.
extern uint8_t SeedFixed;
extern uint32_t SeedValue;

void LoadDefaults();
void SetTextColour(uint8_t c);
