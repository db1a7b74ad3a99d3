// DEATH.MOD, under tekno (a ramp of 3.7 s, then about 50 s): hard A minor techno at 140 BPM.
// The acid line is the track: four samples of one resonant saw, each with the filter further
// open, taken in turn so that the line opens bar by bar as a hand on the cutoff knob would,
// with accents as louder notes and slides as portamento. A driven kick with a beater click,
// claps with a baked room, hats; chord stabs with a dub echo baked in, a breakdown on a dark
// pad with a kick roll, and a drop with a hoover riff.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

namespace {

// The acid line's knob: the sample each bar of a section uses, cycled.
void Sweep(Song& song, int channel, int start, int bars, const std::vector<int>& samples,
           const std::string& accents, int accentVolume) {
    // Works on notes already in the channel, so it has to run after Song::Bass has laid the line
    // down. Rows are counted from the section's start, which makes r / kRowsPerBar the bar and r %
    // kRowsPerBar the step within it. The list of samples must not be empty, since its size is a
    // divisor below, and accents needs a character for every row of a bar.
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        Cell& cell = song.At(start + r, channel);
        // A row that starts no note is left alone, so an accent falling there has no effect. With
        // accentsA over the first bar of lineA, the accents at rows 0, 10 and 14 meet a letter,
        // while those at rows 4 and 7 fall on dots.
        if (cell.note < 0)
            continue;
        // The list wraps: two samples over eight bars alternate bar by bar, eight samples give
        // each bar its own. The sample changes but the note does not, which stays in tune because
        // the acid samples are all made with the same midi and note values.
        cell.sample = samples[static_cast<size_t>(r / kRowsPerBar) % samples.size()];
        // A cell has room for one effect. A note that already carries one, such as a portamento,
        // keeps it and goes without its accent; overwriting it would lose the slide.
        if (accents[static_cast<size_t>(r % kRowsPerBar)] == 'A' && cell.EffectFree()) {
            cell.effect = kFxVolume;
            cell.param = accentVolume;
        }
    }
}

} // namespace

