// Fire plasma. The frames are not paced by the retrace: the machine's own speed sets the pace
// of the fire, as it did on the period hardware.
#include "parts/fire_plasma.h"

#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/runtime.h"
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

uint16_t FireBobX[kFireBobs]{};
uint16_t FireBobY[kFireBobs]{};

namespace {

uint16_t R(uint16_t n) { return static_cast<uint16_t>(pc::Random(n)); }

// The three phases; each returns true when a press ended it.
bool FireFrames(int count, bool fading) {
    for (int i = 0; i < count; ++i) {
        if (FireFrame())
            return true;
        if (fading)
            FadeInStep();
    }
    return false;
}

bool MainPhase() {
    uint32_t counter = 0;
    do {
        if (FireFrame())
            return true;
        ++counter;
    } while (!ButtonPressed() && counter <= 5000);
    return false;
}

} // namespace

void CopyTargetEntry(uint8_t from, uint8_t to) {
    SetTargetEntry(to, TargetPalette[3 * from], TargetPalette[3 * from + 1],
                   TargetPalette[3 * from + 2]);
}

bool FireFrame() {
    for (int i = 0; i < kFireBobs; ++i)
        BlitAddColour(1, 141, FireBobX[i], FireBobY[i], 16, 16, 320, Screen1.Segment,
                      pc::kVideoSegment, 0, 1);
    // Four independent tests, each drawing its coin first: a bob may move both ways at once.
    for (int i = 0; i < kFireBobs; ++i) {
        if (R(2) == 1 && FireBobX[i] < 293)
            FireBobX[i] = static_cast<uint16_t>(FireBobX[i] + R(10));
        if (R(2) == 0 && FireBobX[i] > 10)
            FireBobX[i] = static_cast<uint16_t>(FireBobX[i] - R(10));
        if (R(2) == 1 && FireBobY[i] < 173)
            FireBobY[i] = static_cast<uint16_t>(FireBobY[i] + R(10));
        if (R(2) == 0 && FireBobY[i] > 10)
            FireBobY[i] = static_cast<uint16_t>(FireBobY[i] - R(10));
        if (ButtonPressed())
            return true;
    }
    return false;
}

void RunFirePlasma() {
    ShowMessage("FIRE PLASMA! Twenty bobs rub the pixels until they burn... no fire brigade "
                "was called, no bob was harmed!   ",
                1, 1);
    ShowPartTitle("FirePlasma");
    LoadPicture("SPRTBNK2.TAC", Screen1.Segment);
    LoadPalette("Plasma.Pal");
    CopyTargetEntry(0, 255); // 255 wraps to 0 without a seam
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    PlayModule("C-THEME.MOD", DemoSettings.MixRate);
    MusicVolumeUp();
    while (ButtonPressed()) {
        // the press that chose the part must be released first
    }
    WaitRetraceUnlessSlow();
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    for (int i = 0; i < kFireBobs; ++i)
        FireBobX[i] = R(304);
    for (int i = 0; i < kFireBobs; ++i)
        FireBobY[i] = R(184);
    if (!FireFrames(255, false) && !FireFrames(64, true))
        MainPhase();
    pc::KitStop(); // the last image stays: no fade
}
