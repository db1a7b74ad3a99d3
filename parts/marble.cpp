// Marble plasma: a marble picture drawn once, brought to life by rotating palette entries
// 1 to 254 one place every third retrace; entries 0 and 255 keep their colour.
#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/vga_core.h"

void RunMarblePlasma() {
    ShowMessage("MARBLE! Stone is not supposed to flow... but with 254 colours on the run it "
                "does!   ",
                1, 1);
    ShowPartTitle("Marble");
    BlackPalette();
    LoadPicture("MARBRE4.TAC", pc::kVideoSegment);
    PlayModule("OVERJAZZ.MOD", DemoSettings.MixRate);
    for (int v = 0; v < 64; ++v) { // picture and music come up together
        WaitRetraceUnlessSlow();
        FadeInStep();
        const uint8_t volume = static_cast<uint8_t>(4 * v);
        pc::KitSetVolume(volume, volume, volume, volume);
    }
    uint32_t counter = 0;
    do {
        WaitRetraceUnlessSlow();
        WaitRetraceUnlessSlow();
        WaitRetraceUnlessSlow();
        RotatePalette(1, 254);
        ++counter;
    } while (!ButtonPressed() && counter <= 500);
    for (int i = 0; i < 64; ++i) { // the music keeps its volume
        WaitRetraceUnlessSlow();
        FadeOutStep();
    }
    pc::KitStop();
}
