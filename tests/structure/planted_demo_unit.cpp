// A demo unit with one planted reach past the virtual PC, chosen by -DPLANT_<NAME>. The
// structure test compiles it with the demo's own options (the forced header included) once
// without a plant, which must compile, and once per plant, which must not.
#include <cstdint>

#include "platform/dos.h"

#if defined(PLANT_HOST_HEADER)
#include "host/run/run_loop.h"
#elif defined(PLANT_HOST_LINK)
#include "platform/host_link.h"
#elif defined(PLANT_MACHINE_STATE)
#include "platform/machine_state.h"
#elif defined(PLANT_SDL)
#include <SDL2/SDL_timer.h>
void Planted() { SDL_Delay(1); }
#elif defined(PLANT_FOPEN)
#include <cstdio>
void Planted() { std::fopen("TAC.CFG", "rb"); }
#elif defined(PLANT_FSTREAM)
#include <fstream>
void Planted() { std::ifstream in("TAC.CFG"); }
#elif defined(PLANT_TIME)
#include <ctime>
void Planted() { std::time(nullptr); }
#elif defined(PLANT_GETENV)
#include <cstdlib>
void Planted() { std::getenv("HOME"); }
#elif defined(PLANT_EXIT)
#include <cstdlib>
void Planted() { std::exit(1); }
#elif defined(PLANT_THREAD)
#include <thread>
void Planted() {
    std::thread([] {}).join();
}
#endif

// What a demo unit may do: ask DOS.
uint16_t Allowed() { return pc::DosOpen("TAC.CFG", pc::OpenMode::Read).error; }
