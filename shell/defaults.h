// The defaults of the settings record, and the text colour of the exit screen.
#pragma once

#include <cstdint>

// The text attribute the exit screen writes with.
extern uint8_t TextColour;

void LoadDefaults();
void SetTextColour(uint8_t c);
