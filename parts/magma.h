// The magma animation: ten raytraced frames read in turn straight into video memory, rows 92
// to 199 only; a text screen lists the frame files when one is missing.
#pragma once

#include <cstdint>
#include <string_view>

// Reads the .TAC file's palette into TargetPalette and its pixel rows 92..199 to the same
// rows of the segment; the DAC is not touched.
void LoadAnimFrame(std::string_view name, uint16_t segment);
// In mode 13h, in the 8 x 8 text: "Fatal Error !", the ten frame files ANIM1-0.TAC to
// ANIM1-9.TAC it needs, and "Press button to exit..."; until ButtonPressed.
void ShowMissingFiles();
