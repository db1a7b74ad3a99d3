// Text-mode services over the BIOS video calls, and the error box. Columns and rows are
// 0-based; the text screen is B800h, 25 rows of 80 cells of character and attribute.
#pragma once

#include <cstdint>
#include <string_view>

void CursorOff(); // cursor shape 2607h: bit 5 hides it
void CursorOn();  // shape 0607h: the underline cursor
void SetCursor(uint8_t column, uint8_t row);
uint8_t CursorRow();
void WriteTextAt(std::string_view text, uint8_t column, uint8_t row, uint8_t attribute);
void ErrorBox(std::string_view message); // "(E)xit or (C)ontinue ? "; E ends with code 1
uint16_t ConsoleDeviceInfo(uint16_t handle);
void ConsoleRaw(uint16_t handle);
void ConsoleCooked(uint16_t handle);

// Console output through DOS standard output: Write without, PrintLine with a line end.
void WriteConsole(std::string_view text);
void PrintLine(std::string_view text);
