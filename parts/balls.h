// The 3D balls dance: forty shaded balls on one closed path, drawn from a ball sheet in
// Screen1 onto Screen2. Arrays are indexed 1..40 (entry 0 unused); they keep their values
// between runs.
#pragma once

#include <cstdint>

extern uint16_t BallX[41];    // where each ball is drawn this frame: its centre's column,
extern uint8_t BallY[41];     // and row, before the image's own offset
extern uint8_t BallDepth[41]; // its depth: depth div 10 picks the image, 1 large .. 9 small
extern uint8_t BallXPath[41]; // the closed path, turned one place at every X step
extern uint8_t BallYPath[41]; // and Y step

// Draws (erases) the ball image of depth class depth div 10 at (x, y) plus the image's offset,
// from the ball sheet in Screen1 onto Screen2. Classes 1..9 have an image, the others are
// skipped. Drawing makes colour 0 transparent; erasing copies the class's eraser image, whose
// colour 254 is transparent.
void DrawBall(uint16_t x, uint16_t y, uint16_t depth);
void EraseBall(uint16_t x, uint16_t y, uint16_t depth);
// Draw pass, retrace, page to screen, erase pass, then the variant's path steps:
// 'A' Y X X, 'B' Y Y X, 'C' Y Y Y Y X, 'D' X X X X Y, 'E' Y, 'F' X.
void BallFrame(char variant);

// The chain: ball i at (10 k, 5 k) with k its distance from the nearer end of the 40, depths
// 2, 4, ... 80 (the last balls the smallest).
void SetUpChain();
// The scatter: ball i at (trunc(80 (sin 10i + 1)) + 20, trunc(50 (sin 10i + 1))), all at
// depth 70.
void SetUpScatter();
// Every ball's column := its path entry + 50 (row := + 30), then the path turns left by one
// entry, so that each ball takes its neighbour's place at the next step.
void BallXStep();
void BallYStep();
// Frames of one variant until a press or 101 frames; a press before frame 100 keeps the
// variant running until the button is released.
void BallPhase(char variant);
