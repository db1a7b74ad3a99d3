// The main menu. Video memory holds the landscape in a wrapped form: landscape pixel (W, y)
// lives at video offset 320 y + W for every W in 0..635, so with the CRTC start address at
// ScrollStep (4 pixels a unit in mode 13h) screen row y shows landscape columns
// 4 ScrollStep .. 4 ScrollStep + 319 of row y, and only the 4-pixel strip that enters the
// screen is copied at each scroll step.
#include "menu/main_menu.h"

#include <string_view>

#include "menu/welcome.h"
#include "parts/parts.h"
#include "platform/memory.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

uint16_t UfoX = 0;
uint8_t UfoY = 0;
uint16_t ScrollStep = 0;
uint8_t FlightDirection = 0;
uint16_t PrevUfoX = 0;
uint8_t PrevUfoY = 0;
uint16_t PrevScrollStep = 0;
int8_t MotionX = 0, MotionY = 0;
uint8_t MenuRedraw = 0;
uint16_t HotX = 0;
uint8_t HotY = 0;
int StartPart = 0;

namespace {

struct Frame {
    uint16_t x, y;
};
constexpr Frame kFrames[9] = {{0, 0},  {1, 1},   {80, 1},   {159, 1}, {238, 1},
                              {1, 28}, {80, 28}, {159, 28}, {238, 28}};

// "release": the menu's pages go before a part takes the memory. Only allocated pages are
// freed, so that a part started at once (--part) finds the same state as after a click.
void Release() {
    for (auto* page : {&Screen3, &Screen2, &Screen1}) {
        if (page->Allocated != 1)
            continue;
        if (page == &Screen3)
            FreeScreen3();
        else if (page == &Screen2)
            FreeScreen2();
        else
            FreeScreen1();
    }
}

// A part run with the pages it needs: `pages` of Screen1 (and Screen2) are allocated before
// and freed after, and its Watched slot is set when it returns.
void WithPages(int pages, void (*part)(), int slot) {
    if (pages >= 1)
        AllocScreen1();
    if (pages >= 2)
        AllocScreen2();
    part();
    if (pages >= 2)
        FreeScreen2();
    if (pages >= 1)
        FreeScreen1();
    if (slot > 0)
        DemoSettings.Watched[slot] = 1;
}

// Zone 1: the rendition of the logo with colour bars that the machine mode selects.
void RunLogoBarsForMode() {
    if (DemoSettings.SlowMode == 1) {
        Release();
        RunLogoBarsSlow();
        DemoSettings.Watched[4] = 1;
        MenuRedraw = 1;
    }
    if (DemoSettings.FastMode == 1) {
        Release();
        WithPages(1, RunLogoBarsFast, 5);
        MenuRedraw = 1;
    }
}

struct Zone {
    uint16_t x1, y1, x2, y2;
    void (*part)(); // null for zones 1 and 11, which act on their own
    int pages;
    int slot;
};

// The zone table; zone 1 (the logo with colour bars) and zone 11 (play all) act on their own.
const Zone kZones[16] = {
    {0, 0, 0, 0, nullptr, 0, 0},
    {264, 47, 289, 83, nullptr, 0, 0},            // 1: logo with colour bars
    {72, 22, 87, 78, RunBobs, 1, 6},              // 2
    {264, 2, 289, 38, RunTekno, 0, 7},            // 3
    {533, 70, 585, 99, RunPlasmaBars, 1, 8},      // 4
    {429, 138, 458, 171, RunFunPart, 2, 9},       // 5
    {328, 115, 367, 131, RunFirePlasma, 1, 16},   // 6
    {432, 116, 470, 131, RunMarblePlasma, 0, 17}, // 7
    {131, 116, 206, 161, RunJoke, 0, 18},         // 8
    {71, 138, 110, 154, RunBallsDance, 2, 10},    // 9
    {584, 40, 633, 65, RunSlideShow, 0, 11},      // 10
    {475, 177, 514, 193, nullptr, 0, 0},          // 11: play all
    {505, 115, 544, 131, RunHelpScroll, 1, 12},   // 12
    {379, 115, 418, 131, RunCredits, 0, 13},      // 13
    {346, 46, 373, 77, RunShadeLines, 0, 19},     // 14
    {161, 10, 187, 50, RunMagma, 0, 20},          // 15
};

void PlayAll() {
    RunLogoBarsForMode();
    const int order[] = {2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 10, 13};
    for (const int z : order)
        WithPages(kZones[z].pages, kZones[z].part, kZones[z].slot);
    MenuRedraw = 1;
}

// The action of zone z; MenuRedraw becomes 1 after every part.
void RunZone(int z) {
    if (z == 1) {
        RunLogoBarsForMode();
        return;
    }
    if (z == 11) {
        Release();
        PlayAll();
        return;
    }
    if (z < 1 || z > 15 || !kZones[z].part)
        return;
    Release();
    WithPages(kZones[z].pages, kZones[z].part, kZones[z].slot);
    MenuRedraw = 1;
}

void Rebuild() {
    SetVideoMode(0x13);
    if (DemoSettings.SbPresent == 'Y' && DemoSettings.SamplesOn == 1) {
        // The flying sound goes into the sample buffer; nothing plays yet.
        OpenVoiceFile("FLYING.VOC", 0);
        ReadVoiceFile("FLYING.VOC");
        SetSpeaker(1);
        CloseVoiceFile();
    }
    PortOut(0x3D4, 0x0D);
    PortOut(0x3D5, 0);
    BlackPalette();
    AllocScreen1();
    AllocScreen2();
    AllocScreen3();
    LoadPicture("CIRC1.TAC", pc::kVideoSegment);
    LoadPicture("CIRC1.TAC", Screen1.Segment);
    LoadPicture("CIRC2.TAC", Screen2.Segment);
    LoadPicture("MAINSPR2.TAC", Screen3.Segment);
    UfoX = 100;
    UfoY = 100;
    PrevUfoX = 100;
    PrevUfoY = 100;
    ScrollStep = 0;
    FlightDirection = 0;
}

void FlightFrame() {
    MouseMotion(MotionX, MotionY);
    if (DemoSettings.MouseSimulation == 0)
        MotionY = static_cast<int8_t>(-MotionY); // away from the viewer climbs (8-bit wrap)
    if (MotionX < 0)
        FlightDirection = 1;
    if (MotionX > 0)
        FlightDirection = 0;
    if (FlightDirection == 0 && UfoX > 40)
        ScrollRight();
    if (FlightDirection == 1 && UfoX < 203)
        ScrollLeft();
    MoveAndDrawUFO();
    // The UFO turns at column 241, not at its limit 243: intended, as the original flew.
    if (FlightDirection == 0 && UfoX == 241)
        FlightDirection = 1;
    if (FlightDirection == 1 && UfoX == 0)
        FlightDirection = 0;
    if (ScrollStep == 1 || ScrollStep == 78)
        PlayVoice(SampleBuffer, 26);
    MenuRedraw = 0;
    RotatePalette(137, 144);
    RotatePalette(33, 47);
    RotatePalette(33, 47);
    RotatePalette(209, 223);
    RotatePalette(240, 248);
}

} // namespace

