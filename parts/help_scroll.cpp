/*
 * Scrolls a fixed text down the screen one line at a time, moving a narrow band of rows instead of
 * the whole page. RunHelpScroll fills the text and ripple tables first, then hands each line to
 * HelpLine, which draws it at the top and repeats HelpBandStep. In FAST mode the page is Screen1
 * and HelpRippleCopy shows it after each step; in SLOW mode the page is video memory itself. A
 * click travels back as false and ends the scroll.
 */
#include "parts/help_scroll.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "parts/parts.h"
#include "parts/text8.h"
#include "platform/memory.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/vga_core.h"

char HelpText[55][41]{};
uint8_t HelpWave[200]{};

namespace {

// Lines 1..54 without their trailing blanks; line 49 (null) is never set.
constexpr const char* kHelpLines[54] = {
    "This part of the demo will",
    "explain you how to use the",
    "demo.",
    "",
    "       CONTROL",
    "",
    " You control the UFO using",
    "your mouse.You can swap",
    "UP and DOWN by using the",
    "/SIMUL option.",
    "Well,if you do not know",
    "how to use a mouse.......",
    "  !  GO   TO   HELL  !",
    "",
    "  HOW  TO  SELECT A PART",
    "",
    "  You can select a part by",
    "clicking on the",
    "  L E F T    B U T T O N",
    "or on one of the two",
    "buttons of your joystick",
    "if you have specified you",
    "want to use them.",
    "",
    "  HOW TO EXIT TO DOS",
    "",
    "  You can quit the demo",
    "(why?) by clicking when",
    "your UFO is on \"HAVE A",
    "NICE DOS !\" but we are",
    "sure you DO NOT want to",
    "exit because you enjoy",
    "this demo.Huh ?",
    "",
    "      REMARK",
    "",
    " We think there are two",
    "reasons which could",
    "explain you are still",
    "reading this scroll :",
    "-you are mad",
    "-you are not human",
    "-you do not know how to",
    "exit (CLICK!)",
    "-you are very curious",
    "-you are very amazed by",
    "this scrolltrick.",
    "",
    nullptr,
    "BUT EVEN GOOD THINGS HAVE",
    "TO END...(does it remind",
    "you an excellent thing?)",
    "",
    "BACK TO PC ...",
};

// Lines 1..54 on one page, stopping at a click.
bool HelpLines(uint16_t segment, bool ripple) {
    for (int k = 1; k <= 54; ++k)
        if (!HelpLine(k, segment, ripple))
            return false;
    return true;
}

} // namespace

void FillHelpText() {
    for (int k = 1; k <= 54; ++k) {
        const char* line = kHelpLines[k - 1];
        if (!line)
            continue;
        // The length must not exceed 26, or the fill would start beyond its end. An empty string
        // becomes 26 blanks, unlike the null line, which stays a string of length 0.
        const size_t length = std::strlen(line);
        std::memcpy(HelpText[k], line, length);
        std::fill(HelpText[k] + length, HelpText[k] + 26, ' ');
        HelpText[k][26] = 0;
    }
}

void FillHelpWave() {
    constexpr uint8_t kPattern[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int r = 0; r < 200; ++r)
        HelpWave[r] = kPattern[r % 8];
}

void HelpBandStep(uint8_t j, uint16_t segment) {
    // The transparent colour is 255, so black pixels of colour 0 are copied as well; the second
    // fall needs this to erase the streaks.
    BlitTransparent(0, j, 0, static_cast<uint16_t>(j + 1), 320, 5, 320, segment, segment, 255);
}

void HelpRippleCopy() {
    for (uint16_t r = 0; r < 200; ++r) {
        const uint16_t row = static_cast<uint16_t>(320 * r + 60);
        // The count shrinks by the shift so that a row ends at column 319: with shift 3, 257 bytes
        // go to columns 63..319. A full 260 would spill into the next row.
        MoveBytes(FarPtr{Screen1.Segment, row},
                  FarPtr{pc::kVideoSegment, static_cast<uint16_t>(row + HelpWave[r])},
                  static_cast<uint16_t>(260 - HelpWave[r]));
    }
}

bool HelpLine(int k, uint16_t segment, bool ripple) {
    DrawText8(HelpText[k], 60, 1, 20, 1, segment, 1);
    // First fall from row 5 drags glyph row 4 down as streaks; the second from row 0 wipes
    // them with the blank rows above the text.
    for (const int first : {5, 0}) {
        // Both falls move their rows by 181. The first takes rows 5..9 to 186..190, the second
        // rows 2..4 to 183..185, so the whole line comes together at 183..190 and the top is blank
        // for the next one.
        for (int j = first; j <= first + 180; ++j) {
            HelpBandStep(static_cast<uint8_t>(j), segment);
            if (ripple)
                HelpRippleCopy();
            if (MouseState())
                return false;
        }
    }
    return !MouseState();
}

void RunHelpScroll() {
    ShowPartTitle("HELP!");
    SetVideoMode(0x13);
    pc::FillBytes(Screen1.Segment, 0, 0, 64000);
    FillHelpWave();
    FillHelpText();
    // The two modes are tested separately: with both set, the SLOW scroll follows the FAST one,
    // unless a click ended the first.
    if (DemoSettings.FastMode != 0) {
        DemoSettings.Watched[14] = 1;
        if (!HelpLines(Screen1.Segment, true))
            return;
    }
    if (DemoSettings.SlowMode != 0) {
        DemoSettings.Watched[15] = 1;
        HelpLines(pc::kVideoSegment, false);
    }
}
