// The 3D balls dance: forty shaded balls on one closed path, drawn from a ball sheet in
// Screen1 onto Screen2. Arrays are indexed 1..40 (entry 0 unused); they keep their values
// between runs.
#pragma once

#include <cstdint>

extern uint16_t BallX[41];
extern uint8_t BallY[41];
extern uint8_t BallDepth[41];
extern uint8_t BallXPath[41];
extern uint8_t BallYPath[41];

// Depth class depth div 10; classes 1..9 have an image, the others are skipped.
void DrawBall(uint16_t x, uint16_t y, uint16_t depth);
void EraseBall(uint16_t x, uint16_t y, uint16_t depth);
// Draw pass, retrace, page to screen, erase pass, then the variant's path steps:
// 'A' Y X X, 'B' Y Y X, 'C' Y Y Y Y X, 'D' X X X X Y, 'E' Y, 'F' X.
void BallFrame(char variant);

void SetUpChain();
void SetUpScatter();
void BallXStep(); // positions from the path, then the path rotated left by one entry
void BallYStep();
// Frames of one variant until a press or 101 frames; a press before frame 100 keeps the
// variant running until the button is released.
void BallPhase(char variant);
