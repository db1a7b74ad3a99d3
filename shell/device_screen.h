// The sound device screen: the viewer picks the sound output and the mixing rate with the arrow
// keys, then answers whether the joystick buttons count as clicks. The screen slides in and out
// by moving the CRTC display start through a blank second text page.
#pragma once

#include <cstdint>

// The attribute byte every write of the device screen uses (colour on black).
extern uint8_t ScreenColour;

// ScreenColour := c.
void SetScreenColour(uint8_t c);

// A key is down (the keyboard controller's last scan code is a make code) or the left mouse
// button is.
bool KeyOrButtonHeld();

// Points the CRTC display start (registers 0Ch high, 0Dh low) at a cell of text memory; 80 * v
// shows row v at the top of the screen. The text screens slide with it.
void SetDisplayStart(uint16_t cell);

// The screen: the first question picks the sound output (PC speaker, Sound Blaster, Sound
// Blaster Pro, none) and, except for none, the mixing rate (5, 10, 15 or 20 kHz); the second
// whether the joystick buttons count. Writes the chosen device into the referenced settings
// (sbPresent 'Y' for either Sound Blaster, the kit option, the music and voice devices, the
// rate, 0 with none) once the first question is confirmed, and joystickOn 'Y' or 'N' after the
// second. Returns 1 when the viewer pressed Esc (the caller ends the program), 0 when both
// questions were answered.
uint8_t SoundDeviceScreen(char& sbPresent, uint16_t& kitOption, uint8_t& musicDevice,
                          uint8_t& voiceDevice, uint16_t& mixRate, char& joystickOn);
