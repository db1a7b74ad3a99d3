/*
 * Moves forty balls along two closed tables of coordinates, one for x and one for y. Each frame
 * draws them into Screen2 from the sheet in Screen1, copies that page to the screen, erases them
 * from the page and then turns the tables for the next positions. A variant letter sets how often
 * each table turns per frame, and so the figure the balls follow. The arrays are used from index
 * 1.
 */
#include "parts/balls.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

uint16_t BallX[41]{};
uint8_t BallY[41]{};
uint8_t BallDepth[41]{};
uint8_t BallXPath[41]{};
uint8_t BallYPath[41]{};

namespace {

struct BallSprite {
    uint16_t drawX, eraseX, width, height;
    int16_t offset; // added to x and y for the top-left corner
};

// Indexed by depth class 1..9; every image starts at sheet row 1. Class 8 sits at offset 0,
// not -1: intended, as the sheet was laid out.
constexpr BallSprite kSprites[10] = {
    {0, 0, 0, 0, 0},        {1, 286, 33, 28, -8},   {37, 289, 30, 27, -7},  {70, 290, 29, 24, -6},
    {102, 292, 27, 22, -5}, {132, 295, 24, 20, -4}, {159, 299, 20, 17, -3}, {182, 302, 17, 15, -2},
    {202, 305, 14, 13, 0},  {219, 308, 11, 12, 1},
};

void Blit(uint16_t x, uint16_t y, uint16_t depth, bool erase) {
    const uint16_t depthClass = depth / 10;
    // A depth below 10 falls in class 0, which has no image: in the chain, balls 1 to 4 (depths 2
    // to 8) are skipped here.
    if (depthClass < 1 || depthClass > 9)
        return;
    const BallSprite& s = kSprites[depthClass];
    // The page's background is 0, so erasing must be able to write 0 and skips colour 254 instead.
    BlitTransparent(erase ? s.eraseX : s.drawX, 1, static_cast<uint16_t>(x + s.offset),
                    static_cast<uint16_t>(y + s.offset), s.width, s.height, 320, Screen1.Segment,
                    Screen2.Segment, erase ? 254 : 0);
}

// Entry 1 moves to slot 40 and the others move down one; 40 turns restore the table.
void RotateLeft(uint8_t (&path)[41]) { std::rotate(path + 1, path + 2, path + 41); }

// The path steps of each variant, in order.
std::string_view StepsOf(char variant) {
    switch (variant) {
    case 'A': return "YXX";
    case 'B': return "YYX";
    case 'C': return "YYYYX";
    case 'D': return "XXXXY";
    case 'E': return "Y";
    case 'F': return "X";
    default: return "";
    }
}

} // namespace

void DrawBall(uint16_t x, uint16_t y, uint16_t depth) { Blit(x, y, depth, false); }
void EraseBall(uint16_t x, uint16_t y, uint16_t depth) { Blit(x, y, depth, true); }

void SetUpChain() {
    for (int i = 1; i <= 40; ++i) {
        // Climbs from 1 to 20, then falls from 19 (i = 21) to 0 (i = 40), so the path closes
        // without a jump.
        const int fromEnd = i <= 20 ? i : 40 - i;
        BallXPath[i] = static_cast<uint8_t>(10 * fromEnd);
        BallYPath[i] = static_cast<uint8_t>(5 * fromEnd);
        BallDepth[i] = static_cast<uint8_t>(2 * i);
    }
}

void SetUpScatter() {
    for (int i = 1; i <= 40; ++i) {
        // The angle is in radians. For i = 1 the sine is about -0.544, giving x = 36 + 20 = 56 and
        // y = 22.
        const double s = std::sin(10.0 * i);
        BallXPath[i] = static_cast<uint8_t>(std::trunc(80.0 * (s + 1.0)) + 20.0);
        BallYPath[i] = static_cast<uint8_t>(std::trunc(50.0 * (s + 1.0)));
        BallDepth[i] = 70;
    }
}

void BallXStep() {
    for (int i = 1; i <= 40; ++i)
        BallX[i] = static_cast<uint16_t>(BallXPath[i] + 50);
    RotateLeft(BallXPath);
}

void BallYStep() {
    // The path holds at most 100, so the sum stays within 130 and fits the byte.
    for (int i = 1; i <= 40; ++i)
        BallY[i] = static_cast<uint8_t>(BallYPath[i] + 30);
    RotateLeft(BallYPath);
}

void BallFrame(char variant) {
    for (int b = 40; b >= 1; --b)
        DrawBall(BallX[b], BallY[b], BallDepth[b]);
    WaitRetrace();
    CopyToScreen(Screen2.Segment);
    // Must come before the steps below, while the arrays still hold the places just drawn.
    for (int b = 40; b >= 1; --b)
        EraseBall(BallX[b], BallY[b], BallDepth[b]);
    for (const char step : StepsOf(variant))
        step == 'X' ? BallXStep() : BallYStep();
}

void BallPhase(char variant) {
    uint32_t counter = 0;
    // Without a press this runs 101 frames.
    do {
        BallFrame(variant);
        ++counter;
    } while (!ButtonPressed() && counter <= 100);
    // After an early press the dance goes on until the button is released, so that one click does
    // not skip the next phase too.
    if (counter < 100)
        do
            BallFrame(variant);
        while (ButtonPressed());
}

void RunBallsDance() {
    ShowMessage("Forty balls doing the conga in 3D, and not one drops out of line...   ", 1, 1);
    ShowPartTitle("Balls3D");
    if (DemoSettings.MusicDevice != 255)
        PlayModule("BEUZ2.MOD", DemoSettings.MixRate);
    MusicVolumeUp();
    BlackPalette();
    ClearVideo();
    LoadPicture("BALL0002.TAC", Screen1.Segment);
    pc::FillBytes(Screen2.Segment, 0, 0, 64000);
    SetUpChain();
    // The first frame would draw where the last run left the balls (0, 0 at the first run,
    // above the page): they start where the first steps put them, with the paths unturned.
    for (int i = 1; i <= 40; ++i) {
        BallX[i] = static_cast<uint16_t>(BallXPath[i] + 50);
        BallY[i] = static_cast<uint8_t>(BallYPath[i] + 30);
    }
    for (int k = 0; k <= 65; ++k) {
        BallFrame('A');
        if (k >= 3)
            FadeInStep();
    }
    // The tables are not reset between phases: each variant goes on from the shift between x and y
    // that the last one left.
    for (const char variant : {'A', 'B', 'C', 'D', 'E', 'F'})
        BallPhase(variant);
    // Replaces paths and depths but not BallX and BallY, so the next frame still draws the old
    // places, now all in class 7.
    SetUpScatter();
    BallPhase('A');
    // Picture and music fade together over 64 frames, the volume going from 189 to 0 in steps of
    // 3.
    for (int v = 63; v >= 0; --v) {
        if (DemoSettings.MusicDevice != 255) {
            const uint8_t volume = static_cast<uint8_t>(3 * v);
            pc::KitSetVolume(volume, volume, volume, volume);
        }
        FadeOutStep();
        BallFrame('A');
    }
    pc::KitStop();
}
