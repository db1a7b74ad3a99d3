// The fun part: a lemming cartoon over a background picture, after a loading phase that
// sweeps the keyboard's lock lights and swells the music.
#pragma once

#include <cstdint>
#include <string_view>

// Top row of the falling lemming. It is 0 at program start and never reset: a later run of
// the part goes on falling from where the last fall stopped.
extern uint16_t FallRow;
extern uint8_t LoadVolume; // music volume during loading, 200 up to 239

void RunFunPart();
void FunPartMain();
void LoadPaletteToDac(std::string_view name); // a .PAL file straight to the DAC
void FunPartLoad();
void FunPartInit();
void FallStep(); // ten frames of the fall, one row a frame

// The cartoon steps A to J, in order.
void FallIn();     // A: FallStep until FallRow reaches LemmingRow - 10
void WalkIn();     // B: lemming 1 walks back to column 0, all seven stand there
void FileIn();     // C: one by one to 176, 168, ..., 128, each stops
void March();      // D: all seven right, left and right again
void Split();      // E: five go right, two go left
void BackOff();    // F: the two back away
void RunOff();     // G: the two run right while the five fidget
void StandStill(); // H: all seven stand
void Slide();      // I: all seven slide 120 columns left
void WalkOut();    // J: all seven walk off at column 1, lemming 7 first
