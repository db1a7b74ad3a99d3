// orv_tour DATA OUT [web]: writes the script of a short tour for a recording with /SB: the
// start, the welcome text, the menu, the joke from its zone, the exit sign and the goodbye
// screen.
//   show86 --headless /SB --script OUT --record demo.mp4
// With `web`, the browser test's tour (tools/web/check-page.mjs): the same with three parts,
// the joke, the logo with colour bars and the magma animation, before the exit sign.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tools/tour/pilot.h"

int main(int argc, char** argv) {
    const bool web = argc == 4 && std::string_view(argv[3]) == "web";
    if (argc != 3 && !web) {
        std::fprintf(stderr, "usage: orv_tour DATA OUT [web]\n");
        return 2;
    }
    const tour::Target joke{131, 116, 206, 161}, logoBars{264, 47, 289, 83},
        magma{161, 10, 187, 50}, exit{570, 0, 633, 27};
    const std::vector<tour::Target> targets =
        web ? std::vector<tour::Target>{joke, logoBars, magma, exit}
            : std::vector<tour::Target>{joke, exit};
    const tour::Tour t = tour::Fly(argv[1], targets, "/SB");
    if (t.code != 0 || t.zones != static_cast<int>(targets.size())) {
        std::fprintf(stderr, "orv_tour: the tour did not reach the exit sign\n");
        return 1;
    }
    std::ofstream out(argv[2]);
    out << (web ? "# The browser test's tour for show86 /SB --script: the start, the welcome "
                  "text,\n"
                  "# the menu, the joke, the logo with colour bars, magma, the exit sign and the\n"
                  "# goodbye screen (written by orv_tour).\n"
                : "# A tour for show86 --headless /SB --script: the start, the welcome text, the "
                  "menu,\n# the joke, the exit sign and the goodbye screen (written by "
                  "orv_tour).\n")
        << t.script;
    return out ? 0 : 1;
}
