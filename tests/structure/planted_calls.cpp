// A unit that reaches past the virtual PC in every way the symbol check refuses, with its
// names declared by hand, as a unit that escaped the forced header would have them. It is
// built into a library of its own that nothing links; the structure test runs the symbol
// check on that library and expects every one of these calls to be named.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

extern "C" void SDL_Delay(uint32_t ms);

namespace host {
void PlantedHostCall();
}

namespace pc {
struct Machine;
extern Machine gMachine;
void MixAudio(int16_t* out, size_t frames);
} // namespace pc

void* PlantedMachineAddress() { return &pc::gMachine; }

int PlantedCalls() {
    SDL_Delay(1);
    host::PlantedHostCall();
    pc::MixAudio(nullptr, 0);
    std::FILE* file = std::fopen("TAC.CFG", "rb");
    std::ifstream stream("TAC.CFG");
    const auto now = std::time(nullptr);
    const char* home = std::getenv("HOME");
    std::thread([] {}).join();
    if (file == nullptr && !stream && home == nullptr)
        std::exit(static_cast<int>(now & 1));
    return 0;
}
