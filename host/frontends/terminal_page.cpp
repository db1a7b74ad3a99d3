/*
 * Turns an 80x25 page of CGA text cells into bytes for a terminal, in two ways. FormatTextPage
 * writes the page once, as plain lines. The live path first resolves attributes to RGB cells with
 * ScreenFromTextPage, lets TopRow choose the first row for a short terminal, and has
 * AppendScreenUpdate append the escape sequences for what differs from the screen before. Nothing
 * about the terminal is remembered between calls, so `shown` must be just what the last output
 * left there, drawn with the same view.
 */
#include "host/frontends/terminal_page.h"

#include <algorithm>
#include <charconv>

#include "platform/cp437.h"

namespace host {

namespace {

// CGA colour order (blue, green, red bits) to the ANSI order (red, green, blue bits).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The 16 text colours as mode 3's default palette gives them (attribute palette into the DAC,
// 6-bit components scaled to 8 bits): colour 6 is brown, the bright ones add 55h.
constexpr uint32_t kVgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Bit 3 of the foreground selects the bright codes 90-97; bit 7 of the attribute, the blink bit,
// is masked off and not written. Attribute 1Eh has foreground 14 and background 1: 90 + kAnsi[6] =
// 93 and 40 + kAnsi[1] = 44, so "ESC[93;44m".
std::string Sgr(uint8_t attribute) {
    const int fg = attribute & 15, bg = (attribute >> 4) & 7;
    return "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + kAnsi[fg & 7]) + ";" +
           std::to_string(40 + kAnsi[bg]) + "m";
}

// Formats on the stack, so a number costs no temporary string. Twelve characters hold any 32-bit
// int with its sign (11 at most), which is why the result's error code is not looked at.
void AppendNumber(std::string& out, int n) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// The squared distance is enough for comparing, so no root is taken; its largest value, 3 * 255 *
// 255 = 195075, fits an int.
int Distance(uint32_t a, uint32_t b) {
    const int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
    const int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The VGA text colour that is `rgb`, or -1.
int VgaIndex(uint32_t rgb) {
    for (int i = 0; i < 16; ++i)
        if (kVgaColours[i] == rgb)
            return i;
    return -1;
}

// The strict comparison lets the lower index win a tie.
int NearestVga(uint32_t rgb) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (Distance(rgb, kVgaColours[i]) < Distance(rgb, kVgaColours[best]))
            best = i;
    return best;
}

// xterm's 256 colours: a 6x6x6 cube (levels 0, 95, 135, ... 255) from 16, 24 greys from 232.
int Nearest256(uint32_t rgb) {
    // The limits lie halfway between neighbouring cube levels: 48 between 0 and 95, 115 between 95
    // and 135. From there the steps are an even 40: 154 gives 119 / 40 = 2 (135), 155 gives 3
    // (175).
    auto level = [](int c) { return c < 48 ? 0 : c < 115 ? 1 : (c - 35) / 40; };
    auto value = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    const int lr = level(r), lg = level(g), lb = level(b);
    const uint32_t cube = static_cast<uint32_t>(value(lr) << 16 | value(lg) << 8 | value(lb));
    // Taking 3 off before the division rounds to the nearest grey: an average of 12 gives step 0
    // (8), 13 gives step 1 (18). The clamp keeps the step within 0..23, so the index ends at 255.
    const int grey = std::clamp((r + g + b) / 3 - 3, 0, 238) / 10; // 8, 18, ... 238
    const uint32_t greyValue = static_cast<uint32_t>(8 + 10 * grey) * 0x010101u;
    // A tie goes to the cube. 808080h has the cube colour 878787h but the exact grey 8 + 10 * 12 =
    // 128, so it becomes 232 + 12 = 244.
    return Distance(rgb, greyValue) < Distance(rgb, cube) ? 232 + grey : 16 + 36 * lr + 6 * lg + lb;
}

// The SGR parameters of a colour: `base` 30 for the foreground, 40 for the background.
void AppendColour(std::string& out, uint32_t rgb, int base, TerminalColours colours) {
    // The exact match is tried before the terminal's abilities, so a VGA text colour takes the
    // short ANSI code even where 24-bit colours are available.
    int vga = VgaIndex(rgb);
    if (vga < 0 && colours == TerminalColours::Direct) {
        AppendNumber(out, base + 8);
        out += ";2;";
        AppendNumber(out, static_cast<int>(rgb >> 16 & 0xFF));
        out += ';';
        AppendNumber(out, static_cast<int>(rgb >> 8 & 0xFF));
        out += ';';
        AppendNumber(out, static_cast<int>(rgb & 0xFF));
        return;
    }
    if (vga < 0 && colours == TerminalColours::Indexed256) {
        AppendNumber(out, base + 8);
        out += ";5;";
        AppendNumber(out, Nearest256(rgb));
        return;
    }
    if (vga < 0)
        vga = NearestVga(rgb);
    // Unlike in Sgr, a background may be bright here as well: colour 12 with base 40 gives 100 +
    // kAnsi[4] = 101.
    AppendNumber(out, (vga & 8 ? base + 60 : base) + kAnsi[vga & 7]);
}

// Takes a row and column counted from 0 within the view; the terminal counts both from 1.
void AppendCursorMove(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
}

bool CursorInView(const TerminalScreen& screen, const TerminalView& view) {
    return screen.cursorShown && screen.cursorRow >= view.top &&
           screen.cursorRow < view.top + view.rows && screen.cursorColumn < view.columns;
}

} // namespace

std::string FormatTextPage(const uint8_t chars[2000], const uint8_t attributes[2000], bool ansi) {
    std::string out;
    for (int row = 0; row < 25; ++row) {
        int end = 80; // trailing blanks on black need not be written
        while (end > 0 && (chars[row * 80 + end - 1] == ' ' || chars[row * 80 + end - 1] == 0) &&
               ((attributes[row * 80 + end - 1] >> 4) & 7) == 0)
            --end;
        // -1 equals no attribute, so the first cell written in a row sends its colours, which the
        // reset at the end of the row before had cleared.
        int current = -1;
        for (int col = 0; col < end; ++col) {
            const uint8_t a = attributes[row * 80 + col];
            if (ansi && a != current) {
                out += Sgr(a);
                current = a;
            }
            const uint8_t c = chars[row * 80 + col];
            pc::AppendUtf8(out, c == 0 ? U' ' : pc::kCp437ToUnicode[c]);
        }
        if (ansi && current >= 0)
            out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

// Either pointer may be null. COLORTERM is asked first because it can promise more than the TERM
// name does.
TerminalColours ColoursFromEnvironment(const char* term, const char* colorterm) {
    const std::string_view truecolour = colorterm ? colorterm : "";
    if (truecolour == "truecolor" || truecolour == "24bit")
        return TerminalColours::Direct;
    if (term && std::string_view(term).find("256col") != std::string_view::npos)
        return TerminalColours::Indexed256;
    return TerminalColours::Sixteen;
}

void ScreenFromTextPage(const uint8_t chars[2000], const uint8_t attributes[2000],
                        const uint32_t colours[25][16], TerminalScreen& out) {
    for (int i = 0; i < 2000; ++i) {
        const uint8_t a = attributes[i];
        // Each row brings its own 16 colours, so the same attribute can look different further
        // down the page.
        const uint32_t* row = colours[i / 80];
        TerminalCell& cell = out.cells[i];
        cell.ch = chars[i];
        cell.fg = row[a & 15];
        cell.bg = row[(a >> 4) & 7];
        cell.blink = (a & 0x80) != 0;
        if (cell.ch == 0x00 || cell.ch == 0x20 || cell.ch == 0xFF) {
            cell.ch = ' ';
            cell.fg = cell.bg;
            cell.blink = false;
        } else if (cell.ch == 0xDB && !cell.blink) {
            // A blinking block keeps its background, which shows while the block is blinked off.
            cell.bg = cell.fg;
        }
    }
}

// Text beyond 80 characters is cut and cells beside the text stay as they were. An odd remainder
// goes to the right: 5 characters leave 75, so 37 cells stay on the left. `row` must be 0..24, as
// it is not checked.
void CentreLine(TerminalScreen& screen, int row, std::string_view text) {
    const size_t length = std::min<size_t>(text.size(), 80);
    const size_t left = (80 - length) / 2;
    for (size_t i = 0; i < length; ++i) {
        TerminalCell& cell = screen.cells[static_cast<size_t>(row) * 80 + left + i];
        cell = {static_cast<uint8_t>(text[i]), false, kVgaColours[7], kVgaColours[0]};
    }
}

// With 20 rows there are 5 too many. If the page's last 2 rows are blank, top is 5 - 2 = 3 and
// rows 3..22 show; a cursor on row 24 then moves top to 24 - 20 + 1 = 5.
int TopRow(const TerminalScreen& screen, int rows) {
    if (rows >= 25)
        return 0;
    const int excess = 25 - std::max(rows, 1);
    int blankBelow = 0;
    for (int row = 24; row >= 0 && blankBelow < excess; --row, ++blankBelow) {
        const auto* cells = &screen.cells[static_cast<size_t>(row) * 80];
        if (!std::all_of(cells, cells + 80,
                         [](const TerminalCell& c) { return c.ch == ' ' && c.bg == 0; }))
            break;
    }
    int top = excess - blankBelow;
    if (screen.cursorShown) {
        if (screen.cursorRow < top)
            top = screen.cursorRow;
        else if (screen.cursorRow >= top + rows)
            top = screen.cursorRow - rows + 1;
    }
    return std::clamp(top, 0, excess);
}

void AppendScreenUpdate(const TerminalScreen* shown, const TerminalScreen& next,
                        const TerminalView& view, std::string& out) {
    const bool full = shown == nullptr;
    // Where the terminal's cursor stands and whether it is seen; -1: not known.
    bool visible = !full && CursorInView(*shown, view);
    // The last update left a visible cursor on the page's cursor cell, so its place is known; a
    // hidden one may stand anywhere.
    int atRow = visible ? shown->cursorRow - view.top : -1;
    int atColumn = visible ? shown->cursorColumn : -1;
    if (full)
        out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J"; // plain colours, no cursor, a cleared screen
    // The colours left by an earlier call are not tracked, so the first cell drawn in a call sets
    // its own.
    bool penKnown = false;
    TerminalCell pen;
    const int rows = std::min(view.rows, 25 - view.top), columns = std::min(view.columns, 80);
    for (int r = 0; r < rows; ++r) {
        const size_t first = static_cast<size_t>(view.top + r) * 80;
        for (int c = 0; c < columns; ++c) {
            const TerminalCell& cell = next.cells[first + c];
            if (!full && shown->cells[first + c] == cell)
                continue;
            if (visible) {
                out += "\x1b[?25l"; // no cursor flying over the cells
                visible = false;
            }
            // Drawing a character moves the terminal's cursor one column on, so a run of changed
            // cells needs a single move.
            if (atRow != r || atColumn != c)
                AppendCursorMove(out, r, c);
            // A blank shows its background only: any pen of that background draws it.
            const bool blank = cell.ch == ' ';
            if (!penKnown || pen.bg != cell.bg ||
                (!blank && (pen.fg != cell.fg || pen.blink != cell.blink))) {
                // The leading 0 is what turns blinking off again. It also resets both colours, so
                // both are sent even when just one changed.
                out += cell.blink ? "\x1b[0;5;" : "\x1b[0;";
                AppendColour(out, cell.fg, 30, view.colours);
                out += ';';
                AppendColour(out, cell.bg, 40, view.colours);
                out += 'm';
                pen = cell;
                penKnown = true;
            }
            pc::AppendUtf8(out, pc::kCp437ToUnicode[cell.ch]);
            // At the last column the cursor stays there (no automatic margins).
            atRow = c + 1 < view.columns ? r : -1;
            atColumn = c + 1;
        }
    }
    // A cursor still visible here means no cell was drawn; then a cursor that moved costs one
    // move, and two equal screens append nothing.
    if (CursorInView(next, view)) {
        if (atRow != next.cursorRow - view.top || atColumn != next.cursorColumn)
            AppendCursorMove(out, next.cursorRow - view.top, next.cursorColumn);
        if (!visible)
            out += "\x1b[?25h";
    } else if (visible) {
        out += "\x1b[?25l";
    }
}

} // namespace host