// Samples come first, then the patterns written as text, then the sections in playing order, each
// filled channel by channel. At 6 ticks a row and 140 BPM a row lasts 15 / 140 = 0.107 s and a bar
// 1.71 s. The sections add up to 4 + 5 * 8 = 44 bars, about 75 s.
Module ComposeDeath() {
    Song song("death by techno", MinorKey(57), 6, 140);
    // A channel sounds one note at a time, so parts that share one have to take turns. The crash
    // stands in the kick's channel, the claps sit among the hats, and kTop carries the stabs, the
    // pad or the hoover, one of them per section.
    enum { kKick, kPerc, kAcid, kTop };

    // At 0.34 s the kick is over before the next beat, which comes four rows or 0.43 s later. In
    // the rolls the strikes follow a row apart or closer, so each new one cuts off the last.
    const int kick = song.Add(MakeKick("hard kick", {.startHz = 260,
                                                     .endHz = 48,
                                                     .sweepSeconds = 0.022,
                                                     .hold = 0.04,
                                                     .decay = 0.32,
                                                     .click = 0.9,
                                                     .drive = 3.2,
                                                     .seconds = 0.34,
                                                     .seed = 201}),
                              56);
    const int clap = song.Add(MakeSnare("clap", {.toneHz = 900,
                                                 .toneDecay = 0.01,
                                                 .noiseHz = 1400,
                                                 .noiseQ = 1.1,
                                                 .noiseDecay = 0.16,
                                                 .noiseMix = 0.97,
                                                 .snap = 0.2,
                                                 .bursts = 4,
                                                 .drive = 2.0,
                                                 .reverb = 0.45,
                                                 .roomSize = 0.6,
                                                 .seconds = 0.45,
                                                 .seed = 202}),
                              60);
    const int hat = song.Add(MakeMetal("hat", {.pitch = 1.2,
                                               .noiseMix = 0.35,
                                               .tone = 7600,
                                               .decay = 0.06,
                                               .seconds = 0.08,
                                               .seed = 203}),
                             42);
    // Rings for 0.24 s, a little over two rows, where the closed hat ends within one. In
    // "Hho.pho." the clap two rows after the open hat therefore takes over just as it dies away.
    const int open = song.Add(MakeMetal("open hat", {.pitch = 1.2,
                                                     .noiseMix = 0.35,
                                                     .tone = 7000,
                                                     .decay = 0.22,
                                                     .seconds = 0.24,
                                                     .seed = 204}),
                              40);
    const int crash = song.Add(MakeMetal("crash", {.pitch = 1.4,
                                                   .noiseMix = 0.7,
                                                   .tone = 5000,
                                                   .attack = 0.002,
                                                   .decay = 1.6,
                                                   .seconds = 1.5,
                                                   .note = 12,
                                                   .seed = 205}),
                               32);
    // Ordered from closed to fully open. The lists passed to Sweep pick by index, so a row added
    // to or moved in the table below changes the filter's path in every section.
    std::vector<int> acid;
    const struct {
        const char* name;
        double from, to, q, drive;
    } knob[] = {{"acid closed", 700, 260, 5, 1.2},
                {"acid half", 1500, 380, 7, 1.5},
                {"acid open", 2800, 520, 9, 1.8},
                {"acid scream", 4200, 800, 12, 2.4}};
    // Only the cutoff, resonance and drive differ. Pitch, envelope, lengths, seed and volume are
    // shared, so that swapping samples between bars sounds like one voice with its filter moved
    // and not like a change of instrument.
    for (const auto& k : knob)
        acid.push_back(song.Add(MakeAnalog(k.name, {.midi = 45,
                                                    .note = 12,
                                                    .wave = Wave::Saw,
                                                    .cutoffStart = k.from,
                                                    .cutoffEnd = k.to,
                                                    .cutoffDecay = 0.14,
                                                    .q = k.q,
                                                    .attack = 0.002,
                                                    .decay = 0.18,
                                                    .sustain = 0.55,
                                                    .headSeconds = 0.18,
                                                    .loopSeconds = 0.3,
                                                    .drive = k.drive,
                                                    .seed = 206}),
                                52));
    // The stabs: one sawtooth chord, minor and major.
    AnalogRecipe stab{.midi = 57,
                      .note = 14,
                      .wave = Wave::Saw,
                      .voices = 2,
                      .detuneCents = 12,
                      .cutoffStart = 3600,
                      .cutoffEnd = 700,
                      .cutoffDecay = 0.12,
                      .q = 1.6,
                      .attack = 0.002,
                      .decay = 0.2,
                      .headSeconds = 0.22,
                      .loopSeconds = 0,
                      .echo = 0.45,
                      .echoSeconds = 0.32,
                      .reverb = 0.3,
                      .chord = {0, 3, 7, 10},
                      .seed = 207};
    // The recipe is used twice, so the minor sample has to be made before the chord and seed are
    // changed. The chord lists semitones above the root and is baked in whole, which lets one
    // channel play it. The echo of 0.32 s is three rows at this tempo (3 * 0.107); at another
    // tempo it would drift off the grid.
    const int stabMinor = song.Add(MakeAnalog("minor stab", stab), 48);
    stab.chord = {0, 4, 7};
    stab.seed = 208;
    const int stabMajor = song.Add(MakeAnalog("major stab", stab), 48);
    const int hoover = song.Add(MakeAnalog("hoover", {.midi = 64,
                                                      .note = 12,
                                                      .wave = Wave::Pulse,
                                                      .pulseWidth = 0.3,
                                                      .voices = 3,
                                                      .detuneCents = 28,
                                                      .cutoffStart = 4000,
                                                      .cutoffEnd = 2400,
                                                      .cutoffDecay = 0.2,
                                                      .q = 0.8,
                                                      .attack = 0.01,
                                                      .decay = 0.3,
                                                      .sustain = 0.8,
                                                      .headSeconds = 0.25,
                                                      .loopSeconds = 0.6,
                                                      .pitchDrop = -7,
                                                      .pitchDropSeconds = 0.05,
                                                      .chorus = 0.6,
                                                      .seed = 209}),
                                50);
    const int pad = song.Add(MakePad("dark pad", {.midi = 57,
                                                  .note = 12,
                                                  .wave = Wave::Saw,
                                                  .voices = 4,
                                                  .spreadCents = 16,
                                                  .loopSeconds = 1.2,
                                                  .cutoff = 700,
                                                  .sweepOctaves = 1.4,
                                                  .sweeps = 1,
                                                  .q = 2.0,
                                                  .attack = 0.6,
                                                  .reverb = 0.6,
                                                  .roomSize = 0.9,
                                                  .seed = 210}),
                             52);

    // The second value is a volume, with -1 leaving the sample's own, and the third strikes the
    // note again every so many ticks. At 6 ticks a row, a 3 gives two strikes, so "PPPP" is eight
    // claps in one beat.
    const DrumKit kit = {{'k', {kick}},    {'K', {kick, 40}},    {'R', {kick, -1, 3}},
                         {'p', {clap}},    {'P', {clap, -1, 3}}, {'h', {hat}},
                         {'H', {hat, 18}}, {'o', {open}},        {'c', {crash}}};
    // Chords are scale degrees counted from 0, each with a length in beats that is one bar when
    // left out. This one is two bars of A minor, then one each of F and G: four bars, so an
    // eight-bar section goes round twice.
    const Progression prog = {{0, 8}, {5}, {6}};
    // A minor, D minor, F and E, a bar each. The last flag makes the E chord major, where the key
    // by itself would give E minor.
    const Progression dark = {{0}, {3}, {5}, {4, 4, false, true}};
    // Each rhythm has 32 steps, two bars. The one in the third list ends on a note that enters at
    // row 16 and holds for the whole second bar, which gives the riff a place to rest. The two
    // numbers bound the melody's range.
    const MelodyStyle riff{{"x-x.x-x.x...x-x-x-x.x-x.x...x---"},
                           {"x.x.x.x.x-x-x---x.x.x.x.x-------"},
                           {"x-x.x-x.x...x-x-x---------------"},
                           57,
                           72};
    // Composed over dark, so the section that plays it needs its bass on dark as well; over prog
    // the riff and the acid line would follow different chords.
    const Line hook = song.ComposeMelody(dark, 8, riff, 21);
    const LeadFx hooverFx{0x26, 2, 0.6, 0x30, true};

    // In the last string the crash takes the place of the first kick, as both are in one channel,
    // and the kick on row 4 then cuts it short.
    const DrumPart four{{"k...k...k...k..."}, "", "c...k...k...k..."};
    const DrumPart fourFill{{"k...k...k...k..."}, "k...k...k...kkkk", "c...k...k...k..."};
    const DrumPart hats{{"..h...h...h...h.", "..h...h...h.h.hh"}, "", ""};
    const DrumPart claps{{"..h.p.h...h.p.h.", "..h.p.h...h.p.hh"}, "..h.p.h.p.p.PPPP", ""};
    const DrumPart openClaps{{"Hho.pho.Hho.pho.", "Hho.pho.Hho.phoh"}, "Hho.pho.p.p.PPPP", ""};
    // One string for each bar of the breakdown. The strikes per bar go 0, 0, 2, 4, 4, 8, 16 and,
    // with 'R' sounding twice a row, 32, so the roll tightens right up to the drop.
    const DrumPart breakKick{{"................", "................", "k.......k.......",
                              "k...k...k...k...", "k...k...k...k...", "k.k.k.k.k.k.k.k.",
                              "kkkkkkkkkkkkkkkk", "RRRRRRRRRRRRRRRR"},
                             "",
                             ""};
    const DrumPart breakPerc{
        {"................", "..h...h...h...h.", "..h.p.h...h.p.h.", "..h.p.h...h.p.h."},
        "p.p.p.p.PPPPPPPP",
        ""};
    const std::vector<std::string> lineA = {"r.rO.rr.r.rO.rfo", "r.rO.rr.r.Sr.ofr"};
    // Denser than lineA: 14 of the 16 steps are struck in each bar against 11, which lifts the
    // last two sections without a change of tempo.
    const std::vector<std::string> lineB = {"rroRr.orr.oRrfro", "r.rrOr.orrSrofOr"};
    const std::vector<std::string> slow = {"r-..r-..O-..r-..", "r-..f-..o-..R-.."};
    const std::string accentsA = "A...A..A..A...A.";
    const std::string accentsB = "A..A...A.A..A..A";
    // The first bar strikes on rows 2, 6, 10 and 14, halfway between the kicks on 0, 4, 8 and 12.
    // The baked echo answers three rows after each stab, so the one on row 2 is heard again on row
    // 5.
    const std::vector<std::string> offbeat = {"--x---x---x---x-", "--x--x----x--x-x"};
    const std::vector<std::string> swells = {"x---------------", "----------------"};

    // Intro: the kick, hats and the closed acid line from the first row.
    int s = song.Section(4);
    song.Drums(kKick, s, 4, kit, four);
    song.Drums(kPerc, s, 4, kit, hats);
    // The sample given here is provisional: Sweep sets the one for each bar straight after, here
    // and in the sections below.
    song.Bass(kAcid, s, 4, prog, acid[0], lineA, 33);
    Sweep(song, kAcid, s, 4, {acid[0]}, accentsA, 60);
    // Build: claps, the knob turning bar by bar.
    const int loop = song.Section(8);
    song.Drums(kKick, loop, 8, kit, fourFill);
    song.Drums(kPerc, loop, 8, kit, claps);
    song.Bass(kAcid, loop, 8, prog, acid[0], lineA, 33);
    // Two bars each of closed, half and open, then one bar of scream, and back to open for the
    // last, so the peak comes just before the section ends.
    Sweep(song, kAcid, loop, 8,
          {acid[0], acid[0], acid[1], acid[1], acid[2], acid[2], acid[3], acid[2]}, accentsA, 60);
    // Main: stabs with their echo, open hats.
    s = song.Section(8);
    song.Drums(kKick, s, 8, kit, fourFill);
    song.Drums(kPerc, s, 8, kit, openClaps);
    song.Bass(kAcid, s, 8, prog, acid[0], lineA, 33);
    Sweep(song, kAcid, s, 8, {acid[2], acid[3]}, accentsA, 62);
    song.Stabs(kTop, s, 8, prog, {.major = stabMajor, .minor = stabMinor}, offbeat, 57);
    // Breakdown: no kick at first, the dark pad, the acid slowing; the kick returns and rolls.
    s = song.Section(8);
    song.Drums(kKick, s, 8, kit, breakKick);
    song.Drums(kPerc, s, 8, kit, breakPerc);
    song.Bass(kAcid, s, 8, dark, acid[0], slow, 33);
    // The filter keeps opening while the drums are thin and stays at scream for the last four
    // bars, under the kick roll. A single accent on each downbeat suits the slow line, which
    // strikes four notes a bar.
    Sweep(song, kAcid, s, 8,
          {acid[1], acid[1], acid[2], acid[2], acid[3], acid[3], acid[3], acid[3]},
          "A...............", 58);
    song.Pad(kTop, s, 8, dark, pad, 57, 69, 20);
    // Drop: everything, the hoover on the riff.
    s = song.Section(8);
    // Starts 28 bars in, at 48 s. Changing the length of an earlier section moves this point.
    song.Drums(kKick, s, 8, kit, fourFill);
    song.Drums(kPerc, s, 8, kit, openClaps);
    song.Bass(kAcid, s, 8, dark, acid[0], lineB, 33);
    Sweep(song, kAcid, s, 8, {acid[3], acid[2]}, accentsB, 62);
    song.Lead(kTop, s, hook, hoover, hooverFx, 1);
    // Main again, the second line, stabs.
    s = song.Section(8);
    song.Drums(kKick, s, 8, kit, fourFill);
    song.Drums(kPerc, s, 8, kit, openClaps);
    song.Bass(kAcid, s, 8, prog, acid[0], lineB, 33);
    // Four samples over eight bars, so the filter opens and falls back twice: half, open, scream,
    // open.
    Sweep(song, kAcid, s, 8, {acid[1], acid[2], acid[3], acid[2]}, accentsB, 62);
    song.Stabs(kTop, s, 8, prog, {.major = stabMajor, .minor = stabMinor}, offbeat, 57);
    // Returns to the build, 64 rows in, so the four-bar intro is heard once and the remaining 40
    // bars, about 69 s, repeat.
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
