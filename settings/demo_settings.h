// The run's settings: one statically allocated global record that every unit of the demo may
// read, written by the start-up (defaults, command line, TAC.CFG, the sound device screen) and,
// for Watched, by the parts as they are seen. Data only: the defaults and everything that
// fills the record live in shell/.
//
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
