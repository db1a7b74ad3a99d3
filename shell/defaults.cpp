// The defaults of the settings record.
#include "shell/defaults.h"

#include <cstring>

#include "platform/runtime.h"
#include "settings/demo_settings.h"
#include "sound/voice.h"
#include "video/pages.h"

uint8_t TextColour = 0;

void LoadDefaults() {
    // KitOption is 0 from program start and is deliberately not touched here.
    DemoSettings.SbPresent = 'N';
    DemoSettings.SbIrq = 7;
    DemoSettings.SbPort = 0x220;
    DemoSettings.SbDma = 1;
    DemoSettings.DeviceChosen = 0;
    DemoSettings.FastMode = 1;
    DemoSettings.SlowMode = 0;
    DemoSettings.SamplesOn = 1;
    DemoSettings.MusicOn = 1;
    DemoSettings.MouseSimulation = 0;
    DemoSettings.SlowMenu = 1;
    DemoSettings.Rate30k = 0;
    DemoSettings.LittleMusic = 1;
    DemoSettings.JoystickOn = 'N';
    DemoSettings.MusicDevice = 255;
    DemoSettings.VoiceDevice = 255;
    DemoSettings.MixRate = 10000;
    std::memset(DemoSettings.Watched, 0, sizeof DemoSettings.Watched);
    MarkPagesUnallocated();
    SampleBufferAllocated = 0;
    // The fun part and the fire plasma draw random numbers.
    pc::Randomize();
}

void SetTextColour(uint8_t c) { TextColour = c; }
