// The logo with colour bars, in a SLOW and a FAST variant. Neither waits for a retrace (the
// SLOW variant's waits return at once in SLOW mode), so both run at the speed of the DAC.
// No announcement, no title, no music: only the "RAISE.VOC" voice.
#include "parts/logo_bars.h"

#include "parts/colour_bars.h"
#include "parts/parts.h"
#include "platform/memory.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

uint8_t WaveShift[200];

namespace {

// One SLOW frame: a wait, then the fade step if any, the rotation and four bar steps. The bars
// are repainted after the fade step, so a fade never dims them.
void SlowFrame(void (*fade)()) {
    WaitRetraceUnlessSlow();
    if (fade)
        fade();
    RotatePalette(201, 255);
    for (int i = 0; i < 4; ++i)
        ColourBarsStep();
}

void FastFrame() {
    WaveDraw();
    for (int i = 0; i < 3; ++i)
        ColourBarsStep();
    RotatePalette(201, 255);
}

} // namespace

void WaveDraw() {
    // A row's first WaveShift[y] pixels are not written: they keep an earlier frame's values.
    for (uint16_t y = 0; y < 200; ++y) {
        const uint16_t row = static_cast<uint16_t>(320 * y);
        MoveBytes({Screen1.Segment, row},
                  {pc::kVideoSegment, static_cast<uint16_t>(row + WaveShift[y])},
                  static_cast<uint16_t>(320 - WaveShift[y]));
    }
    const uint8_t first = WaveShift[0];
    for (int y = 0; y < 199; ++y)
        WaveShift[y] = WaveShift[y + 1];
    WaveShift[199] = first;
}

void RunLogoBarsSlow() {
    SetVideoMode(0x13);
    VoiceLoaded = 0;
    PlayVoiceFile("RAISE.VOC");
    ClearVideo();
    BlackPalette();
    LoadPicture("HEREWER3.TAC", pc::kVideoSegment);
    InitColourBars();
    ReadDacToTarget(200);
    for (int i = 0; i < 64; ++i)
        SlowFrame(FadeInStep);
    uint32_t counter = 0;
    do {
        SlowFrame(nullptr);
        ++counter;
    } while (!ButtonPressed() && counter <= 500);
    for (int i = 0; i < 64; ++i) // the bars stay lit while the rest goes black
        SlowFrame(FadeOutStep);
    StopVoice();
}

void RunLogoBarsFast() {
    SetVideoMode(0x13);
    constexpr uint8_t kRipple[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int y = 0; y < 200; ++y)
        WaveShift[y] = kRipple[y % 8];
    BlackPalette();
    LoadPicture("HEREWER3.TAC", Screen1.Segment);
    InitColourBars();
    ReadDacToTarget(200);
    CopyToScreen(Screen1.Segment);
    PlayVoiceFile("RAISE.VOC");
    for (int i = 0; i < 64; ++i) {
        FastFrame();
        FadeInStep();
    }
    uint32_t counter = 0;
    do {
        FastFrame();
        ++counter;
    } while (!ButtonPressed() && counter <= 500);
    for (int i = 0; i < 64; ++i) { // the bars stop and fade
        WaveDraw();
        FadeDownRange(0, 199);
    }
    for (int i = 0; i < 64; ++i) { // the cycling stops, the logo rises to white
        WaveDraw();
        FadeUpRange(200, 255);
    }
    for (int i = 0; i < 64; ++i) {
        WaveDraw();
        FadeOutStep();
    }
    StopVoice();
}
