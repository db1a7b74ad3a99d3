// Music: the demo's layer over the MOD player kit's four operations. Nothing here plays when
// there is no music device (DemoSettings.MusicDevice 255) or the music is off (MusicOn 0).
#pragma once

#include <cstdint>
#include <string_view>

extern uint16_t KitError; // result of the last module start, 0 when it plays
extern uint16_t KitMode;  // the mode word handed to the kit, always 4

// Loads and starts the module file at `rate` Hz on the music device, with the kit option of
// the settings, and sets its volume to 0 (a part ramps it up). When the kit refuses it, the
// text mode shows the device, the rate, what went wrong (corrupt module, output error, out of
// memory), the free memory and the module's name until the left mouse button is pressed (the
// joystick does not count), and mode 13h is set again: the part then runs in silence.
void PlayModule(std::string_view name, uint16_t rate);
// Music volume from 0 up to 255, one step per WaitRetraceUnlessSlow: 256 frames, about 3.7 s
// (at once in SLOW mode, or without a music device).
void MusicVolumeUp();
// Palette and music to nothing together in 64 steps of two WaitRetraceUnlessSlow each: a
// FadeOutStep and the volume 4 v (v from 63 down to 0, when a module plays), then the module
// stops.
void FadeOutWithMusic();
