// orv_tour DATA OUT: writes the script of a short tour for a recording with /SB: the start,
// the welcome text, the menu, the joke from its zone, the exit sign and the goodbye screen.
//   show86 --headless /SB --script OUT --record demo.mp4
#include <cstdio>
#include <fstream>

#include "tools/tour/pilot.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_tour DATA OUT\n");
        return 2;
    }
    const tour::Tour t = tour::Fly(argv[1], {{131, 116, 206, 161}, {570, 0, 633, 27}}, "/SB");
    if (t.code != 0 || t.zones != 2) {
        std::fprintf(stderr, "orv_tour: the tour did not reach the exit sign\n");
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "# A tour for show86 --headless /SB --script: the start, the welcome text, the menu,\n"
           "# the joke, the exit sign and the goodbye screen (written by orv_tour).\n"
        << t.script;
    return out ? 0 : 1;
}
