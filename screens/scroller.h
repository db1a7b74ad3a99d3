// The between-parts message scroller: one line of text in giant letters made of the ROM
// font's pixels. FAST: 16 x 22 blocks filled with the colour-cycling cloud picture. SLOW:
// white dashes in the 640 x 200 16-colour mode. A click ends the message and skips the rest of
// its sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern std::string MessageBuffer;
extern uint16_t TotalColumns;
extern uint16_t MessageColumn;
extern uint8_t MessageDone;
extern uint8_t MessageAborted;

void ShowMessage(std::string_view text, uint8_t first, uint8_t last);
