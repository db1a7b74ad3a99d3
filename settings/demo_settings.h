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
    char SbPresent;          // 'Y': a Sound Blaster carries the voices (/SB, /SBPRO, device screen)
    uint16_t SbIrq;          // interrupt line for the voice driver: 7, or from TAC.CFG
    uint16_t SbPort;         // base port for the voice driver: 220h, or from TAC.CFG
    uint16_t SbDma;          // DMA channel of the SB Pro: 1, or from TAC.CFG; 255 a plain SB
    uint8_t DeviceChosen;    // the sound device was fixed on the command line: no device screen
    uint8_t FastMode;        // FAST machine mode (/FAST); FAST and SLOW are always opposite
    uint8_t SlowMode;        // SLOW machine mode (/SLOW): WaitRetraceUnlessSlow does not wait
    uint8_t SamplesOn;       // the voices may play (/NOSPL: 0)
    uint8_t MusicOn;         // the modules may play, the kit and the driver start (/NOZIK: 0)
    uint8_t MouseSimulation; // the menu takes the vertical motion as it comes (/SIMUL: 1)
    uint8_t SlowMenu;        // the menu waits for a retrace after each UFO move (/MODE2: 0)
    uint8_t Rate30k;         // MixRate becomes 30000 after the device screen (/30KHZ: 1)
    uint8_t LittleMusic;     // the scroller plays its short module (/NOLITTLE: 0)
    char JoystickOn;         // 'Y': joystick buttons count as a click (/JOY, device screen)
    uint8_t MusicDevice;     // kit output device: 0 speaker, 7 Sound Blaster, 255 none
    uint8_t VoiceDevice;     // voice driver file: 7 SB.DRV, 8 SBPRO.DRV, 255 none
    uint16_t KitOption;      // option word for the kit's load-and-play: 1 the SB Pro's stereo
    uint16_t MixRate;        // Hz, the rate the parts play their modules at (0 with no device)
    uint8_t Watched[21];     // slots 1..20 (0 unused): the countable parts seen
};

// The record itself: zero until LoadDefaults writes it.
extern DemoSettingsRecord DemoSettings;
