// The text console: window, colours and line input over text memory and the BIOS cursor.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/memory.h"

namespace pc {

namespace {

// The window is kept 0-based and inclusive, as text memory is addressed.
struct ConsoleState {
    uint8_t left = 0;
    uint8_t top = 0;
    uint8_t right = 79;
    uint8_t bottom = 24;
    uint8_t attribute = 0x07;
    // Survives ConsoleTextMode, which resets the other fields; only ConsoleStart samples it anew.
    uint8_t startAttribute = 0x07;
};

ConsoleState Console;

// The cursor as the console works with it between reading and setting the BIOS cursor.
struct Position {
    uint8_t column = 0;
    uint8_t row = 0;
};

// Each row is 80 cells of two bytes, so column 5 of row 2 gives (160 + 5) * 2 = 330. The attribute
// byte follows at 331.
uint16_t CellOffset(uint8_t column, uint8_t row) {
    return static_cast<uint16_t>((row * 80 + column) * 2);
}

void PutCell(uint8_t column, uint8_t row, uint8_t ch, uint8_t attribute) {
    const uint16_t offset = CellOffset(column, row);
    WriteByte(kTextSegment, offset, ch);
    WriteByte(kTextSegment, static_cast<uint16_t>(offset + 1), attribute);
}

void BlankRow(uint8_t row) {
    for (uint8_t column = Console.left; column <= Console.right; ++column)
        PutCell(column, row, ' ', Console.attribute);
}

void ScrollWindowUp() {
    const uint32_t width = (Console.right - Console.left + 1) * 2u;
    // Going from the top down, each row is read before the next pass overwrites it; the reverse
    // order would smear the bottom row over the window. A one-row window copies nothing and is
    // just blanked.
    for (uint8_t row = Console.top; row < Console.bottom; ++row)
        CopyBytes(kTextSegment, CellOffset(Console.left, row), kTextSegment,
                  CellOffset(Console.left, static_cast<uint8_t>(row + 1)), width);
    BlankRow(Console.bottom);
}

void NextRow(Position& at) {
    // The comparison also catches a cursor that starts below the window: it scrolls and is pulled
    // back to the bottom row. Above the window the row just advances.
    if (at.row >= Console.bottom) {
        ScrollWindowUp();
        at.row = Console.bottom;
    } else {
        ++at.row;
    }
}

Position CursorNow() { return {BiosCursorColumn(), BiosCursorRow()}; }

void Emit(Position& at, uint8_t ch) {
    switch (ch) {
    case 0x07: return;
    case 0x08:
        if (at.column > Console.left)
            --at.column;
        return;
    case 0x0D: at.column = Console.left; return;
    case 0x0A: NextRow(at); return;
    default: break;
    }
    PutCell(at.column, at.row, ch, Console.attribute);
    // The wrap happens right after the last column is filled, not before the next character, so
    // writing the bottom-right cell scrolls the window at once.
    if (++at.column > Console.right) {
        at.column = Console.left;
        NextRow(at);
    }
}

} // namespace

void ConsoleStart() {
    Console = ConsoleState{};
    const Position at = CursorNow();
    Console.startAttribute =
        ReadByte(kTextSegment, static_cast<uint16_t>(CellOffset(at.column, at.row) + 1));
    Console.attribute = Console.startAttribute;
}

void ConsoleTextColor(uint8_t foreground) {
    // The mask 0x70 keeps the background but drops bit 7, which the sampled start attribute may
    // carry. With 0x1F, foreground 4 gives 0x14.
    Console.attribute = static_cast<uint8_t>((Console.attribute & 0x70) | (foreground & 0x0F));
}

void ConsoleTextBackground(uint8_t background) {
    Console.attribute =
        static_cast<uint8_t>((Console.attribute & 0x0F) | ((background & 0x07) << 4));
}

uint8_t ConsoleAttribute() { return Console.attribute; }

void ConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    if (left < 1 || top < 1 || left > right || top > bottom || right > 80 || bottom > 25)
        return;
    Console.left = static_cast<uint8_t>(left - 1);
    Console.top = static_cast<uint8_t>(top - 1);
    Console.right = static_cast<uint8_t>(right - 1);
    Console.bottom = static_cast<uint8_t>(bottom - 1);
    BiosSetCursor(Console.left, Console.top);
}

void ConsoleGotoXY(uint8_t x, uint8_t y) {
    if (x < 1 || y < 1)
        return;
    // The sum is an int so that it cannot wrap: with left 10, x = 255 gives 264 and is rejected,
    // where eight bits would give 8.
    const int column = Console.left + x - 1;
    const int row = Console.top + y - 1;
    if (column > Console.right || row > Console.bottom)
        return;
    BiosSetCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void ConsoleClrScr() {
    for (uint8_t row = Console.top; row <= Console.bottom; ++row)
        BlankRow(row);
    BiosSetCursor(Console.left, Console.top);
}

void ConsoleTextMode() {
    BiosSetMode(0x03);
    // Saved first, because the fresh ConsoleState would put 0x07 in its place.
    const uint8_t start = Console.startAttribute;
    Console = ConsoleState{};
    Console.startAttribute = start;
    Console.attribute = start;
}

void ConsoleWriteChar(uint8_t ch) {
    Position at = CursorNow();
    Emit(at, ch);
    BiosSetCursor(at.column, at.row);
}

void ConsoleWriteString(std::string_view text) {
    Position at = CursorNow();
    for (const char ch : text)
        Emit(at, static_cast<uint8_t>(ch));
    BiosSetCursor(at.column, at.row);
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWriteString(text);
    // Text that exactly fills the row has already wrapped, so this leaves an empty row beneath it.
    ConsoleWriteString("\r\n");
}

std::string ConsoleReadLine(uint32_t maxLength) {
    std::string line;
    for (;;) {
        // Keys without a character code give 0 here, which no branch below accepts.
        const uint8_t ch = static_cast<uint8_t>(BiosReadKey() & 0xFF);
        if (ch == 0x0D) {
            ConsoleWriteString("\r\n");
            return line;
        }
        if (ch == 0x08) {
            // Keeps Backspace from erasing whatever stood before the input, such as a prompt.
            if (line.empty())
                continue;
            line.pop_back();
            // Back onto the last echoed character, over a wrap if the echo wrapped, and blank it.
            Position at = CursorNow();
            if (at.column > Console.left) {
                --at.column;
            } else if (at.row > Console.top) {
                // At the left column the last echo must have wrapped, so its cell is the right end
                // of the row above. That holds after a scroll too, since the text moved up with
                // it.
                at.column = Console.right;
                --at.row;
            }
            PutCell(at.column, at.row, ' ', Console.attribute);
            BiosSetCursor(at.column, at.row);
        } else if (ch >= 0x20 && ch != 0x7F && line.size() < maxLength) {
            line.push_back(static_cast<char>(ch));
            // Control codes never get here, so each kept character fills exactly one cell, which
            // the Backspace branch relies on.
            ConsoleWriteChar(ch);
        }
    }
}

} // namespace pc
