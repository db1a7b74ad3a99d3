// TAC.CFG: three 16-bit little-endian words, IRQ, port, DMA (255: a plain Sound Blaster).
#pragma once

void ReadSoundConfig(); // reads TAC.CFG into the settings and prints them
