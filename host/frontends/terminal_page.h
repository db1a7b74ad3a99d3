// The text page in a terminal: the last text screen left there as it stayed on a DOS screen,
// and the page kept up to date cell by cell while the terminal host runs.
#pragma once

#include "host/host_build.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The 80x25 page as lines of UTF-8; with `ansi`, each run of one attribute is preceded by
// the ANSI colour sequence of its CGA colours, and the colours are reset at each line end.
std::string FormatTextPage(const uint8_t chars[2000], const uint8_t attributes[2000], bool ansi);

// The colours a terminal can show: the 16 of the ANSI codes, the 256 of xterm's palette, or
// any (24-bit).
enum class TerminalColours { Sixteen, Indexed256, Direct };

// As the terminal's environment tells: COLORTERM "truecolor" or "24bit" is Direct, a TERM
// that names 256 colours Indexed256, anything else (and unset) Sixteen.
TerminalColours ColoursFromEnvironment(const char* term, const char* colorterm);

// One cell as the terminal is to show it: a code page 437 character, its colours as the
// VGA showed them (0xRRGGBB) and its blink bit.
struct TerminalCell {
    uint8_t ch = ' ';
    bool blink = false;
    uint32_t fg = 0, bg = 0;

    bool operator==(const TerminalCell&) const = default;
};

struct TerminalScreen {
    std::array<TerminalCell, 2000> cells{};
    int cursorColumn = 0, cursorRow = 0;
    bool cursorShown = false;

    bool operator==(const TerminalScreen&) const = default;
};

// The screen of a text page: `colours` holds the 16 attribute colours of each row
// (pc::RenderTextColours). Cells that show no ink (a blank, 00h, FFh) take their background
// as foreground and the full block its foreground as background, so that a colour change
// nobody can see does not make them change.
void ScreenFromTextPage(const uint8_t chars[2000], const uint8_t attributes[2000],
                        const uint32_t colours[25][16], TerminalScreen& out);

// Writes `text` (ASCII) centred on row `row` of `screen`, in light grey on black.
void CentreLine(TerminalScreen& screen, int row, std::string_view text);

// Where the page goes on a terminal of `columns` x `rows`: a terminal shorter than 25 rows
// shows the page from row `top` on. The page's blank rows at the bottom are left out first,
// then rows at the top; the cursor, when shown, stays in sight.
struct TerminalView {
    int columns = 80, rows = 25;
    int top = 0;
    TerminalColours colours = TerminalColours::Sixteen;
};
int TopRow(const TerminalScreen& screen, int rows);

// Appends to `out` what turns a terminal that shows `shown` into one that shows `next`: only
// the cells that differ, moving the cursor only where the next cell is not where the last one
// left it, and setting colours only where they change. Without `shown` (at first, after the
// terminal was resized or its view moved) the whole view is drawn. Colours that are the VGA's
// 16 text colours go as the terminal's 16 ANSI colours, others as near as `view.colours`
// allows. The cursor ends where the page's cursor is, shown or hidden as it is. Allocates only
// when `out` grows past what it held before.
void AppendScreenUpdate(const TerminalScreen* shown, const TerminalScreen& next,
                        const TerminalView& view, std::string& out);

} // namespace host
