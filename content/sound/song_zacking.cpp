// ZACKING.MOD, under the plasma bars (about 14 s, at full volume from the first row): driving
// D minor at 135 BPM. The theme comes at once, with the whole band, so that the part hears it
// whole: eight bars of lead over plucked sixteenth arpeggios, a pumping saw bass and a tight
// kit. Then the theme busier, a chorus on the subdominant with a brass lead, a break where the
// arpeggio plays alone through its echo, and the theme an octave up before it loops.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// A row of 6 ticks at 135 BPM lasts 6 * 2.5 / 135 = 0.111 s, a bar 1.78 s and a section of eight
// bars 14.2 s. The plasma bars hear 14.3 s, so in the demo the first section is nearly all that
// sounds; the six sections together run 85 s. A change of tempo or of the first section's length
// therefore changes what the part hears.
Module ComposeZacking() {
    Song song("zacking", MinorKey(62), 6, 135);
    enum { kDrums, kBass, kArp, kLead };

    // The sweep from 210 to 52 Hz is given 0.025 s, well under a quarter of a row, so the ear
    // takes it as a knock and not as a falling tone.
    const int kick = song.Add(MakeKick("kick", {.startHz = 210,
                                                .endHz = 52,
                                                .sweepSeconds = 0.025,
                                                .hold = 0.03,
                                                .decay = 0.3,
                                                .click = 0.7,
                                                .drive = 2.2,
                                                .seconds = 0.32,
                                                .seed = 301}),
                              60);
    const int snare = song.Add(MakeSnare("snare", {.toneHz = 190,
                                                   .toneDecay = 0.1,
                                                   .noiseHz = 3500,
                                                   .noiseQ = 0.8,
                                                   .noiseDecay = 0.2,
                                                   .noiseMix = 0.65,
                                                   .snap = 0.6,
                                                   .reverb = 0.25,
                                                   .roomSize = 0.45,
                                                   .seconds = 0.34,
                                                   .seed = 302}),
                               54);
    // At 0.07 s the closed hat ends inside its own row of 0.111 s, while the open hat's 0.34 s
    // spans about three rows. On the shared drum channel the next hit cuts the open hat short, as
    // a closing hat would.
    const int hat = song.Add(
        MakeMetal("closed hat",
                  {.noiseMix = 0.45, .tone = 7200, .decay = 0.05, .seconds = 0.07, .seed = 303}),
        30);
    const int open = song.Add(
        MakeMetal("open hat",
                  {.noiseMix = 0.45, .tone = 6800, .decay = 0.3, .seconds = 0.34, .seed = 304}),
        28);
    const int crash = song.Add(MakeMetal("crash", {.pitch = 1.3,
                                                   .noiseMix = 0.6,
                                                   .tone = 4800,
                                                   .attack = 0.002,
                                                   .decay = 1.5,
                                                   .seconds = 1.4,
                                                   .note = 12,
                                                   .seed = 305}),
                               36);
    // The cutoff drops from 2600 to 420 with a decay of 0.16 s, so each note opens bright and
    // closes quickly. That gives the bass its pulse even when the notes follow each other without
    // a rest.
    const int bass = song.Add(MakeAnalog("saw bass", {.midi = 43,
                                                      .note = 7,
                                                      .wave = Wave::Saw,
                                                      .voices = 2,
                                                      .detuneCents = 9,
                                                      .subLevel = 0.5,
                                                      .cutoffStart = 2600,
                                                      .cutoffEnd = 420,
                                                      .cutoffDecay = 0.16,
                                                      .q = 1.5,
                                                      .attack = 0.002,
                                                      .decay = 0.3,
                                                      .sustain = 0.6,
                                                      .headSeconds = 0.3,
                                                      .loopSeconds = 0.8,
                                                      .drive = 1.4,
                                                      .seed = 306}),
                              42);
    const int arp = song.Add(MakePluck("pluck arp", {.midi = 69,
                                                     .note = 16,
                                                     .seconds = 0.5,
                                                     .decay = 0.45,
                                                     .brightness = 0.75,
                                                     .pick = 0.22,
                                                     .reverb = 0.25,
                                                     .seed = 307}),
                             46);
    // Three saws 11 cents apart beat slowly against each other, which widens the tone. The sustain
    // of 0.8 and the loop let a long note at the end of a phrase hold.
    const int lead = song.Add(MakeAnalog("saw lead", {.midi = 72,
                                                      .note = 12,
                                                      .wave = Wave::Saw,
                                                      .voices = 3,
                                                      .detuneCents = 11,
                                                      .cutoffStart = 5000,
                                                      .cutoffEnd = 2600,
                                                      .cutoffDecay = 0.2,
                                                      .q = 1.1,
                                                      .attack = 0.006,
                                                      .decay = 0.4,
                                                      .sustain = 0.8,
                                                      .headSeconds = 0.25,
                                                      .loopSeconds = 0.7,
                                                      .drive = 1.6,
                                                      .chorus = 0.5,
                                                      .seed = 308}),
                              64);
    // This is the one analog voice here whose cutoff rises, from 600 to 2200: the tone starts dull
    // and opens, as a blown brass note does. With the slower attack of 0.03 s it stands apart from
    // the saw lead.
    const int brass = song.Add(MakeAnalog("brass lead", {.midi = 67,
                                                         .note = 10,
                                                         .wave = Wave::Pulse,
                                                         .pulseWidth = 0.35,
                                                         .voices = 2,
                                                         .detuneCents = 7,
                                                         .cutoffStart = 600,
                                                         .cutoffEnd = 2200,
                                                         .cutoffDecay = 0.12,
                                                         .q = 0.9,
                                                         .attack = 0.03,
                                                         .decay = 0.3,
                                                         .sustain = 0.85,
                                                         .headSeconds = 0.2,
                                                         .loopSeconds = 0.6,
                                                         .seed = 309}),
                               56);
    // The echo is part of the sample, so it costs no extra channel. Its 0.333 s is three rows at
    // this tempo, 3 * 0.111, and has to be worked out again if the tempo changes. It is exact at
    // the pitch the sample was made at, since playing a sample higher or lower also shortens or
    // stretches its delay. There is no loop, so the repeats die away with the sample.
    const int echoArp = song.Add(MakeAnalog("echo arp", {.midi = 69,
                                                         .note = 16,
                                                         .wave = Wave::Square,
                                                         .cutoffStart = 3500,
                                                         .cutoffEnd = 900,
                                                         .cutoffDecay = 0.08,
                                                         .q = 2.0,
                                                         .attack = 0.001,
                                                         .decay = 0.22,
                                                         .headSeconds = 0.24,
                                                         .loopSeconds = 0,
                                                         .echo = 0.5,
                                                         .echoSeconds = 0.333,
                                                         .seed = 310}),
                                 40);

    // Several letters share a sample and vary how it is struck: 'H' gives the hat 16 in place of
    // 30, and 'r' plays the snare with a third value of 3. The patterns can thus vary a hit
    // without another sample.
    const DrumKit kit = {{'k', {kick}},  {'s', {snare}},       {'g', {snare, 18}},
                         {'h', {hat}},   {'H', {hat, 16}},     {'o', {open}},
                         {'c', {crash}}, {'r', {snare, -1, 3}}};
    // Chord degrees count from 0, so 0 is D minor and the 3 that opens b is the subdominant, G
    // minor. Starting away from the home chord sets the chorus apart from the theme.
    const Progression a = {{0}, {5}, {2}, {6}};
    const Progression b = {{3}, {0}, {4, 4, false, true}, {0}, {5}, {6}, {3}, {4, 4, false, true}};
    // Each string covers two bars of 16 rows. The third list's rhythm has its last onset on row
    // 16, which leaves the whole second bar to one held note or to silence.
    const MelodyStyle style{
        {"x-x-x-x-x---x---x-x-x-x-x-------", "x---x-x-x---x-x-x---x-x-x-------"},
        {"x-x-x---x-x-x---x-x-x-x-x-------", "x---x---x-x-x-x-x-------x-x-x-x-"},
        {"x-x-x-x-x---x---x---------------"},
        62,
        81};
    // Each theme is tied to its progression: sections that play themeA or a version of it pass a
    // to the bass and the arpeggio, and those with themeB pass b. Swapping one without the other
    // would set the tune against the wrong chords.
    const Line themeA = song.ComposeMelody(a, 8, style, 31);
    const Line themeB = song.ComposeMelody(b, 8, style, 32);
    const Line busyA = song.Embellish(themeA, a);
    // The copy is taken from the embellished line, so the high section repeats the busier version.
    // Raising a copy leaves busyA at its own pitch for the second section; a note at 74 there
    // comes back at 86.
    Line highA = busyA;
    for (Note& n : highA)
        n.midi += 12;
    const LeadFx fx{0x45, 2, 0.5, 0x20, true};
    const LeadFx brassFx{0x34, 3, 0.6, 0x18, true};

    // Each string is one bar, a letter to a row. The last one is the first pattern with the
    // opening kick replaced by the crash.
    const DrumPart groove{
        {"k.h.s.hkk.h.s.h.", "k.h.s.hkk.hks.ho"}, "k.s.s.s.sksks.ss", "c.h.s.hkk.h.s.h."};
    const DrumPart drive{
        {"k.hok.h.k.hos.hk", "k.ho.shkk.hos.hh"}, "k.s.s.s.rrrrssss", "c.ho.shkk.hos.hk"};
    // The two repeating bars hold hats alone; the snare comes in through the 'r' hits of the other
    // string, and the kick stays out until the next section.
    const DrumPart breakHats{{"h.h.h.h.h.h.h.H.", "h.h.h.h.h.h.hhHh"}, "h.h.h.h.r.r.rrrr", ""};
    const std::vector<std::string> pump = {"r-o-r-o-r-o-r-o-", "r-o-r-o-r-o-rOro"};
    // The notes run in threes against a beat of four rows: five groups of "rro" fill 15 rows and a
    // single r completes the 16. The accent so shifts through the bar and falls back into line at
    // the next one.
    const std::vector<std::string> driving = {"rrorrorrorrorror", "rrorrorrorrorOro"};
    // A digit on each row gives sixteen notes a bar. The first string repeats a group of four on
    // each beat, while upDown climbs and comes down again, which sounds busier at the same speed.
    const std::vector<std::string> sixteenths = {"0124012401240124", "0124042102140421"};
    const std::vector<std::string> upDown = {"0124742101247421"};
    // With a note every four rows, 0.444 s apart, there is room for the echo to sound between
    // them.
    const std::vector<std::string> echoes = {"0---2---4---2---", "1---4---2---0---"};

    // A: the theme with the whole band from the first row.
    const int loop = song.Section(8);
    song.Drums(kDrums, loop, 8, kit, groove);
    song.Bass(kBass, loop, 8, a, bass, pump, 38);
    song.Figure(kArp, loop, 8, a, arp, sixteenths, 53);
    song.Lead(kLead, loop, themeA, lead, fx, 1);
    // A': busier, the drums driving.
    int s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, a, bass, driving, 38);
    song.Figure(kArp, s, 8, a, arp, upDown, 53);
    // The seed passed to Lead differs in each section, 1 to 5.
    song.Lead(kLead, s, busyA, lead, fx, 2);
    // B: the chorus, brass on the tune.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, groove);
    song.Bass(kBass, s, 8, b, bass, pump, 38);
    song.Figure(kArp, s, 8, b, arp, sixteenths, 53);
    song.Lead(kLead, s, themeB, brass, brassFx, 3);
    // Break: hats, the bass alone on roots, the arpeggio through its echo.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, breakHats);
    // Two strikes a bar leave space for the echo. The second pattern adds notes on rows 12 and 14,
    // which push towards the drums' return.
    song.Bass(kBass, s, 8, a, bass, {"r-------r-------", "r-------r---o-r-"}, 38);
    // No Lead call follows, so the tune rests and the arpeggio is the foreground, entered at 62
    // where the other sections use 53.
    song.Figure(kArp, s, 8, a, echoArp, echoes, 62);
    // A'': the theme an octave up, the drums driving.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, a, bass, driving, 38);
    song.Figure(kArp, s, 8, a, arp, sixteenths, 53);
    song.Lead(kLead, s, highA, lead, fx, 4);
    // B': the chorus again, the saw lead on it.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, b, bass, driving, 38);
    song.Figure(kArp, s, 8, b, arp, upDown, 53);
    // The chorus tune returns as first composed, neither embellished nor raised; the change comes
    // from the saw lead and from the drums, bass and arpeggio of the second section.
    song.Lead(kLead, s, themeB, lead, fx, 5);
    // There is no introduction to skip, so the loop goes back to the first section and repeats all
    // 48 bars.
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
