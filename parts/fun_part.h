// The fun part: a lemming cartoon over a background picture, after a loading phase that
// sweeps the keyboard's lock lights and swells the music.
#pragma once

#include <cstdint>
#include <string_view>

// Top row of the falling lemming. It is 0 at program start and never reset: a later run of
// the part goes on falling from where the last fall stopped.
extern uint16_t FallRow;
extern uint8_t LoadVolume; // music volume during loading, 200 up to 239

// The part after its title: LEMMINGS.PAL straight to the DAC, TAC2.MOD, the loading, then the
// cartoon steps A to I in order, stopping at the first press between two steps, and J when no
// press came; a press during the loading skips the cartoon. It ends with FadeOutWithMusic.
void FunPartMain();
// The .PAL file straight to the DAC, three bytes an entry; TargetPalette is not touched.
void LoadPaletteToDac(std::string_view name);
// The loading: the background LEMBACK2.TAC into Screen2 and faded in on the screen, then the
// 39 sprite files into the bank in Screen1, each followed by a flash of a lock light (the
// last by three flashes of all three) and one step up of the music volume from 200.
void FunPartLoad();
// The cast at the start: lemming 1 at column 224, the others at 0, all on row 172.
void FunPartInit();
// Ten frames of lemming 1's fall, one row a frame (FallRow goes on from where it was).
void FallStep();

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
