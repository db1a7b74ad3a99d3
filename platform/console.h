// The text console of the virtual PC: 80 x 25 colour text with a current window, a current
// colour pair and the hardware cursor, as a program's console library offered it.
//
// Output goes straight into text memory (B800h, page 0, the cell's character then its
// attribute, background in the high nibble); the position is the BIOS cursor of page 0, read
// before and set after every call, so a BIOS mode set that homes the cursor homes the console
// too. The console's own state (window, colours) is one record that only these calls change;
// a BIOS mode set leaves it as it was.
//
// Coordinates given to these calls are 1-based: Window takes screen columns 1..80 and rows
// 1..25, GotoXY takes positions inside the current window (1, 1 is its top-left cell).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Starts the console for a program: the window becomes the whole screen and the colours are
// those of the cell under the cursor, which are also the colours ConsoleTextMode returns to.
void ConsoleStart();

// Colours of the characters written from now on: foreground 0..15 and background 0..7 (the
// bits above are dropped). Cells already on the screen keep theirs.
void ConsoleTextColor(uint8_t foreground);
void ConsoleTextBackground(uint8_t background);
// The current attribute byte, background << 4 | foreground.
uint8_t ConsoleAttribute();

// Sets the window to screen columns left..right and rows top..bottom (1-based, inclusive) and
// moves the cursor to its top-left cell. A window that is empty or leaves the screen is
// ignored: window and cursor stay as they were.
void ConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Moves the cursor to column x, row y of the window (1-based); a position outside the window
// is ignored.
void ConsoleGotoXY(uint8_t x, uint8_t y);
// Fills the window with spaces in the current colours and moves the cursor to its top-left.
void ConsoleClrScr();
// BIOS mode 3 (the screen cleared, the cursor at the top-left of the screen), the window back
// to the whole screen and the colours back to those ConsoleStart found.
void ConsoleTextMode();

// Writes at the cursor in the current colours and advances it. Past the window's right
// column the cursor goes to the window's left column on the next row. CR moves it to the
// window's left column, LF one row down, BS one column left (not past the window's left
// column), BEL does nothing. Moving below the window's bottom row scrolls the window (only
// its own cells) up one row, the new bottom row spaces in the current colours, and the cursor
// stays on the bottom row. The cursor may start outside the window (a mode set homes it to the
// screen's top-left): it writes where it is, and CR still returns to the window's left column.
void ConsoleWriteChar(uint8_t ch);
void ConsoleWriteString(std::string_view text);
// The text, then CR LF.
void ConsoleWriteLine(std::string_view text);

// Reads a line from the BIOS keyboard, waiting for keys, until Enter. Printable characters
// (32..126 and 128..255) are echoed and kept, up to maxLength of them (further ones are
// ignored); Backspace removes the last one kept and blanks its cell on the screen, going back
// over a wrap to the row above; other keys are ignored. Enter is echoed as CR LF and is not
// part of the line.
std::string ConsoleReadLine(uint32_t maxLength = 255);

} // namespace pc
