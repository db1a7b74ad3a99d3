#include "content/sound/songs.h"

#include <iterator>

#include "content/sound/render.h"

namespace content::sound {

namespace {

struct Plan {
    const char* file;
    Module (*compose)();
    const char* part;
    int mixRate;
    double heardSeconds; // what the part plays of it, its volume ramp included
    int rampFrames;      // 256: the music ramp of 3.7 s; 64: a fade-in with the picture
    int fullVolume;
};

// How long each part lets its module play, without a click, and how it brings it in.
const Plan kPlans[] = {
    {"SHORTEST.MOD", ComposeShortest, "the announcements", kJingleMixRate, 8.0, 0, 255},
    {"LEMMING.MOD", ComposeLemming, "the bobs", kPartMixRate, 456.0, 256, 255},
    {"DEATH.MOD", ComposeDeath, "tekno", kPartMixRate, 54.0, 256, 255},
    {"ZACKING.MOD", ComposeZacking, "plasma bars", kPartMixRate, 14.3, 0, 255},
    {"TAC2.MOD", ComposeTac2, "fun part", kPartMixRate, 45.0, 0, 239},
    {"C-THEME.MOD", ComposeCTheme, "fire plasma", kPartMixRate, 23.7, 256, 255},
    {"OVERJAZZ.MOD", ComposeOverJazz, "marble (and shade lines, 143 s)", kPartMixRate, 24.0, 64,
     252},
    {"BEUZ2.MOD", ComposeBeuz2, "3D balls", kPartMixRate, 15.7, 256, 255},
    {"VALTEL2.MOD", ComposeValtel2, "credits", kPartMixRate, 522.0, 256, 255},
};

} // namespace

int ModuleCount() { return static_cast<int>(std::size(kPlans)); }

NamedModule ComposeModule(int index) {
    const Plan& p = kPlans[index];
    NamedModule m;
    m.file = p.file;
    m.part = p.part;
    m.mixRate = p.mixRate;
    m.heardSeconds = p.heardSeconds;
    m.rampFrames = p.rampFrames;
    m.fullVolume = p.fullVolume;
    m.module = TrimLoudness(p.compose(), p.mixRate, p.heardSeconds, kTargetLoudnessDb);
    return m;
}

} // namespace content::sound
