// The setup program: asks for the Sound Blaster's model, IRQ, port and DMA channel and writes
// them to TAC.CFG in the current directory, for SHOW86 to read.
#pragma once

#include <cstdint>
#include <string>

// The answers. Card 0 is the Sound Blaster, 1 the Sound Blaster Pro; Dma stays 255 for the
// Sound Blaster. Each field holds a valid value only once its question has been answered.
struct SetupAnswers {
    uint16_t Irq = 0;
    uint16_t Port = 0;
    uint16_t Dma = 255;
    uint16_t Card = 0;
};
extern SetupAnswers SetupState;

// The whole program: intro box, the questions, TAC.CFG, the summary. Esc at the intro ends it
// with exit code 0 and no file; a file that cannot be written is a run-time error.
void RunSetup();

// The screen frame after a mode set: row 1 the credit and title on light grey, rows 2 to 23
// light blue on light grey, row 24 full blocks, row 25 blank light grey on black.
void ShowSetupHeader();
// Whole-screen window; the characters of rows top to bottom - 1 become medium shades, their
// colours unchanged; the cursor left at column 1 of row top, colours light grey on black.
void ShadeRows(uint8_t top, uint8_t bottom);
// A double frame from (left, top) to (right + 1, bottom) in the colours given, then the
// window columns left + 1 to right, rows top + 1 to bottom - 1, cleared in those colours.
void DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t foreground,
             uint8_t background);
// One line typed with echo and Backspace editing, ended by Enter; at most 255 characters.
std::string AskLine();
