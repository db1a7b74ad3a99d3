// The spine of show86. The stages run strictly in order and never return to an earlier one;
// the last stage ends the process.
#include "shell/show86.h"

#include "menu/main_menu.h"
#include "menu/title_sequence.h"
#include "platform/sound.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "shell/banner.h"
#include "shell/defaults.h"
#include "shell/device_screen.h"
#include "shell/exit_screen.h"
#include "shell/intro.h"
#include "shell/options.h"
#include "shell/sound_config.h"
#include "sound/voice.h"
#include "video/files.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/text.h"
#include "video/vga_core.h"

void RunShow86(int startZone) {
    StartPart = startZone;
    // 1. Colour 15 becomes pure white.
    SetDacEntry(15, 63, 63, 63);
    SetTextColour(15);
    // 2. The banner.
    PrintLine(kBannerLine1);
    PrintLine(kBannerLine2);
    // 3. Defaults.
    LoadDefaults();
    PrintLine("");
    // 4. Options; a help request ends the program here.
    ParseCommandLine();
    // 5. TAC.CFG, only when a Sound Blaster was fixed on the command line.
    if (DemoSettings.SbPresent == 'Y') {
        if (!FileExists("TAC.CFG")) {
            PrintLine("WARNING : Configuration file TAC.CFG not found! run SETUP.");
            PrintLine("Using default settings : IRQ=7 Port=220h (SB Pro : DMA=1)");
        }
        if (FileExists("TAC.CFG")) {
            PrintLine("Reading configuration file TAC.CFG ...");
            ReadSoundConfig();
        }
    }
    // 6. The console text squeezes to the top; it stays squeezed until the next mode set.
    CollapseTextScreen();
    // 7. The sound device screen, unless the device was fixed on the command line; Esc there
    // goes straight to the exit screen.
    if (DemoSettings.DeviceChosen == 0 &&
        SoundDeviceScreen(DemoSettings.SbPresent, DemoSettings.KitOption, DemoSettings.MusicDevice,
                          DemoSettings.VoiceDevice, DemoSettings.MixRate,
                          DemoSettings.JoystickOn) == 1)
        ShowExitScreen();
    // 8. 30 kHz overrides the device screen's frequency.
    if (DemoSettings.Rate30k == 1)
        DemoSettings.MixRate = 30000;
    // 9. Pages and the ROM font.
    AllocScreen1();
    AllocScreen2();
    AllocScreen3();
    AllocSampleBuffer();
    ClearScreens();
    LoadRomFont();
    // 10. Music kit and voice driver.
    if (DemoSettings.MusicOn == 1) {
        SetVideoMode(3);
        PrintLine("Initializing memory.System may halt if you need more memory.");
        WriteConsole("Init 1...");
        pc::KitInit();
        PrintLine("Done.");
        WriteConsole("Init 2...");
        if (DemoSettings.SbPresent == 'Y' && DemoSettings.SamplesOn == 1)
            InitVoices();
        PrintLine("Done.");
        while (ButtonPressed()) { // a click held from the device screen is released first
        }
    }
    // 11. The intro, with the three pages still allocated; skipped when a part was asked for
    // at once.
    if (StartPart == 0)
        ShowIntro();
    // 12. The title sequence needs two pages.
    FreeScreen1();
    FreeScreen2();
    FreeScreen3();
    AllocScreen1();
    AllocScreen2();
    // 13. The title sequence, unless a part was asked for at once.
    if (StartPart == 0)
        ShowTitleSequence();
    // 14.
    FreeScreen1();
    FreeScreen2();
    // 15. The welcome messages, then the menu until the viewer leaves it.
    MainMenu();
    // 16 and 17. The goodbye screen ends the process.
    SetVideoMode(3);
    ShowExitScreen();
}
