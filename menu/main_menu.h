// The main menu: a lemming flies a UFO over a 636-pixel landscape that scrolls behind it; a
// click over a zone starts a part, the exit zone leaves.
//
// The landscape's left half (columns 0..319) is CIRC1.TAC in Screen1, its right half CIRC2.TAC
// in Screen2, the UFO's sprite sheet MAINSPR2.TAC in Screen3. Video memory holds the landscape
// wrapped so that the CRTC start address scrolls it: ScrollStep 4-pixel steps, 0..79.
#pragma once

#include <cstdint>

extern uint16_t UfoX;           // 0..243, screen column of the sprite's left edge
extern uint8_t UfoY;            // 1..173
extern uint16_t ScrollStep;     // 0..79, in steps of 4 pixels
extern uint8_t FlightDirection; // 0 right, 1 left
// Where the sprite was drawn last (column, row, scroll step), for its erasure.
extern uint16_t PrevUfoX;
extern uint8_t PrevUfoY;
extern uint16_t PrevScrollStep;
extern int8_t MotionX, MotionY; // this frame's mouse motion (MotionY > 0: climb)
extern uint8_t MenuRedraw;      // 1: the screen is rebuilt before the next flight
extern uint16_t HotX;           // the point a click aims at: landscape column and row of
extern uint8_t HotY;            // the UFO's beam, 38 right of and 12 below its corner

// Zone 1..15 to run at once when the menu starts, as if clicked (0: none). RunShow86 sets it
// from its start zone (the host's --part); the welcome text and the menu's title are then
// skipped, and it is 0 again once that zone has run.
extern int StartPart;

// The menu until the viewer leaves it: the welcome text and the menu's title, then rounds of
// fade-in, flight until ButtonPressed, fade-out, and the part of the zone under the UFO's beam
// (whose Watched slot is set when it returns). A click on the exit sign, or with a key held,
// leaves after that round; the menu's pages are freed on the way out.
void MainMenu();
// The point lies strictly inside the rectangle: a point on its edge is in no zone.
bool PointInRect(uint16_t x, uint16_t y, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
// One 4-pixel step of the landscape to the right (left): the strip that enters the screen is
// copied from the right (left) half of the landscape and the CRTC start address moves. Nothing
// at step 79 (0).
void ScrollRight();
void ScrollLeft();
// Draws sprite `frame` of the sheet (1, 2, 3: level, climbing, diving, flying right; 5, 6, 7
// the same flying left) at screen column x, row y of the landscape scrolled by `step`; colour
// 255 is transparent.
void DrawUFO(uint16_t x, uint8_t y, int frame, uint16_t step);
// After a WaitRetrace, restores the 78 x 26 landscape under the sprite drawn at (x, y, step)
// from the landscape's halves.
void EraseUFO(uint16_t x, uint8_t y, uint16_t step);
// One move of the UFO: a column on in its direction (0..243), a row up or down with the
// vertical motion (1..173), the old sprite erased (unless the screen was just rebuilt) and the
// new one drawn in the pose of the motion; then a WaitRetrace unless /MODE2.
void MoveAndDrawUFO();
