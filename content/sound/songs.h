// The nine modules of the demo, each composed by its own function with its own instruments and
// its own form, then trimmed to one loudness as its part plays it.
#pragma once

#include <string>
#include <vector>

#include "content/sound/mod_writer.h"

namespace content::sound {

struct NamedModule {
    std::string file;
    Module module;
    std::string part;        // where it plays, for the review
    int mixRate = 0;         // the rate its part mixes it at
    double heardSeconds = 0; // how long its part plays it, its ramp included
    int rampFrames = 0;      // frames of 70 Hz over which the part raises the volume (0: at once)
    int fullVolume = 255;    // the kit volume the part ends its ramp on
};

// The modules of the demo, in a fixed order: how many, and module i composed and trimmed to
// kTargetLoudnessDb. Each is independent of the others, so they may be made at once.
int ModuleCount();
NamedModule ComposeModule(int index);

// The songs, untrimmed.
Module ComposeShortest();
Module ComposeLemming();
Module ComposeDeath();
Module ComposeZacking();
Module ComposeTac2();
Module ComposeCTheme();
Module ComposeOverJazz();
Module ComposeBeuz2();
Module ComposeValtel2();

} // namespace content::sound
