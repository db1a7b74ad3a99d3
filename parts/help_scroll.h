// The help scroll: 54 lines of 8 x 8 text, each drawn at the top and dropped to the bottom in
// two falls of a five-row band. FAST draws on Screen1 and copies it with a ripple; SLOW draws
// on the screen directly.
#pragma once

#include <cstdint>

extern char HelpText[55][41]; // lines 1..54, each up to 40 characters and a terminating 0
extern uint8_t HelpWave[200]; // the ripple's shift of each screen row, 0..3

void FillHelpText(); // sets lines 1..48 and 50..54, 26 characters each; line 49 stays empty
// HelpWave: the shifts 0, 1, 2, 3, 3, 2, 1, 0 repeated down the 200 rows.
void FillHelpWave();
// Rows j .. j + 4 of the page move down one row (bytes of colour 255 are not copied); row j
// keeps its content.
void HelpBandStep(uint8_t j, uint16_t segment);
// Screen1 to the screen, row r shifted right by HelpWave[r]; columns 0..59 are not written.
void HelpRippleCopy();
// Line k drawn at column 60, rows 2..9 of the page in colours 20 upwards, then dropped in two
// falls of the five-row band (181 steps from row 5, then from row 0), each step copied to the
// screen with the ripple when `ripple`. False when the left mouse button ended it.
bool HelpLine(int k, uint16_t segment, bool ripple);