bool PointInRect(uint16_t x, uint16_t y, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    return x1 < x && x < x2 && y1 < y && y < y2;
}

void ScrollRight() {
    if (ScrollStep >= 79)
        return;
    ++ScrollStep;
    const uint16_t s = ScrollStep;
    BlitWords(static_cast<uint16_t>(4 * s), 0, static_cast<uint16_t>(4 * s + 316), 0, 2, 200, 320,
              Screen2.Segment, pc::kVideoSegment);
    PortOut(0x3D4, 0x0D);
    PortOut(0x3D5, static_cast<uint8_t>(ScrollStep));
}

void ScrollLeft() {
    if (ScrollStep == 0)
        return;
    --ScrollStep;
    const uint16_t s = ScrollStep;
    BlitWords(static_cast<uint16_t>(4 * s), 0, static_cast<uint16_t>(4 * s), 0, 2, 200, 320,
              Screen1.Segment, pc::kVideoSegment);
    PortOut(0x3D4, 0x0D);
    PortOut(0x3D5, static_cast<uint8_t>(ScrollStep));
}

void DrawUFO(uint16_t x, uint8_t y, int frame, uint16_t step) {
    const Frame f = kFrames[frame];
    BlitTransparent(f.x, f.y, static_cast<uint16_t>(x + 4 * step), y, 78, 26, 320, Screen3.Segment,
                    pc::kVideoSegment, 255);
}

