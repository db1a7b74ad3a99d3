// TAC.CFG: three 16-bit little-endian words, IRQ, port, DMA (255: a plain Sound Blaster).
#pragma once

// Reads the three words of TAC.CFG into SbIrq, SbPort and SbDma and prints "IRQ : n", the
// port ("Port: 220h" for 210h..260h, no line for another) and, unless 255, "DMA : n". A file
// shorter than six bytes is run-time error 100.
void ReadSoundConfig();
