// Tekno. Every picture is drawn once, straight into video memory; all motion is the DAC
// being rotated, tinted and faded. The scenes take no button test. Their 250 steps were not
// paced on the period machine, where the DAC's port accesses set their speed; on a 486 with
// an ISA VGA that is some 330 rotations a second, a picture gone in under a second with its
// colours racing through four or five entries a frame. Each step therefore waits for a
// retrace (unless SLOW), so that every rotation is seen and a scene lasts 250 frames.
#include "parts/tekno.h"

#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

struct TeknoSceneEntry {
    uint8_t A, B, Load;
    std::string_view Picture, Palette;
    uint8_t Direction, FadeIn, FadeOut;
    uint32_t Steps;
};

// Scenes 5 and 6 are one picture: 6 neither reloads nor refades, and cycles back the other way.
constexpr TeknoSceneEntry kTeknoScenes[7] = {
    {1, 254, 1, "TEKNO00.TAC", "NONE", 1, 0, 0, 250},
    {1, 254, 1, "TEKNO01.TAC", "NONE", 1, 0, 0, 250},
    {1, 254, 1, "TEKNO02.TAC", "NONE", 1, 0, 0, 250},
    {1, 254, 1, "TEKNO03.TAC", "NONE", 1, 0, 0, 250},
    {82, 159, 1, "TEKNO04.TAC", "TEKNOFUN.PAL", 1, 0, 3, 250},
    {82, 159, 0, "TEKNO04.TAC", "NONE", 2, 3, 0, 250},
    {1, 128, 1, "TEKNO05.TAC", "NONE", 1, 0, 0, 250},
};

void PlayScene(const TeknoSceneEntry& s) {
    TeknoScene(s.A, s.B, s.Load, s.Picture, s.Palette, s.Direction, s.FadeIn, s.FadeOut, s.Steps);
}

} // namespace

// One water frame loop: a rotation per retrace until a press or 501 frames.
void TeknoWaterLoop() {
    uint32_t counter = 0;
    do {
        WaitRetraceUnlessSlow();
        RotatePalette(1, 255);
        ++counter;
    } while (!ButtonPressed() && counter <= 500);
}

void TeknoWaterTint(uint8_t mode) {
    for (int i = 0; i < 64; ++i) {
        WaitRetraceUnlessSlow();
        RotatePalette(1, 255);
        TeknoTint(mode);
    }
}

void TeknoTint(uint8_t mode) {
    for (int i = 16; i <= 255; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        uint8_t red, green, blue;
        pc::ReadDacEntry(index, red, green, blue); // 3C7h, then three reads of 3C9h
        if (mode == 1) {
            if (red < 63)
                ++red;
            if (blue > 0)
                --blue;
        } else if (mode == 2) {
            if (red > 20)
                --red;
            if (green > 20)
                --green;
            if (blue < 63)
                ++blue;
        }
        SetDacEntry(index, red, green, blue);
    }
}

void TeknoScene(uint8_t a, uint8_t b, uint8_t load, std::string_view picture,
                std::string_view palette, uint8_t direction, uint8_t fadeIn, uint8_t fadeOut,
                uint32_t steps) {
    if (load == 1) {
        ClearVideo();
        BlackPalette();
        LoadPicture(picture, pc::kVideoSegment);
    }
    if (palette != "NONE")
        LoadPalette(palette);
    if (fadeIn == 0)
        ApplyTargetPalette();
    for (uint32_t i = 0; i < steps; ++i) {
        WaitRetraceUnlessSlow();
        if (direction == 1)
            RotatePalette(a, b);
        else if (direction == 2)
            RotatePaletteDown(a, b);
    }
    if (fadeOut == 0)
        BlackPalette();
}

void TeknoMain() {
    if (DemoSettings.MusicDevice != 255)
        PlayModule("DEATH.MOD", DemoSettings.MixRate);
    MusicVolumeUp();
    ClearVideo();
    BlackPalette();
    LoadPicture("WATER2.TAC", pc::kVideoSegment);
    for (int i = 0; i < 64; ++i) {
        FadeInStep();
        RotatePalette(1, 255);
    }
    TeknoWaterLoop();
    TeknoWaterTint(1);
    TeknoWaterLoop();
    TeknoWaterTint(2);
    TeknoWaterLoop();
    for (int i = 0; i < 64; ++i) {
        FadeOutStep();
        RotatePalette(1, 255);
    }
    for (int s = 0; s < 5; ++s)
        PlayScene(kTeknoScenes[s]);
    while (ButtonPressed()) { // a button still held after scene 5 holds the part here
    }
    PlayScene(kTeknoScenes[5]);
    PlayScene(kTeknoScenes[6]);
    FadeOutWithMusic();
}

void RunTekno() {
    ShowMessage("TEKNO now: seven pictures and not a single pixel moves... it is all done with "
                "the palette, folks!   ",
                1, 1);
    ShowPartTitle("Tekno");
    ClearVideo();
    TeknoMain();
}
