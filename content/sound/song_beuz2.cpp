// BEUZ2.MOD, under the 3D balls dance (a ramp of 3.7 s, then about 12 s): bouncy G mixolydian
// at 128 BPM. The tune starts on the first row, so the balls dance to it whole: a square lead
// sliding between its notes over a rubber bass (a resonant pulse whose pitch drops into each
// note, a "boing"), a wooden marimba bouncing on the chords, claps with a room, a cowbell.
// Tune, second tune with the cowbell, a break of boings and claps, the tune an octave up,
// the second tune again.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Synthesises eight samples, composes two tunes from fixed seeds and lays them out as 36 bars on
// four channels. Add returns the numbers by which the drum kit and the channel calls name their
// samples, so the samples come first. One lambda writes each section, and the order of its calls
// is the order of the music. A tune is played over the progression it was composed on, and the two
// must stay paired. At 128 BPM a bar of 16 rows lasts 1.875 s and a row about 117 ms.
Module ComposeBeuz2() {
    Song song("beuz bounce", MixolydianKey(55), 6, 128);
    enum { kDrums, kBass, kMarimba, kLead };

    // Designated initialisers must keep the order of the struct's declaration; a field left out
    // takes its default. The 0.26 s kick spans over two rows, so in "kk" on rows 7 and 8 the
    // second cuts the first: a module channel plays one sample at a time.
    const int kick = song.Add(MakeKick("kick", {.startHz = 190,
                                                .endHz = 55,
                                                .sweepSeconds = 0.02,
                                                .hold = 0.02,
                                                .decay = 0.22,
                                                .click = 0.5,
                                                .drive = 1.8,
                                                .seconds = 0.26,
                                                .seed = 701}),
                              60);
    // The snare generator makes a clap here because 0.95 of the mix is noise, the tone dies in
    // about 10 ms, and three bursts imitate hands that don't land together.
    const int clap = song.Add(MakeSnare("clap", {.toneHz = 900,
                                                 .toneDecay = 0.01,
                                                 .noiseHz = 1600,
                                                 .noiseQ = 1.0,
                                                 .noiseDecay = 0.12,
                                                 .noiseMix = 0.95,
                                                 .snap = 0.2,
                                                 .bursts = 3,
                                                 .reverb = 0.35,
                                                 .roomSize = 0.5,
                                                 .seconds = 0.36,
                                                 .seed = 702}),
                              54);
    const int hat = song.Add(
        MakeMetal("hat",
                  {.noiseMix = 0.4, .tone = 7000, .decay = 0.04, .seconds = 0.06, .seed = 703}),
        30);
    const int open = song.Add(
        MakeMetal("open hat",
                  {.noiseMix = 0.4, .tone = 6600, .decay = 0.2, .seconds = 0.22, .seed = 704}),
        26);
    // The second partial lies at 560 * 1.48 = 829 Hz, not a whole-number harmonic, hence the
    // metallic clank. Zero bend keeps the pitch still.
    const int cowbell = song.Add(MakePerc("cowbell", {.hz = 560,
                                                      .partial2 = 1.48,
                                                      .partial2Level = 0.9,
                                                      .decay = 0.25,
                                                      .bend = 0,
                                                      .click = 0.3,
                                                      .noiseHz = 2500,
                                                      .seconds = 0.28,
                                                      .seed = 705}),
                                 30);
    // The pitch drop is baked into the sample, so each strike restarts it. Its 35 ms are under a
    // third of a row, so even a one-row note has its boing.
    const int bass = song.Add(MakeAnalog("rubber bass", {.midi = 43,
                                                         .note = 7,
                                                         .wave = Wave::Pulse,
                                                         .pulseWidth = 0.4,
                                                         .cutoffStart = 3200,
                                                         .cutoffEnd = 350,
                                                         .cutoffDecay = 0.12,
                                                         .q = 4.0,
                                                         .attack = 0.002,
                                                         .decay = 0.25,
                                                         .sustain = 0.45,
                                                         .headSeconds = 0.3,
                                                         .loopSeconds = 0.5,
                                                         .drive = 1.2,
                                                         .pitchDrop = 5,
                                                         .pitchDropSeconds = 0.035,
                                                         .seed = 706}),
                              58);
    // The modulation index falls from 1.5 to 0.1, so the note starts with a bright knock and then
    // rings as nearly a plain sine.
    const int marimba = song.Add(MakeFm("marimba", {.midi = 67,
                                                    .note = 14,
                                                    .seconds = 0.6,
                                                    .ratio = 4.0,
                                                    .indexStart = 1.5,
                                                    .indexEnd = 0.1,
                                                    .indexDecay = 0.05,
                                                    .attack = 0.001,
                                                    .decay = 0.6,
                                                    .strikeNoise = 0.3,
                                                    .reverb = 0.2,
                                                    .seed = 707}),
                                 46);
    const int lead = song.Add(MakeAnalog("bouncy square", {.midi = 72,
                                                           .note = 12,
                                                           .wave = Wave::Square,
                                                           .cutoffStart = 5000,
                                                           .cutoffEnd = 3000,
                                                           .cutoffDecay = 0.1,
                                                           .q = 0.8,
                                                           .attack = 0.005,
                                                           .decay = 0.25,
                                                           .sustain = 0.8,
                                                           .headSeconds = 0.15,
                                                           .loopSeconds = 0.5,
                                                           .chorus = 0.3,
                                                           .seed = 708}),
                              42);

    // 'P' is the same clap as 'p' with settings of its own; the patterns use it only for the
    // four-stroke rolls that end the fills.
    const DrumKit kit = {{'k', {kick}},    {'p', {clap}},       {'P', {clap, -1, 3}},
                         {'h', {hat}},     {'H', {hat, 16}},    {'o', {open}},
                         {'b', {cowbell}}, {'B', {cowbell, 18}}};
    // Counted as scale steps from 0, the chords are G, F, C, G. Step 6 of G mixolydian is the
    // lowered seventh, F, which marks the mode.
    const Progression a = {{0}, {6}, {3}, {0}};
    const Progression b = {{5}, {3}, {0}, {4}, {5}, {3}, {6}, {6}};
    // Each rhythm string is 32 rows, or two bars, so four of them fill an eight-bar tune. The
    // string in the third list strikes last on row 16 and holds for a whole bar, as a phrase
    // ending does.
    const MelodyStyle style{
        {"x--x--x-x-x-x---x--x--x-x-------", "x-x--x--x---x-x-x-x--x--x-------"},
        {"x--x--x-x---x---x--x--x---x-x-x-", "x-x-x--x--x-x---x-----x-x-------"},
        {"x--x--x-x---x---x---------------"},
        62,
        81};
    const Line themeA = song.ComposeMelody(a, 8, style, 71);
    const Line themeB = song.ComposeMelody(b, 8, style, 72);
    Line highA = song.Embellish(themeA, a);
    // The octave is added after composing, so the tune keeps its shape and rises above the range
    // it was written in.
    for (Note& n : highA)
        n.midi += 12;
    const LeadFx fx{0x46, 2, 0.7, 0x40, false};

    const DrumPart groove{
        {"k.h.p.hkk.h.p.ho", "k.h.p.hkk.hkp.hh"}, "k.h.p.h.p.p.PPPP", "k.h.p.hkk.h.p.ho"};
    // The cowbell replaces the hat instead of joining it, as both would need the one drum channel.
    const DrumPart cow{
        {"k.b.p.bkk.b.p.bo", "k.bbp.bkk.b.p.bb"}, "k.b.p.b.p.p.PPPP", "k.b.p.bkk.b.p.bo"};
    // The claps on rows 4 and 12 of the first string fall between the boings on rows 0 and 8, so
    // bass and drums answer each other.
    const DrumPart brk{{"....p.......p...", "....p.....p.p.b."}, "....p.....p.PPPP", ""};
    // Strikes on rows 0, 3 and 6 pull against the four-row beat, and the dot on row 8 leaves that
    // beat to the kick.
    const std::vector<std::string> bounce = {"r--o--r-.ro-r-o-", "r--o--r-.ro-R-O-"};
    const std::vector<std::string> boings = {"r-------O-------", "r---O---r---O-o-"};
    const std::vector<std::string> hop = {"0--2--4-2--0-2--", "0--2--4-6--4-2--"};
    // Strikes only on rows 2, 6, 10 and 14, the same rows as the cowbell in the first string of
    // its groove.
    const std::vector<std::string> offbeat = {"--4---5---4---6-", "--4---5---6---5-"};

    // Section has to run first, because its result places the calls for the channels. The line is
    // a pointer so that a section can go without a lead.
    const auto section = [&](int bars, const Progression& p, const DrumPart& d,
                             const std::vector<std::string>& bassLine,
                             const std::vector<std::string>& figure, const Line* line,
                             uint64_t seed) {
        const int s = song.Section(bars);
        song.Drums(kDrums, s, bars, kit, d);
        song.Bass(kBass, s, bars, p, bass, bassLine, 38);
        song.Figure(kMarimba, s, bars, p, marimba, figure, 55);
        if (line)
            song.Lead(kLead, s, *line, lead, fx, seed);
        return s;
    };
    section(8, a, groove, bounce, hop, &themeA, 1);
    section(8, b, cow, bounce, offbeat, &themeB, 2);
    // Half as long as the other sections; nullptr leaves out the Lead call.
    section(4, a, brk, boings, hop, nullptr, 3);
    section(8, a, groove, bounce, hop, &highA, 4);
    section(8, b, cow, bounce, offbeat, &themeB, 5);
    return song.Build();
}

} // namespace content::sound
