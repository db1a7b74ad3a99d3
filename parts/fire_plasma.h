// Fire plasma: twenty 16 x 16 bobs wander at random and add 1 to every pixel they cover, with
// wrap-around from 255 to 0; nothing is erased, and a cyclic palette turns it into fire.
#pragma once

#include <cstdint>

inline constexpr int kFireBobs = 20;

extern uint16_t FireBobX[kFireBobs]; // top-left screen corners, X 0..303, Y 0..183
extern uint16_t FireBobY[kFireBobs];

void CopyTargetEntry(uint8_t from, uint8_t to);
bool FireFrame(); // true: a button press ended it
