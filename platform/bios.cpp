// BIOS video, keyboard and joystick services of the virtual PC.
#include "platform/bios.h"

#include <cstring>

#include "platform/font.h"
#include "platform/machine_state.h"
#include "platform/memory.h"

namespace pc {

namespace {

void Charge(uint32_t ns) {
    NoteOtherActivity();
    Advance(ns);
}

// The cursor position lives in the BIOS data area (0040h:0050h for page 0) and in the CRTC.
void StoreCursor() {
    Machine& m = M();
    m.biosData[0x50] = m.cursorColumn;
    m.biosData[0x51] = m.cursorRow;
    const uint16_t location = static_cast<uint16_t>(m.cursorRow * 80 + m.cursorColumn);
    m.vga.crtc[0x0E] = static_cast<uint8_t>(location >> 8);
    m.vga.crtc[0x0F] = static_cast<uint8_t>(location);
}

void ScrollUp(uint8_t attribute) {
    uint8_t* text = M().vga.text.data();
    std::memmove(text, text + 160, 24 * 160);
    for (int i = 0; i < 80; ++i) {
        text[24 * 160 + 2 * i] = 0x20;
        text[24 * 160 + 2 * i + 1] = attribute;
    }
}

void PutCell(uint8_t ch, uint8_t attribute, bool keepAttribute) {
    Machine& m = M();
    uint8_t* cell = m.vga.text.data() + (m.cursorRow * 80 + m.cursorColumn) * 2;
    cell[0] = ch;
    if (!keepAttribute)
        cell[1] = attribute;
}

// The teletype's cursor, for a screen of `columns` x 25 cells: BEL does nothing, BS moves one
// column left (not past column 0), CR to column 0, LF one row down, scrolling when it leaves
// the bottom row. Any other character scrolls first if the cursor is below the bottom row,
// is drawn at the cursor by `draw`, and moves the cursor one cell on; past the last column it
// wraps to the next row. That row may be row 25 (when the write ended on the last cell of the
// screen) unless `scrollAtWrap`, which scrolls at once.
template <typename Draw, typename Scroll>
void TeletypeStep(uint8_t ch, uint8_t columns, bool scrollAtWrap, Draw draw, Scroll scroll) {
    Machine& m = M();
    auto scrollToBottomRow = [&] {
        scroll();
        m.cursorRow = 24;
    };
    switch (ch) {
    case 0x07: return; // bell
    case 0x08:
        if (m.cursorColumn > 0)
            --m.cursorColumn;
        return;
    case 0x0D: m.cursorColumn = 0; return;
    case 0x0A:
        if (m.cursorRow >= 24)
            scrollToBottomRow();
        else
            ++m.cursorRow;
        return;
    default: break;
    }
    if (m.cursorRow > 24)
        scrollToBottomRow();
    draw();
    if (++m.cursorColumn >= columns) {
        m.cursorColumn = 0;
        ++m.cursorRow;
        if (scrollAtWrap && m.cursorRow > 24)
            scrollToBottomRow();
    }
}

// In mode 13h the BIOS draws characters itself: 40 x 25 cells of the ROM's 8 x 8 glyphs, in
// colour 15 on the background, and scrolls by moving the pixel rows up eight lines; a wrap
// past the last cell scrolls at once.
void GraphicsEmit(uint8_t ch) {
    Machine& m = M();
    uint8_t* vram = m.vga.linear.data();
    auto draw = [&] {
        const uint8_t* glyph = kFont8x8[ch];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                vram[(m.cursorRow * 8 + y) * 320 + m.cursorColumn * 8 + x] =
                    (glyph[y] & (0x80 >> x)) ? 15 : 0;
    };
    auto scroll = [&] {
        std::memmove(vram, vram + 320 * 8, 320 * 192);
        std::memset(vram + 320 * 192, 0, 320 * 8);
    };
    TeletypeStep(ch, 40, true, draw, scroll);
}

// One character as the teletype and the string writer treat it in the text mode, 80 x 25
// cells; nothing in the graphics modes (the teletype draws mode 13h itself, GraphicsEmit).
void Emit(uint8_t ch, uint8_t attribute, bool keepAttribute) {
    if (M().vga.mode != VideoMode::Text80)
        return;
    TeletypeStep(
        ch, 80, false, [&] { PutCell(ch, attribute, keepAttribute); }, [] { ScrollUp(0x07); });
}

} // namespace

void BiosSetMode(uint8_t mode) {
    Machine& m = M();
    VideoMode to = VideoMode::Text80;
    switch (mode & 0x7F) {
    case 0x03: to = VideoMode::Text80; break;
    case 0x0D: to = VideoMode::Planar320; break;
    case 0x0E: to = VideoMode::Planar640; break;
    case 0x13: to = VideoMode::Linear320; break;
    default: // a mode this card does not offer: nothing changes
        Charge(m.config.profile.modeSetNs);
        return;
    }
    // The BIOS turns the screen off (sequencer clocking mode, bit 5) while it programs the
    // card, clears the memory and loads the palette; the mode's registers turn it on again. A
    // frame that ends meanwhile is black.
    m.vga.seq[1] |= 0x20;
    Charge(m.config.profile.modeSetNs);
    VgaSetMode(to);
    m.cursorColumn = m.cursorRow = 0;
    StoreCursor();
    m.biosData[0x49] = mode & 0x7F;
}

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
    Machine& m = M();
    Charge(m.config.profile.biosCallNs);
    m.vga.crtc[0x0A] = startLine;
    m.vga.crtc[0x0B] = endLine;
    m.biosData[0x60] = endLine;
    m.biosData[0x61] = startLine;
}

