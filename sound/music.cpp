// Starting a part's module, the slow volume ramp, and the fade of picture and music together.
#include "sound/music.h"

#include <string>

#include "platform/sound.h"
#include "settings/demo_settings.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/text.h"
#include "video/vga_core.h"

// Starts, ramps and fades modules through the kit, with KitError carrying the outcome of a start
// over to the later fade. The order is PlayModule, then MusicVolumeUp, because a start leaves the
// volume at 0, and FadeOutWithMusic at the end.
uint16_t KitError = 0;
uint16_t KitMode = 0;

void PlayModule(std::string_view name, uint16_t rate) {
    // Returning here leaves KitError as the last start set it.
    if (DemoSettings.MusicDevice == 255 || DemoSettings.MusicOn == 0)
        return;
    KitMode = 4;
    KitError = 0;
    KitError =
        pc::KitLoadAndPlay(DemoSettings.MusicDevice, rate, DemoSettings.KitOption, KitMode, name);
    pc::KitSetVolume(0, 0, 0, 0); // a module always starts silent, whatever the result
    if (KitError == 0)
        return;
    SetVideoMode(3);
    PrintLine("Device = " + std::to_string(DemoSettings.MusicDevice));
    PrintLine("Rate = " + std::to_string(rate));
    // Another nonzero code prints no cause, but the other lines and the wait stay the same.
    if (KitError == 1)
        PrintLine("Module is corrupt! You are not allowed to change them!");
    if (KitError == 2)
        PrintLine("Output error !");
    if (KitError == 4)
        PrintLine("Out of memory for music!");
    PrintLine("Free = " + std::to_string(DosMaxAvail()) + " bytes.");
    PrintLine("Music = " + std::string(name));
    while (!MouseState()) { // the joystick does not count here
    }
    SetVideoMode(19);
}

void MusicVolumeUp() {
    // v is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int v = 0; v <= 255; ++v) {
        if (DemoSettings.MusicDevice != 255) {
            WaitRetraceUnlessSlow();
            const uint8_t b = static_cast<uint8_t>(v);
            pc::KitSetVolume(b, b, b, b);
        }
    }
}

void FadeOutWithMusic() {
    for (int v = 63; v >= 0; --v) {
        WaitRetraceUnlessSlow();
        WaitRetraceUnlessSlow();
        if (DemoSettings.MusicDevice != 255 && KitError == 0) {
            // 63 gives 252 and 0 gives 0, so the product fits a byte and the volume is 0 before
            // KitStop.
            const uint8_t b = static_cast<uint8_t>(4 * v);
            pc::KitSetVolume(b, b, b, b);
        }
        FadeOutStep();
    }
    pc::KitStop();
}
