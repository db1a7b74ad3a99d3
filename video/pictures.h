// Picture (.TAC, also .TIT) and palette (.PAL) files, and the target palette every load writes.
//
// .TAC: one byte n, n header bytes (skipped), 768 palette bytes (256 x red, green, blue, 6-bit),
// then 64000 pixels, 200 rows of 320, top row first. .PAL: 768 palette bytes. Bytes after the
// data are ignored. A missing or short file ends the program with the run-time I/O error.
#pragma once

#include <cstdint>
#include <string_view>

// The palette the last load read, which the fades move the DAC towards: entry i at bytes 3i,
// 3i+1, 3i+2, 6-bit components.
extern uint8_t TargetPalette[768];

// Reads the picture file: its palette into TargetPalette, its 64000 pixels to segment:0. The
// DAC is not touched.
void LoadPicture(std::string_view name, uint16_t segment);
// Reads the .PAL file into TargetPalette; the DAC is not touched.
void LoadPalette(std::string_view name);
// All 256 DAC entries := TargetPalette, no wait.
void ApplyTargetPalette();
// TargetPalette entry `index` := (red, green, blue); the DAC is not touched.
void SetTargetEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
