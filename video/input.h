// Mouse, joystick and keyboard, read through the mouse driver and the BIOS, and the keyboard
// flag byte that lights the lock lights. There is no edge detection: a held button is seen
// again at the next poll.
#pragma once

#include <cstdint>

bool MouseState();                                      // the left button is down
void MouseMotion(int8_t& horizontal, int8_t& vertical); // low bytes of the motion counters
bool JoystickButton1();
bool JoystickButton2();
bool JoystickButton3();
bool JoystickButton4();
bool ButtonPressed();  // mouse, or any joystick button when the joystick is on
uint8_t ReadKeyCode(); // waits; the character code, or the scan code when it is 0
void SetKeyboardFlags(uint8_t mask);
void ClearKeyboardFlags(uint8_t mask);
