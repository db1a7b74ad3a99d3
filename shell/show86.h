// The program entry of show86: the fixed run order of its stages.
#pragma once

// The whole run of show86 on the virtual PC: banner, defaults, options, TAC.CFG (with /SB or
// /SBPRO), the collapse of the console text, the sound device screen (unless the device was
// fixed), the pages and the ROM font, the music kit and the voice driver, the intro, the title
// sequence, the menu, the goodbye screen. It never returns: the goodbye screen ends the
// process with exit code 0, the help screen and Esc on the device screen end it earlier.
// startZone 0 is the run as DOS started it; 1..15 runs that menu zone at once after the
// start-up (the intro, the title sequence and the welcome text skipped), then the menu.
void RunShow86(int startZone);
