// The goodbye screen: the makers' logo flashes by in the raster gradient of the intro, then a
// framed goodbye text and the count of watched parts stay on the text screen.
#pragma once

// Ends the process with exit code 0; it never returns.
[[noreturn]] void ShowExitScreen();

// Both 25-row text pages become spaces with attribute 0Fh.
void FillTextScreen();
