// The credits scroll. The planar mode is driven through the sequencer's Map Mask (which
// planes a CPU write reaches) and the graphics controller's Read Map Select (which plane a CPU
// read returns); the display start moves through CRTC registers 0Ch/0Dh.
#include "parts/credits.h"

#include <string_view>

#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/vga_core.h"

std::array<CreditsString, kCreditsLines> CreditsText{};
std::array<uint8_t, kCreditsLines> CreditsLineX{};
uint16_t CreditsFont = 0;
uint16_t PlaneBuffer = 0;

uint16_t LineCounter = 0;
uint8_t PageRow = 0;
uint8_t CharIndex = 0;
CreditsString CurrentLine{};
uint8_t CurrentLength = 0;

namespace {

constexpr uint16_t kFontBytes = 32104;
constexpr uint16_t kFontHeader = 104;
constexpr uint16_t kFontRowBytes = 160; // planes 0 to 3, 40 bytes each
constexpr uint16_t kPlaneBufferBytes = 8000;
constexpr uint16_t kLineBytes = 40;

// Byte offsets of the four pages within a plane.
constexpr uint16_t kPage0 = 0;
constexpr uint16_t kPage1 = 200 * kLineBytes;
constexpr uint16_t kPage2 = 400 * kLineBytes;
constexpr uint16_t kPage3 = 600 * kLineBytes;

// The glyph cells row by row; a character after the last of row 3 is its blank cell 18.
constexpr std::string_view kGlyphRows[4] = {
    "ABCDEFGHIJKLMNOPQRST",
    "UVWXYZ1234567890&\"'(",
    "-_)+=/\\<>:!,;.*%?",
    "\xFD\x8A\x82\xB0\xB1\xB2\xFC\xFE",
};

struct GlyphCell {
    uint8_t Column; // 1 to 20
    uint8_t Row;    // 1 to 4
};

uint8_t UpCase(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch; }

GlyphCell FindGlyph(uint8_t ch) {
    for (uint8_t r = 0; r < 4; ++r) {
        const size_t c = kGlyphRows[r].find(static_cast<char>(ch));
        if (c != std::string_view::npos)
            return {static_cast<uint8_t>(c + 1), static_cast<uint8_t>(r + 1)};
    }
    return {18, 3};
}

void SetStartLine(uint16_t line) {
    const uint16_t address = static_cast<uint16_t>(line * kLineBytes);
    PortOut(0x3D4, 0x0C);
    PortOut(0x3D5, static_cast<uint8_t>(address >> 8));
    PortOut(0x3D4, 0x0D);
    PortOut(0x3D5, static_cast<uint8_t>(address & 0xFF));
}

void TakeLine(uint16_t line) {
    CurrentLine = CreditsText[line];
    CurrentLength = CurrentLine.Length;
}

// Draws characters of the next page into page 2: a run of blanks and at most one other
// character per call. A finished line moves on to the next row.
void DrawNextCharacters() {
    const uint16_t y = static_cast<uint16_t>(400 + 16 * (PageRow - 1) + PageRow / 2);
    uint8_t ch = 0;
    do {
        ch = CurrentLine.Chars[CharIndex - 1];
        DrawCreditsChar(ch, static_cast<uint16_t>(CreditsLineX[LineCounter] + 16 * (CharIndex - 1)),
                        y, pc::kVideoSegment);
        ++CharIndex;
    } while (ch == ' ' && CharIndex <= CurrentLength);
    if (CharIndex > CurrentLength) {
        CharIndex = 1;
        ++LineCounter;
        ++PageRow;
        TakeLine(LineCounter);
    }
}

// Page 1 rises into view, page 0 takes its lines above the display, page 2 is cleared and
// receives the next page. False when a press ended the part.
bool ScrollCreditsPage() {
    for (uint16_t s = 1; s <= 199; ++s) {
        if (s % 3 == 0)
            WaitRetrace();
        SetStartLine(s);
        if (ButtonPressed())
            return false;
        if (s == 1)
            CopyPlanarLines(kPage3, kPage2, 200);
        if (s >= 100 && s <= 198) {
            const uint16_t line = static_cast<uint16_t>(2 * (s - 100));
            CopyPlanarLines(static_cast<uint16_t>(kPage1 + line * kLineBytes),
                            static_cast<uint16_t>(kPage0 + line * kLineBytes), 2);
        }
        if (PageRow < 13 && s > 2)
            DrawNextCharacters();
        // The line that has just left the top of the display is blanked.
        CopyPlanarLines(kPage3, static_cast<uint16_t>(kPage0 + s * kLineBytes), 1);
    }
    return true;
}

void WaitForRelease() {
    while (ButtonPressed()) {
    }
}

} // namespace

