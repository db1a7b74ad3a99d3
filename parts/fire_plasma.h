// Fire plasma: twenty 16 x 16 bobs wander at random and add 1 to every pixel they cover, with
// wrap-around from 255 to 0; nothing is erased, and a cyclic palette turns it into fire.
#pragma once

#include <cstdint>

inline constexpr int kFireBobs = 20; // the bobs that wander

extern uint16_t FireBobX[kFireBobs]; // top-left screen corners, X 0..303, Y 0..183
extern uint16_t FireBobY[kFireBobs];

// TargetPalette entry `to` := entry `from`; the DAC is not touched.
void CopyTargetEntry(uint8_t from, uint8_t to);
// One frame, unpaced: every bob adds 1 (wrapping) to the 16 x 16 pixels under it on the
// screen, from the bank's cell at (1, 141) with colour 0 transparent; then each bob moves by
// four independent coin tosses, right or left and down or up by Random(10) pixels within its
// bounds. ButtonPressed is asked after each bob's move: true when a press ended the frame.
bool FireFrame();
