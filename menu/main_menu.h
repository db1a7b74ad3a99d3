// The main menu: a lemming flies a UFO over a 636-pixel landscape that scrolls behind it; a
// click over a zone starts a part, the exit zone leaves.
#pragma once

#include <cstdint>

extern uint16_t UfoX;           // 0..243, screen column of the sprite's left edge
extern uint8_t UfoY;            // 1..173
extern uint16_t ScrollStep;     // 0..79, in steps of 4 pixels
extern uint8_t FlightDirection; // 0 right, 1 left
extern uint16_t PrevUfoX;
extern uint8_t PrevUfoY;
extern uint16_t PrevScrollStep;
extern int8_t MotionX, MotionY;
extern uint8_t MenuRedraw;
extern uint16_t HotX;
extern uint8_t HotY;

// Zone 1..15 to run at once when the menu starts, as if clicked (0: none). RunShow86 sets it
// from its start zone (the host's --part); the welcome text and the menu's title are then
// skipped, and it is 0 again once that zone has run.
extern int StartPart;

void MainMenu();
bool PointInRect(uint16_t x, uint16_t y, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void ScrollRight();
void ScrollLeft();
void DrawUFO(uint16_t x, uint8_t y, int frame, uint16_t step);
void EraseUFO(uint16_t x, uint8_t y, uint16_t step);
void MoveAndDrawUFO();
