// The goodbye screen: the makers' logo flashes by in the raster gradient of the intro, then a
// framed goodbye text and the count of watched parts stay on the text screen.
#pragma once

// The makers' logo slides into view and straight out again, lit by the raster gradient; then,
// after a fresh mode set, the framed goodbye text slides in and the count of watched parts
// (the Watched slots set) is written below it, the cursor left on the row after the text and
// shown. Ends the process with exit code 0; it never returns.
[[noreturn]] void ShowExitScreen();

// Both 25-row text pages (4000 cells) become spaces with attribute 0Fh (white on black).
void FillTextScreen();
