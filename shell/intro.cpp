// The intro screen and the raster gradient. Text colour 15 shows DAC entry 63 in the VGA's
// default text palette, so rewriting entry 63 while the beam runs down the screen recolours
// the white letters line by line and nothing else.
#include "shell/intro.h"

#include <string>

#include "platform/ports.h"
#include "shell/device_screen.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/text.h"
#include "video/text_screen.h"
#include "video/vga_core.h"

namespace {

constexpr uint8_t kWhiteText = kWhite; // attribute: white on black
constexpr uint8_t kWhiteEntry = 63;    // the DAC entry colour 15 shows
constexpr uint8_t kGradientLast = 120;

// The frame style of the announcement.
constexpr const FrameChars& kFrame = kDoubleFrame;

void DrawFrame() {
    WriteTextAt(Blanks(1) + kFrame.topLeft + Repeat(kFrame.horizontal, 75) + kFrame.topRight, 0, 6,
                kWhiteText);
    WriteTextAt(std::string{kFrame.topLeft, kFrame.bottomRight} + Blanks(75) + kFrame.bottomLeft +
                    kFrame.topRight,
                0, 7, kWhiteText);
    WriteTextAt(kFrame.vertical + Blanks(7) +
                    "AND    NOW   PREPARE   YOURSELF   FOR   A   (SECOND)   HELL" + Blanks(11) +
                    kFrame.vertical,
                0, 8, kWhiteText);
    WriteTextAt(kFrame.vertical + Blanks(77) + kFrame.vertical, 0, 9, kWhiteText);
    WriteTextAt(kFrame.vertical + Blanks(31) + "OF   SHOW" + Blanks(37) + kFrame.vertical, 0, 10,
                kWhiteText);
    WriteTextAt(std::string{kFrame.bottomLeft, kFrame.topRight} + Blanks(75) + kFrame.topLeft +
                    kFrame.bottomRight,
                0, 11, kWhiteText);
    WriteTextAt(Blanks(1) + kFrame.bottomLeft + Repeat(kFrame.horizontal, 75) + kFrame.bottomRight,
                0, 12, kWhiteText);
}

// Polls Input Status 1 until bit 0 (display disabled) reads the given value.
void WaitBlankBit(uint8_t value) { pc::PollStatus(0x01, value); }

} // namespace

void BuildGradientTable() {
    for (int i = 0; i <= kGradientLast; ++i) {
        // 2 * |63 i / 120 - 31.5| = |63 i - 3780| / 60, rounded with halves going up.
        const int distance = 63 * i - 3780;
        const int level = ((distance < 0 ? -distance : distance) + 30) / 60;
        TargetPalette[3 * i] = static_cast<uint8_t>(level);
        TargetPalette[3 * i + 1] = static_cast<uint8_t>(level);
        TargetPalette[3 * i + 2] = static_cast<uint8_t>(63 - level);
    }
}

void SetDacOnBlank(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    PortOut(0x3C8, index);
    PortOut(0x3C9, red);
    PortOut(0x3C9, green);
    WaitBlankBit(1);
    // The colour is held for three lines, so that the 121 colours span most of the 400-line
    // screen: two more blanking intervals pass before blue completes the entry.
    for (int i = 0; i < 2; ++i) {
        WaitBlankBit(0);
        WaitBlankBit(1);
    }
    PortOut(0x3C9, blue);
}

void RasterFrame() {
    WaitDisplayEnable();
    for (int i = 0; i <= kGradientLast; ++i)
        SetDacOnBlank(kWhiteEntry, TargetPalette[3 * i], TargetPalette[3 * i + 1],
                      TargetPalette[3 * i + 2]);
    SetDacOnBlank(kWhiteEntry, 0, 0, 0);
    RotateTargetPalette(0, kGradientLast);
}

void ShowIntro() {
    SetVideoMode(3);
    SetDisplayStart(2000); // the blank second page is shown
    while (ButtonPressed()) {
    }
    BlackPalette();
    WaitRetrace();
    DrawFrame();
    CursorOff();
    BuildGradientTable();
    // Slide in: the frame moves down into view.
    for (int v = 25; v >= 0; --v) {
        WaitRetrace();
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        RasterFrame();
    }
    // Hold: no retrace wait, so the gradient is not tied to the top of the frame and rolls
    // over the text.
    for (uint32_t passes = 0;;) {
        RasterFrame();
        ++passes;
        if (ButtonPressed() || passes == 501)
            break;
    }
    // Slide out: the frame moves up out of view, whether or not the hold was cut short.
    for (int v = 0; v <= 25; ++v) {
        WaitRetrace();
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        RasterFrame();
    }
}
