// A pilot for the menu: it runs show86 inside this process, answers the sound device screen
// if it is shown, steers the UFO towards the zones it is given, in order, clicks once the
// UFO's hot spot is inside each, and writes down everything it does as a script in the
// headless host's format. Played with --script, that script makes the real program fly the
// same tour; a recording of it shows the whole demo from the start to the goodbye screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tour {

// A zone's rectangle in landscape coordinates.
struct Target {
    int x1, y1, x2, y2;
};

struct Tour {
    int code = -1;      // the program's exit code
    int zones = 0;      // zones clicked
    std::string script; // the script of the run
    std::string page;   // the text page the run ended on
};

// Someone watching the tour as it is flown: told of every frame hand-off (the frame just
// finished can be rendered there) and of every write to the program's console.
struct Watcher {
    std::function<void(uint64_t)> frame;
    std::function<void()> console;
};

// Flies the tour on the content pack in `data` with the DOS command line `dosTail` (seed 1).
// The last target should be the exit sign, or the run ends after 400,000 frames.
Tour Fly(const std::filesystem::path& data, const std::vector<Target>& targets,
         const std::string& dosTail, const Watcher& watcher = {});

} // namespace tour
