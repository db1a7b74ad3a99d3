// The credits scroll: a long text in a 16 x 16 font, shown page by page in the planar
// 16-colour mode 0Dh. Each page of 12 lines rises by hardware scrolling while the characters
// of the following page are drawn, one per scroll step, into a hidden page.
//
// Video memory holds four pages of 200 lines in each plane (40 bytes a line), a column of
// 800 lines: page 0 is displayed at rest, page 1 scrolls in, page 2 receives the next page,
// page 3 stays blank and is the source for clearing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A string of at most 20 characters: a length byte and the characters (IBM PC codes).
struct CreditsString {
    uint8_t Length;
    std::array<uint8_t, 20> Chars;
};

inline constexpr int kCreditsLines = 447; // the text's lines, the last 34 blank

// The text, each line's first pixel column, the font and the buffer of one planar copy.

extern std::array<CreditsString, kCreditsLines> CreditsText;
extern std::array<uint8_t, kCreditsLines> CreditsLineX; // pixel column of each line's start
extern uint16_t CreditsFont;                            // segment of the 32104-byte sheet
extern uint16_t PlaneBuffer;                            // segment of one plane of one page

// The scroll state.
extern uint16_t LineCounter;      // the line of CreditsText being drawn
extern uint8_t PageRow;           // 1 to 12 while a page is drawn, 13 when it is complete
extern uint8_t CharIndex;         // 1-based, within the current line
extern CreditsString CurrentLine; // a copy of CreditsText[LineCounter]
extern uint8_t CurrentLength;

// Fills CreditsText and CreditsLineX: the 413 lines of the text, each padded with blanks to
// 20 characters, then blank lines up to 446.
void FillCreditsText();

// Allocates the font's 32104 bytes from the heap into CreditsFont and reads the font file
// there: a 104-byte header, then the glyph sheet in the planar layout (each of its lines four
// plane rows of 40 bytes), four rows of 16 x 16 glyphs, 20 a row.
void LoadCreditsFont(std::string_view name);
// Draws the glyph of ch (lower case drawn as upper case; a character the sheet lacks as its
// blank cell) with its top-left corner at pixel (x, y) of the planar page at `segment`, plane
// by plane through the Map Mask; x is rounded down to a multiple of 8. A blank draws nothing.
void DrawCreditsChar(uint8_t ch, uint16_t x, uint16_t y, uint16_t segment);
// The line's Length characters, 16 pixels apart, from (x, y).
void DrawCreditsLine(const CreditsString& line, uint16_t x, uint16_t y, uint16_t segment);
// Copies `lines` lines (40 bytes a plane each) of video memory from byte offset `source` to
// `destination` in all four planes, each plane through PlaneBuffer; leaves the Read Map Select
// at plane 0 and the Map Mask at all planes.
void CopyPlanarLines(uint16_t source, uint16_t destination, uint16_t lines);

// One pass of the page loop: the scroll of page 1 (drawing the next page into page 2), the
// pause and the page change. False when a press during the scroll ended the part.
bool CreditsPagePass();