void LoadCreditsFont(std::string_view name) {
    CreditsFont = pc::HeapAllocate(kFontBytes, "LoadCreditsFont");
    pc::CheckedFile file = pc::OpenChecked(name, "LoadCreditsFont", pc::OpenMode::Read);
    pc::ReadChecked(file, CreditsFont, 0, kFontBytes);
    pc::CloseChecked(file);
}

void DrawCreditsChar(uint8_t ch, uint16_t x, uint16_t y, uint16_t segment) {
    ch = UpCase(ch);
    const GlyphCell cell = FindGlyph(ch);
    PortOut(0x3C4, 2);
    if (ch == ' ')
        return;
    for (uint8_t p = 0; p < 4; ++p) {
        PortOut(0x3C5, static_cast<uint8_t>(1 << p));
        for (uint16_t g = 0; g < 16; ++g) {
            const uint16_t src =
                static_cast<uint16_t>(kFontHeader + (16 * (cell.Row - 1) + g) * kFontRowBytes +
                                      kLineBytes * p + 2 * (cell.Column - 1));
            const uint16_t dst = static_cast<uint16_t>((y + g) * kLineBytes + x / 8);
            MoveBytes(FarPtr{CreditsFont, src}, FarPtr{segment, dst}, 2);
        }
    }
}

void DrawCreditsLine(const CreditsString& line, uint16_t x, uint16_t y, uint16_t segment) {
    for (uint16_t k = 0; k < line.Length; ++k)
        DrawCreditsChar(line.Chars[k], static_cast<uint16_t>(x + 16 * k), y, segment);
}

void CopyPlanarLines(uint16_t source, uint16_t destination, uint16_t lines) {
    const uint16_t count = static_cast<uint16_t>(lines * kLineBytes);
    for (uint8_t p = 0; p < 4; ++p) {
        PortOut(0x3CE, 4);
        PortOut(0x3CF, p);
        MoveBytes(FarPtr{pc::kVideoSegment, source}, FarPtr{PlaneBuffer, 0}, count);
        PortOut(0x3C4, 2);
        PortOut(0x3C5, static_cast<uint8_t>(1 << p));
        MoveBytes(FarPtr{PlaneBuffer, 0}, FarPtr{pc::kVideoSegment, destination}, count);
    }
    PortOut(0x3CE, 4);
    PortOut(0x3CF, 0);
    PortOut(0x3C4, 2);
    PortOut(0x3C5, 15);
}

bool CreditsPagePass() {
    PageRow = 1;
    CharIndex = 1;
    TakeLine(LineCounter);
    if (!ScrollCreditsPage())
        return false;
    // A press during the pause only skips to the next page.
    WaitForRelease();
    for (uint16_t i = 0; i <= 1000; ++i) {
        WaitRetrace();
        if (ButtonPressed())
            break;
    }
    WaitForRelease();
    // Page 0 now shows what page 1 held, one line higher; page 1 takes the next page.
    SetStartLine(0);
    CopyPlanarLines(kPage2, kPage1, 200);
    return true;
}

void RunCredits() {
    ShowPartTitle("CREDITS");
    if (DemoSettings.MusicDevice != 255) {
        PlayModule("VALTEL2.MOD", DemoSettings.MixRate);
        MusicVolumeUp();
    }
    SetVideoMode(0x0D); // the mode set leaves all four pages at colour 0
    PlaneBuffer = pc::HeapAllocate(kPlaneBufferBytes, "RunCredits");
    LoadCreditsFont("SCR.TAC");
    FillCreditsText();
    for (uint16_t i = 0; i < 12; ++i)
        DrawCreditsLine(CreditsText[i], CreditsLineX[i], static_cast<uint16_t>(200 + 16 * i),
                        pc::kVideoSegment);
    // The next page begins with line 11 again, the last line of the first page: intended.
    LineCounter = 11;
    TakeLine(LineCounter);
    WaitForRelease(); // the menu's click must not end the part
    while (CreditsPagePass() && LineCounter < 411) {
    }
    pc::HeapFree(PlaneBuffer);
    pc::HeapFree(CreditsFont);
    PlaneBuffer = 0;
    CreditsFont = 0;
    if (KitError == 0 && DemoSettings.MusicDevice != 255)
        for (int v = 255; v >= 0; --v) {
            const uint8_t b = static_cast<uint8_t>(v);
            pc::KitSetVolume(b, b, b, b);
            WaitRetrace();
        }
    pc::KitStop();
}
