// The message scroller. One font column enters at the right edge per frame, so a message of n
// characters takes 8n frames; both renditions wait for one vertical retrace per frame.
#include "screens/scroller.h"

#include "platform/memory.h"
#include "platform/sound.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

std::string MessageBuffer;
uint16_t TotalColumns = 0;
uint16_t MessageColumn = 0;
uint8_t MessageDone = 0;
uint8_t MessageAborted = 0;

namespace {

// Whether the glyph pixel of row r (1..8) is set in font column MessageColumn: the character
// is number (m - 1) div 8 + 1 of the text, the column b = (m - 1) mod 8, bit 7 - b.
bool GlyphPixel(int r) {
    const int m = MessageColumn;
    const size_t index = static_cast<size_t>((m - 1) / 8);
    const uint8_t ch =
        index < MessageBuffer.size() ? static_cast<uint8_t>(MessageBuffer[index]) : ' ';
    const int b = (m - 1) % 8;
    return (RomFont[8 * ch + (r - 1)] & (0x80 >> b)) != 0;
}

void NextColumn() {
    ++MessageColumn;
    if (MessageColumn > TotalColumns)
        MessageDone = 1;
}

void FastRendition(uint8_t first) {
    DemoSettings.Watched[1] = 1;
    if (first == 1) {
        SetVideoMode(0x13);
        ClearScreens();
        LoadPicture("CLOUDS.TAC", Screen1.Segment);
        ApplyTargetPalette(); // the clouds' colours at once; video memory stays black
        MessageAborted = 0;
    }
    if (MessageAborted == 1)
        return;
    do {
        // Rows 1..198 of the letter mask move 16 pixels left; bytes 304..319 of a row take
        // bytes 0..15 of the next row, which are never written and stay 0.
        ShiftRuns(Screen2.Segment, 320, 16, 152, 63680);
        for (int r = 1; r <= 8; ++r) {
            const uint8_t on = GlyphPixel(r) ? 1 : 0;
            for (int i = 1; i <= 22; ++i)
                pc::FillBytes(Screen2.Segment, static_cast<uint16_t>(320 * (1 + 22 * r + i) + 304),
                              on, 16);
        }
        CopyMaskedWords(Screen1.Segment, Screen2.Segment, Screen3.Segment, 31680, 320);
        CopyWordsAfterRetrace(Screen3.Segment, pc::kVideoSegment, 320, 31680);
        RotatePalette(1, 63);
        NextColumn();
    } while (MessageDone != 1 && !MouseState());
    if (MouseState()) {
        MessageAborted = 1;
        for (int i = 0; i < 64; ++i) {
            FadeOutStep();
            RotatePalette(1, 63);
        }
    }
}

void SlowRendition(uint8_t first) {
    DemoSettings.Watched[2] = 1;
    if (first == 1) {
        SetVideoMode(0x0E);
        MessageAborted = 0;
    }
    if (MessageAborted == 1)
        return;
    do {
        WaitRetrace();
        // Lines of the scroller are 320 bytes apart: display row 4r + 3 moves 8 pixels left.
        // The copy goes through the processor, so plane 0's data is written to all planes.
        for (int r = 0; r < 104; ++r)
            pc::CopyBytes(pc::kVideoSegment, static_cast<uint16_t>(320 * r + 240),
                          pc::kVideoSegment, static_cast<uint16_t>(320 * r + 241), 79);
        // Rows go in ascending order, so line 6d + 6 is overwritten by the next glyph row.
        for (int d = 0; d < 8; ++d) {
            const uint8_t value = GlyphPixel(d + 1) ? 0x0F : 0x00;
            for (int c = 0; c < 7; ++c)
                pc::WriteByte(pc::kVideoSegment, static_cast<uint16_t>(320 * (6 * d + c) + 319),
                              value);
        }
        NextColumn();
    } while (!ButtonPressed() && MessageDone != 1);
    if (MouseState())
        MessageAborted = 1; // a joystick button ends the message but does not abort the rest
}

} // namespace

void ShowMessage(std::string_view text, uint8_t first, uint8_t last) {
    (void)last; // marks the end of a sequence; the scroller does nothing different
    if (DemoSettings.SbPresent == 'Y' && DemoSettings.MusicOn == 0)
        SetSpeaker(0);
    const bool had1 = Screen1.Allocated == 1, had2 = Screen2.Allocated == 1,
               had3 = Screen3.Allocated == 1;
    if (!had1)
        AllocScreen1();
    if (!had2)
        AllocScreen2();
    if (!had3)
        AllocScreen3();
    if (DemoSettings.LittleMusic == 1) {
        PlayModule("SHORTEST.MOD", 5000);
        pc::KitSetVolume(255, 255, 255, 255);
    }
    MessageBuffer.assign(text.substr(0, 255));
    TotalColumns = static_cast<uint16_t>(8 * MessageBuffer.size());
    MessageColumn = 1;
    MessageDone = 0;
    if (DemoSettings.FastMode == 1)
        FastRendition(first);
    if (DemoSettings.SlowMode == 1)
        SlowRendition(first);
    if (!had1)
        FreeScreen1();
    if (!had2)
        FreeScreen2();
    if (!had3)
        FreeScreen3();
    if (DemoSettings.LittleMusic == 1)
        pc::KitStop();
}
