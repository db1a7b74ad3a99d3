// The BIOS services of the virtual PC: video (int 10h), keyboard (int 16h), joystick
// switches (int 15h function 84h). Each call costs the time it took on the period machine.
#pragma once

#include <cstdint>

namespace pc {

// int 10h function 00h: set the mode in the low 7 bits (bit 7 clear: the BIOS clears the
// screen memory and loads the mode's default palette and registers). Modes: 03h, 0Dh, 0Eh, 13h.
void BiosSetMode(uint8_t mode);
// Function 01h: cursor start line (bit 5 hides the cursor) and end line.
void BiosSetCursorShape(uint8_t startLine, uint8_t endLine);
// Function 02h/03h on page 0. Rows and columns are 0-based; the row may be 25 after a string
// write that ended past the last column of row 24.
void BiosSetCursor(uint8_t column, uint8_t row);
uint8_t BiosCursorRow();
uint8_t BiosCursorColumn();
// Function 0Eh: teletype output of one character on page 0 (CR, LF, BS and BEL act, the
// screen scrolls up when a line feed leaves row 24).
void BiosTeletype(uint8_t ch);
// Function 13h, subfunction 01h: the string with one attribute for every character, the
// cursor left after the last character. Past the last column the write goes on in the next
// row; a character that would land below row 24 first scrolls the screen up.
void BiosWriteString(const char* text, uint32_t length, uint8_t column, uint8_t row,
                     uint8_t attribute);

// int 16h functions 00h (wait for and remove a keystroke), 01h (check: the keystroke waiting,
// left in the buffer) and 02h (shift flags). A keystroke is scan code << 8 | character code.
uint16_t BiosReadKey();
bool BiosCheckKey(uint16_t* keystroke);
uint8_t BiosShiftFlags();

// int 15h function 84h, DX = 0: the joystick switches in bits 4..7, active low.
uint8_t BiosJoystickSwitches();

} // namespace pc