void BiosSetCursor(uint8_t column, uint8_t row) {
    Machine& m = M();
    Charge(m.config.profile.biosCallNs);
    m.cursorColumn = column;
    m.cursorRow = row;
    StoreCursor();
}

uint8_t BiosCursorRow() {
    Charge(M().config.profile.biosCallNs);
    return M().cursorRow;
}

uint8_t BiosCursorColumn() {
    Charge(M().config.profile.biosCallNs);
    return M().cursorColumn;
}

void BiosTeletype(uint8_t ch) {
    Machine& m = M();
    Charge(m.config.profile.teletypeNs);
    if (m.cursorRow > 24 && ch != 0x0D && ch != 0x08 && ch != 0x07) {
        ScrollUp(0x07);
        m.cursorRow = 24;
    }
    if (m.vga.mode == VideoMode::Linear320)
        GraphicsEmit(ch);
    else
        Emit(ch, 0x07, true);
    StoreCursor();
}

void BiosWriteString(const char* text, uint32_t length, uint8_t column, uint8_t row,
                     uint8_t attribute) {
    Machine& m = M();
    Charge(m.config.profile.biosCallNs + length * (m.config.profile.teletypeNs / 4));
    m.cursorColumn = column < 80 ? column : 79;
    m.cursorRow = row;
    for (uint32_t i = 0; i < length; ++i)
        Emit(static_cast<uint8_t>(text[i]), attribute, false);
    StoreCursor();
}

uint16_t BiosReadKey() {
    Machine& m = M();
    while (m.keyCount == 0) {
        Charge(m.config.profile.biosCallNs);
        JumpToNextFrame(); // keystrokes arrive only with the next frame's input
    }
    Charge(m.config.profile.biosCallNs);
    const uint16_t key = m.keyBuffer[m.keyHead];
    m.keyHead = static_cast<uint8_t>((m.keyHead + 1) % m.keyBuffer.size());
    --m.keyCount;
    return key;
}

bool BiosCheckKey(uint16_t* keystroke) {
    Machine& m = M();
    const uint32_t streak = m.keyboardPollStreak;
    Charge(m.config.profile.biosCallNs);
    if (m.keyCount == 0) {
        // A program asking again and again, with nothing else in between, is waiting: the
        // answer cannot change before the next frame's input.
        if (streak > 0)
            JumpToNextFrame();
        m.keyboardPollStreak = streak + 1;
        if (m.keyCount == 0)
            return false;
    }
    m.keyboardPollStreak = 0;
    if (keystroke)
        *keystroke = m.keyBuffer[m.keyHead];
    return true;
}

uint8_t BiosShiftFlags() {
    Machine& m = M();
    const uint32_t streak = m.keyboardPollStreak;
    Charge(m.config.profile.biosCallNs);
    m.keyboardPollStreak = streak + 1;
    return m.biosData[kKeyboardFlagsOffset];
}

uint8_t BiosJoystickSwitches() {
    Machine& m = M();
    Charge(m.config.profile.joystickCallNs);
    return static_cast<uint8_t>(~(m.joystickButtons << 4) & 0xF0);
}

void ResetBios() {
    Machine& m = M();
    m.keyHead = m.keyCount = 0;
    m.port60 = 0x9C; // the break code of the Enter key that started the program
    m.cursorColumn = m.cursorRow = 0;
    m.rom.fill(0xFF);
    std::memcpy(m.rom.data() + kRomFontOffset, kFont8x8, 128 * 8);
    // The ROM holds 1170 bytes from FA6Eh to the end of the segment; the upper half of the
    // 256-glyph table would run past it, so only the first 128 glyphs are in the ROM, as on
    // the real machine. The rest of the ROM area stays FFh.
    m.biosData[kKeyboardFlagsOffset] = 0x20; // Num Lock on, as most BIOSes start
    m.biosData[0x49] = 0x03;
    m.biosData[0x4A] = 80;
    StoreCursor();
}

} // namespace pc
