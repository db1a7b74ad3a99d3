// The exit screen. The logo is written in colour 15 so that the raster gradient on DAC entry 63
// lights it; the second mode set then brings back the default colours for the goodbye text.
#include "shell/exit_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/memory.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "shell/device_screen.h"
#include "shell/intro.h"
#include "video/pages.h"
#include "video/text.h"
#include "video/text_screen.h"
#include "video/vga_core.h"

namespace {

// The makers' initials, slanted, one text row per line: '#' stands for the solid block
// (character 219). Rows 4 to 24 of the screen.
constexpr std::array<std::string_view, 21> kLogo = {
    "    #####################          #####             ##################",
    "    #####################          ######          ####################",
    "    #####################          ######         #####################",
    "            #####                 ########        #####                ",
    "            #####                 ########        #####                ",
    "           #####                #### ####        #####                ",
    "           #####                ####  ####       #####                ",
    "           #####                ####  ####       #####                ",
    "           #####               ####    ####      #####                ",
    "           #####               ####    ####      #####                ",
    "          #####              ####     ####      #####                ",
    "          #####              ####      ####     #####                ",
    "          #####              ##############     #####                ",
    "          #####             ################    #####                ",
    "          #####             ####        ####    #####                ",
    "         #####            ####         ####    #####                ",
    "         #####            ####          ####   #####                ",
    "         #####            ####          ####   #####                ",
    "         #####           ####            ####  #####################",
    "         #####           ####            ####   ####################",
    "        #####          ####             ####     ##################",
};
constexpr uint8_t kLogoTop = 4;

// The goodbye box's text lines, rows 3 to 9 between the frame's sides.
constexpr std::array<std::string_view, 7> kGoodbye = {
    " Thank you for watching ORVELANDE to the very end. We hope you enjoyed it!",
    " TAC is already at work on further productions: new effects, new tunes.",
    " Keep your eyes open for them. And if you want to get in touch with us:",
    "   - look for our addresses in the credits scroll,",
    "   - read the notes file that comes with this demo,",
    "   - or ask our friends, they always know where to find us.",
    " Greetings to all of you out there, and see you soon!",
};
constexpr uint8_t kGoodbyeTop = 3;

// The frame style of the goodbye box.
constexpr const FrameChars& kFrame = kSingleFrame;

constexpr uint8_t kFrameColour = kLightBlue;

void Put(uint8_t column, uint8_t row, std::string_view text) {
    WriteTextAt(text, column, row, TextColour);
}

void DrawLogo() {
    std::array<char, 80> line{};
    for (size_t row = 0; row < kLogo.size(); ++row) {
        const std::string_view art = kLogo[row];
        for (size_t i = 0; i < art.size(); ++i)
            line[i] = art[i] == '#' ? kFullBlock : ' ';
        Put(0, static_cast<uint8_t>(kLogoTop + row), std::string_view(line.data(), art.size()));
    }
}

void DrawGoodbyeBox() {
    Put(0, 0, Blanks(30) + kFrame.topLeft + Repeat(kFrame.horizontal, 16) + kFrame.topRight);
    Put(0, 1, Blanks(30) + kFrame.vertical + Blanks(1));
    SetTextColour(4);
    Put(31, 1, " ORVELANDE v1.0");
    SetTextColour(kFrameColour);
    Put(47, 1, std::string(1, kFrame.vertical));
    Put(0, 2,
        kFrame.topLeft + Repeat(kFrame.horizontal, 29) + kFrame.teeUp +
            Repeat(kFrame.horizontal, 16) + kFrame.teeUp + Repeat(kFrame.horizontal, 30) +
            kFrame.topRight);
    for (size_t i = 0; i < kGoodbye.size(); ++i) {
        const uint8_t row = static_cast<uint8_t>(kGoodbyeTop + i);
        Put(0, row, std::string(1, kFrame.vertical));
        SetTextColour(15);
        Put(1, row, kGoodbye[i]);
        SetTextColour(kFrameColour);
        Put(78, row, std::string(1, kFrame.vertical));
    }
    Put(0, 10, kFrame.bottomLeft + Repeat(kFrame.horizontal, 77) + kFrame.bottomRight);
}

void DrawResults(uint8_t count) {
    SetTextColour(9);
    Put(0, 11, "You've watched " + std::to_string(count) + " parts.");
    Put(0, 12, "There are " + std::to_string(20) + " parts :");
    Put(0, 13, " 14  for both FAST and SLOW modes.");
    Put(0, 14, " 3   especially for FAST mode.");
    Put(0, 15, " 3   especially for SLOW mode.");
    Put(0, 16, count < 16 ? "Watch all parts! Run it again." : "OK! You've watched all.Good job.");
    SetTextColour(7);
    Put(0, 17, "Back to Dad Azor...");
}

// The cursor goes to column 0 of the row below the one the last write left it on.
void CursorToNextRow() { SetCursor(0, static_cast<uint8_t>(CursorRow() + 1)); }

} // namespace

void FillTextScreen() {
    for (uint16_t cell = 0; cell < 4000; ++cell) {
        pc::WriteByte(pc::kTextSegment, static_cast<uint16_t>(2 * cell), ' ');
        pc::WriteByte(pc::kTextSegment, static_cast<uint16_t>(2 * cell + 1), 0x0F);
    }
}

void ShowExitScreen() {
    // The logo flashes: it slides in and straight out again, lit by the gradient.
    SetVideoMode(3);
    FillTextScreen();
    SetDisplayStart(2000); // the blank second page is shown
    SetTextColour(15);
    BlackPalette();
    WaitRetrace();
    DrawLogo();
    BuildGradientTable();
    for (int v = 25; v >= 0; --v) {
        WaitRetrace();
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        RasterFrame();
    }
    for (int v = 0; v <= 25; ++v) {
        WaitRetrace();
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        RasterFrame();
    }

    // The goodbye text, in the default text colours of a fresh mode set.
    SetVideoMode(3);
    CursorOff();
    FillTextScreen();
    SetDisplayStart(2000);
    SetTextColour(kFrameColour);
    DrawGoodbyeBox();
    CursorToNextRow();
    for (int v = 25; v >= 0; --v) {
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        WaitRetrace();
    }
    uint8_t count = 0;
    for (int slot = 1; slot <= 20; ++slot)
        count = static_cast<uint8_t>(count + DemoSettings.Watched[slot]);
    DrawResults(count);
    CursorToNextRow(); // the command prompt comes below the text
    UnlinkUpperMemory();
    CursorOn();
    pc::DosExit(0);
}