void EraseUFO(uint16_t x, uint8_t y, uint16_t step) {
    const uint16_t d = static_cast<uint16_t>(x + 4 * step); // the sprite's landscape column
    WaitRetrace();
    if (d <= 241) {
        BlitTransparent(d, y, d, y, 78, 26, 320, Screen1.Segment, pc::kVideoSegment, 255);
    } else {
        // Right of column 241 the sprite's columns d .. d + 77 are restored exactly: up to
        // column 315 from the left half, from 316 on from the right half, whose column 0 is
        // landscape column 316. (Restoring d - 4 .. d + 74 would leave the sprite's right tip
        // behind when it flies left.)
        const uint16_t last = static_cast<uint16_t>(d + 77);
        if (d <= 315)
            BlitTransparent(d, y, d, y, static_cast<uint16_t>(316 - d), 26, 320, Screen1.Segment,
                            pc::kVideoSegment, 255);
        const uint16_t from = d > 316 ? d : 316;
        BlitTransparent(static_cast<uint16_t>(from - 316), y, from, y,
                        static_cast<uint16_t>(last - from + 1), 26, 320, Screen2.Segment,
                        pc::kVideoSegment, 255);
    }
}

void MoveAndDrawUFO() {
    if (FlightDirection == 0 && UfoX < 243)
        ++UfoX;
    if (FlightDirection == 1 && UfoX > 0)
        --UfoX;
    if (MotionY > 0 && UfoY > 1)
        --UfoY; // climb: one row a frame whatever the size of the motion
    if (MotionY < 0 && UfoY < 173)
        ++UfoY;
    if (MenuRedraw == 0)
        EraseUFO(PrevUfoX, PrevUfoY, PrevScrollStep);
    PrevUfoX = UfoX;
    PrevUfoY = UfoY;
    PrevScrollStep = ScrollStep;
    const int base = FlightDirection == 0 ? 1 : 5;
    const int frame = MotionY == 0 ? base : MotionY > 0 ? base + 1 : base + 2;
    DrawUFO(UfoX, UfoY, frame, ScrollStep);
    if (DemoSettings.SlowMenu == 1)
        WaitRetrace();
}

void MainMenu() {
    if (StartPart == 0) {
        ShowWelcome();
        ShowPartTitle("Main Menu");
    }
    MenuRedraw = 1;
    if (StartPart != 0) {
        RunZone(StartPart);
        StartPart = 0;
        MenuRedraw = 1;
    }
    for (;;) {
        DemoSettings.Watched[3] = 1;
        if (MenuRedraw == 1)
            Rebuild();
        for (int i = 0; i < 64; ++i)
            FadeInStep();
        do {
            FlightFrame();
        } while (!ButtonPressed());
        for (int i = 0; i < 64; ++i)
            FadeOutStep();
        HotX = static_cast<uint16_t>(4 * ScrollStep + UfoX + 38);
        HotY = static_cast<uint8_t>(UfoY + 12);
        StopVoice();
        for (int z = 1; z <= 15; ++z)
            if (PointInRect(HotX, HotY, kZones[z].x1, kZones[z].y1, kZones[z].x2, kZones[z].y2)) {
                RunZone(z);
                break; // the zones do not overlap
            }
        // A key alone never ends the menu: it is looked at only after a click.
        if (PointInRect(HotX, HotY, 570, 0, 633, 27) || PortIn(0x60) < 0x80)
            break;
    }
    Release();
}
