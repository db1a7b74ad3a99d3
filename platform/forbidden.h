// Forced into every unit of the demo and the setup program: they run on the virtual PC only.
// SDL's headers become empty here, so any use of SDL fails to compile, and the host headers
// refuse to be included (they require ORV_HOST_BUILD, which only host/ defines).
#pragma once
#define SDL_h_
#define SDL_main_h_
#undef ORV_HOST_BUILD
