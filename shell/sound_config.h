// TAC.CFG: three 16-bit little-endian words, IRQ, port, DMA (255: a plain Sound Blaster).
#pragma once

#include <string_view>

bool FileExists(std::string_view name); // can be opened for reading and writing, and closed
void ReadSoundConfig();                 // reads TAC.CFG into the settings and prints them
