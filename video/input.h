// Mouse, joystick and keyboard, read through the mouse driver and the BIOS, and the keyboard
// flag byte that lights the lock lights. There is no edge detection: a held button is seen
// again at the next poll. Every read is a driver or BIOS call and costs its time.
#pragma once

#include <cstdint>

// The left mouse button is down (mouse driver function 03h).
bool MouseState();
// The mouse motion since the last call (function 0Bh; the driver resets its counters), each
// count cut to its low byte as a signed byte: +300 mickeys is seen as +44. Vertical motion is
// positive towards the viewer.
void MouseMotion(int8_t& horizontal, int8_t& vertical);
// Joystick button n is down (BIOS int 15h function 84h; the switches are active low).
bool JoystickButton1();
bool JoystickButton2();
bool JoystickButton3();
bool JoystickButton4();
// The left mouse button, or any of the four joystick buttons when the joystick is on
// (DemoSettings.JoystickOn = 'Y'); with the joystick on, all four are read every time.
bool ButtonPressed();
// Waits for a keystroke and removes it: its character code, or its scan code when the
// character code is 0 (the arrow keys: 72 up, 75 left, 77 right, 80 down).
uint8_t ReadKeyCode();
// Sets (clears) the bits of `mask` in the BIOS keyboard flag byte (0040h:0017h; bit 4 Scroll,
// 5 Num, 6 Caps Lock), then asks the BIOS for a keystroke so that it brings the lights up to
// date.
void SetKeyboardFlags(uint8_t mask);
void ClearKeyboardFlags(uint8_t mask);
