// orv_pin_frames SHOW86 DATA TABLE: chooses the pinned frames of the current program and
// writes them, with their hashes, to TABLE (tests/host/pinned_frames.txt).
#include <cstdio>

#include "tools/review/pinned.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orv_pin_frames SHOW86 DATA TABLE\n");
        return 2;
    }
    const std::vector<review::Pin> pins = review::ChoosePins(argv[1], argv[2]);
    for (const review::Pin& p : pins)
        if (p.picture == 0) {
            std::fprintf(stderr, "orv_pin_frames: run %s never showed frame %llu\n", p.run.c_str(),
                         static_cast<unsigned long long>(p.frame));
            return 1;
        }
    if (pins.empty() || !review::WritePins(argv[3], pins)) {
        std::fprintf(stderr, "orv_pin_frames: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%zu frames pinned in %s\n", pins.size(), argv[3]);
    return 0;
}
