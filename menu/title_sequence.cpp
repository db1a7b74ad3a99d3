// The title sequence, paced by vertical retraces (70 a second).
#include "menu/title_sequence.h"

#include <cstdint>

#include "platform/memory.h"
#include "settings/demo_settings.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

void ShowTitleSequence() {
    SetVideoMode(0x13);
    BlackPalette();
    LoadPicture("AmbCld.TAC", Screen2.Segment);
    ApplyTargetPalette(); // the logo's colours while the screen is still empty
    LoadPicture("Title.TAC", Screen1.Segment);
    if (DemoSettings.FastMode == 1) {
        // The logo's top and bottom edges come out of the middle line and move apart.
        for (uint16_t i = 1; i <= 100; ++i) {
            WaitRetrace();
            BlitWords(0, 0, 0, static_cast<uint16_t>(100 - i), 160, i, 320, Screen2.Segment,
                      pc::kVideoSegment);
            WaitRetrace();
            BlitWords(0, static_cast<uint16_t>(200 - i), 0, 100, 160, i, 320, Screen2.Segment,
                      pc::kVideoSegment);
        }
    }
    if (DemoSettings.SlowMode == 1) {
        WaitRetrace();
        CopyToScreen(Screen2.Segment);
    }
    PlayVoiceFile("TAC2.VOC");
    WaitFrames(149);
    StopVoice();
    PlayVoiceFile("PRESENTS.VOC");
    WaitFrames(99);
    ClearVideo();
    BlackPalette();
    CopyToScreen(Screen1.Segment);
    for (int i = 0; i < 64; ++i)
        FadeInStep();
    StopVoice();
    PlayVoiceFile("ORVELAN.VOC");
    WaitFrames(99);
    StopVoice();
    PlayVoiceFile("FANFARE.VOC");
    for (uint32_t counter = 1; counter <= 501; ++counter) {
        WaitRetrace();
        if (ButtonPressed())
            break;
    }
    StopVoice();
    for (int i = 0; i < 64; ++i)
        FadeOutStep();
}
