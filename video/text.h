// Text-mode services over the BIOS video calls, and the error box. Columns and rows are
// 0-based; the text screen is B800h, 25 rows of 80 cells of character and attribute.
#pragma once

#include <cstdint>
#include <string_view>

// The cursor's shape: 2607h hides it (bit 5 of the start line), 0607h is the underline.
void CursorOff();
void CursorOn();
// The BIOS cursor of page 0, and its row.
void SetCursor(uint8_t column, uint8_t row);
uint8_t CursorRow();
// Writes the text from (column, row) in one attribute through the BIOS string write, which
// goes on into the next row past column 79. A text that ends below the last row leaves the
// screen scrolled up, one row at a time, until the cursor is back on row 24; each new bottom
// row is zero bytes (black on black).
void WriteTextAt(std::string_view text, uint8_t column, uint8_t row, uint8_t attribute);
// The report of an error the viewer may pass over: "Oooops! an error occurred : " and the
// message on row 0, then "(E)xit or (C)ontinue ? " on row 1 until a line typed (in cooked
// mode) starts with E or C in either case. E writes "Exiting ....." and ends the program with
// exit code 1; C writes "System may halt..." and returns. Everything in white on black.
void ErrorBox(std::string_view message);
// The DOS device information word of a handle (IOCTL 4400h).
uint16_t ConsoleDeviceInfo(uint16_t handle);
// Raw mode (bit 5 set) or cooked mode (bit 5 clear) for the console device behind the handle:
// in raw mode the console passes keys through unedited. The high byte is cleared, as IOCTL
// 4401h wants it.
void ConsoleRaw(uint16_t handle);
void ConsoleCooked(uint16_t handle);

// Console output through DOS standard output (on the text screen by the BIOS teletype, and to
// the host's standard output): WriteConsole the text as it is, PrintLine followed by CR LF.
void WriteConsole(std::string_view text);
void PrintLine(std::string_view text);
