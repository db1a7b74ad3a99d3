// The between-parts message scroller: one line of text in giant letters made of the ROM
// font's pixels, entering at the right edge one font column a frame (8 frames a character).
// FAST: 16 x 22 blocks filled with the colour-cycling cloud picture. SLOW: white dashes in
// the 640 x 200 16-colour mode. A click ends the message and skips the rest of its sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern std::string MessageBuffer; // the message, at most 255 characters
extern uint16_t TotalColumns;     // its font columns, 8 a character
extern uint16_t MessageColumn;    // the column entering next, 1-based
extern uint8_t MessageDone;       // 1 once every column has entered
extern uint8_t MessageAborted;    // 1 after a click: the rest of the sequence is skipped

// Scrolls `text` through in the rendition of the machine mode (FAST or SLOW). Messages run in
// sequences that share one screen: `first` = 1 starts a sequence (the mode is set, the pages
// cleared, the clouds loaded) and forgets an earlier click; `first` = 0 continues on the
// screen the message before left, and does nothing at all when a click ended an earlier
// message of the sequence. `last` marks the sequence's last message and changes nothing.
//
// Pages the caller has not allocated are allocated for the message and freed after it; the
// short module (SHORTEST.MOD at 5000 Hz, full volume) plays under it unless /NOLITTLE. It
// marks Watched slot 1 (FAST) or 2 (SLOW). A click ends a FAST message with a 64-step fade; in
// SLOW mode a joystick button also ends it, but only the mouse button aborts the sequence.
void ShowMessage(std::string_view text, uint8_t first, uint8_t last);
