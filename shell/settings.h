// The run's settings: one statically allocated global record that every unit reads.
// Fields compared literally by other code hold the characters 'Y' and 'N'; other flags are
// bytes 0/1.
#pragma once

#include <cstdint>

struct DemoSettingsRecord {
    char SbPresent; // 'Y': a Sound Blaster carries the voices
    uint16_t SbIrq; // from TAC.CFG
    uint16_t SbPort;
    uint16_t SbDma;       // 255: a plain Sound Blaster, no DMA setting
    uint8_t DeviceChosen; // the sound device was fixed on the command line
    uint8_t FastMode;     // FAST and SLOW machine modes are always opposite
    uint8_t SlowMode;
    uint8_t SamplesOn;
    uint8_t MusicOn;
    uint8_t MouseSimulation;
    uint8_t SlowMenu;
    uint8_t Rate30k;
    uint8_t LittleMusic;
    char JoystickOn;     // 'Y': joystick buttons count as a click
    uint8_t MusicDevice; // kit output device: 0 speaker, 7 Sound Blaster, 255 none
    uint8_t VoiceDevice; // 7 SB.DRV, 8 SBPRO.DRV, 255 none
    uint16_t KitOption;  // option word for the kit's load-and-play
    uint16_t MixRate;    // Hz
    uint8_t Watched[21]; // slots 1..20 (0 unused): the countable parts seen
};

extern DemoSettingsRecord DemoSettings;

// The text attribute the exit screen writes with.
extern uint8_t TextColour;

// A seed for the pseudo-random generator that LoadDefaults uses instead of the clock, so that
// a run is the same every time (the host's --seed option); 0 in SeedFixed: seeded from the clock.
extern uint8_t SeedFixed;
extern uint32_t SeedValue;

void LoadDefaults();
void SetTextColour(uint8_t c);
