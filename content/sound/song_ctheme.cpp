// C-THEME.MOD, under the fire plasma (a ramp of 3.7 s, then about 20 s): moody C minor at
// 100 BPM. Wide string chords (four detuned saws on each note, a slow filter sweep and a hall
// baked into their loop) and the cello-like lead start together on the first row, over a deep bass
// and half-time drums whose snare carries its own long room. Then the theme with driving hats, a
// second theme on an FM electric piano, a break of pad and piano alone that a reversed cymbal pulls
// back into the theme an octave up, and the second theme on the lead.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Synthesises the samples, composes two themes from fixed seeds and writes 44 bars, about 106 s at
// 100 BPM, on four channels. Each section first reserves its bars, then hands the returned start
// to the calls that fill its channels. Theme A and its variants go over progression a, theme B
// over b, the ones they were composed on. A bar of 16 rows lasts 2.4 s and a row 0.15 s, and the
// reversed cymbal's length depends on this. LoopTo needs the first section's start, and Build
// comes last.
Module ComposeCTheme() {
    Song song("c-theme", MinorKey(60), 6, 100);
    enum { kDrums, kBass, kPad, kLead };

    const int kick = song.Add(MakeKick("deep kick", {.startHz = 150,
                                                     .endHz = 42,
                                                     .sweepSeconds = 0.04,
                                                     .hold = 0.03,
                                                     .decay = 0.5,
                                                     .click = 0.35,
                                                     .drive = 1.6,
                                                     .seconds = 0.5,
                                                     .seed = 501}),
                              60);
    // In the half-time groove's first string the snare on row 8 has eight rows, 1.2 s, before the
    // next bar's kick, so its 1.1 s room rings out. In the driving groove a hat follows two rows
    // later and cuts the tail after 0.3 s, since both share a channel.
    const int snare = song.Add(MakeSnare("hall snare", {.toneHz = 170,
                                                        .toneDecay = 0.14,
                                                        .noiseHz = 2600,
                                                        .noiseQ = 0.6,
                                                        .noiseDecay = 0.3,
                                                        .noiseMix = 0.6,
                                                        .snap = 0.5,
                                                        .reverb = 0.7,
                                                        .roomSize = 0.88,
                                                        .seconds = 1.1,
                                                        .note = 19,
                                                        .seed = 502}),
                               58);
    const int hat = song.Add(
        MakeMetal("soft hat",
                  {.noiseMix = 0.6, .tone = 6500, .decay = 0.06, .seconds = 0.08, .seed = 503}),
        22);
    const int tom = song.Add(MakePerc("low tom", {.hz = 105,
                                                  .decay = 0.55,
                                                  .bend = 5,
                                                  .bendSeconds = 0.06,
                                                  .click = 0.4,
                                                  .noise = 0.15,
                                                  .noiseHz = 1200,
                                                  .seconds = 0.6,
                                                  .note = 17,
                                                  .seed = 504}),
                             48);
    // The patterns cut its two seconds short: the snare after 1.2 s in the half-time groove, the
    // first hat after 0.3 s in the driving one.
    const int crash = song.Add(MakeMetal("crash", {.pitch = 1.1,
                                                   .noiseMix = 0.65,
                                                   .tone = 4500,
                                                   .attack = 0.003,
                                                   .decay = 2.2,
                                                   .seconds = 2.0,
                                                   .note = 10,
                                                   .seed = 505}),
                               30);
    // Shares the crash's pitch, noise mix and tone, but runs backwards. The length must equal one
    // bar, 4 beats * 0.6 s = 2.4 s: started on a bar's first row, it peaks where the next bar
    // begins. A new tempo needs a new length; at 120 BPM it would be 2.0 s.
    const int swell = song.Add(MakeMetal("reverse cymbal", {.pitch = 1.1,
                                                            .noiseMix = 0.65,
                                                            .tone = 4500,
                                                            .decay = 1.7,
                                                            .seconds = 2.4,
                                                            .note = 10,
                                                            .reverse = true,
                                                            .seed = 506}),
                               34);
    const int bass = song.Add(MakeAnalog("deep bass", {.midi = 36,
                                                       .note = 7,
                                                       .wave = Wave::Saw,
                                                       .voices = 2,
                                                       .detuneCents = 6,
                                                       .subLevel = 0.6,
                                                       .cutoffStart = 1300,
                                                       .cutoffEnd = 320,
                                                       .cutoffDecay = 0.25,
                                                       .q = 0.9,
                                                       .attack = 0.01,
                                                       .decay = 0.6,
                                                       .sustain = 0.8,
                                                       .headSeconds = 0.4,
                                                       .loopSeconds = 1.0,
                                                       .seed = 507}),
                              38);
    // The strings hold open chords (root, fifth, octave and the third above it), each chord
    // baked into a loop of its own.
    const auto strings = [&](const char* name, int third, uint64_t seed) {
        // A channel plays one sample at a time, so the chord is baked in and a single note sounds
        // all of it: for C minor, MIDI 48, 55, 60 and 63. Transposing also changes the speed of
        // the loop and its filter sweep; a fifth higher, 1.4 s becomes about 0.93 s.
        return song.Add(MakePad(name, {.midi = 48,
                                       .note = 4,
                                       .wave = Wave::Saw,
                                       .voices = 4,
                                       .spreadCents = 12,
                                       .loopSeconds = 1.4,
                                       .cutoff = 1300,
                                       .sweepOctaves = 0.7,
                                       .sweeps = 1,
                                       .q = 1.1,
                                       .attack = 0.15,
                                       .reverb = 0.5,
                                       .roomSize = 0.85,
                                       .chord = {0, 7, 12, 12 + third},
                                       .seed = seed}),
                        56);
    };
    // Transposing a sample keeps its intervals, so major and minor each need their own; the top
    // note lies 16 or 15 semitones above the root.
    const ChordSamples pad{.major = strings("strings major", 4, 508),
                           .minor = strings("strings minor", 3, 511)};
    // Unlike the bass, whose filter closes, this one opens from 900 to 2400 while the 70 ms attack
    // fades the note in, which gives a bowed swell instead of a pluck.
    const int lead = song.Add(MakeAnalog("cello lead", {.midi = 72,
                                                        .note = 12,
                                                        .wave = Wave::Saw,
                                                        .voices = 2,
                                                        .detuneCents = 6,
                                                        .cutoffStart = 900,
                                                        .cutoffEnd = 2400,
                                                        .cutoffDecay = 0.18,
                                                        .q = 1.3,
                                                        .attack = 0.07,
                                                        .decay = 0.3,
                                                        .sustain = 0.85,
                                                        .headSeconds = 0.3,
                                                        .loopSeconds = 0.8,
                                                        .drive = 1.3,
                                                        .chorus = 0.45,
                                                        .seed = 509}),
                              64);
    // A short strike at 14 times the note's frequency adds the metallic tine and dies in about 20
    // ms. The tremolo is part of the sample, so it follows the pitch: 4.5 Hz at MIDI 70 becomes 9
    // Hz an octave higher.
    const int piano = song.Add(MakeFm("electric piano", {.midi = 70,
                                                         .note = 12,
                                                         .seconds = 1.9,
                                                         .ratio = 1.0,
                                                         .indexStart = 2.2,
                                                         .indexEnd = 0.35,
                                                         .indexDecay = 0.35,
                                                         .attack = 0.002,
                                                         .decay = 2.4,
                                                         .strikeRatio = 14,
                                                         .strikeIndex = 1.6,
                                                         .strikeDecay = 0.02,
                                                         .tremoloHz = 4.5,
                                                         .tremoloDepth = 0.12,
                                                         .reverb = 0.35,
                                                         .seed = 510}),
                               60);

    const DrumKit kit = {{'k', {kick}}, {'s', {snare}}, {'h', {hat}},  {'H', {hat, 12}},
                         {'t', {tom}},  {'c', {crash}}, {'w', {swell}}};
    // Counted as scale steps from 0 in C minor, the roots are C, A flat, E flat and B flat.
    const Progression a = {{0}, {5}, {2}, {6}};
    // Nine entries cover eight bars: the second number is a length in beats, so the two chords
    // with 2 share one bar.
    const Progression b = {
        {3}, {0}, {5}, {4, 4, false, true}, {3}, {0}, {3, 2}, {4, 2, false, true}, {0}};
    // The last strike of the third list's string holds for 16 rows, 2.4 s. That is far past the
    // lead's 0.3 s head, so long notes live on the sample's loop.
    const MelodyStyle style{
        {"x-------x---x---x-----------x---", "x-----x-x-------x---x---x-------"},
        {"x-------x---x---x---------------", "x---x---x---x---x-------x-------"},
        {"x---x---x-------x---------------"},
        63,
        81};
    const Line themeA = song.ComposeMelody(a, 8, style, 51);
    const Line themeB = song.ComposeMelody(b, 8, style, 52);
    const Line busyA = song.Embellish(themeA, a);
    // A copy, because A' still plays busyA at its written pitch.
    Line highA = busyA;
    for (Note& n : highA)
        n.midi += 12;
    const LeadFx fx{0x35, 3, 0.4, 0x28, true};
    const LeadFx pianoFx{0x00, 99, 0.0, 0x10, false, true};

    // After the alternating bars come the fill that closes a section, here with toms, and the bar
    // that opens it, here with the crash.
    const DrumPart half{
        {"k.......s.......", "k.......s.....k."}, "k.......s...t.tt", "c.......s......."};
    const DrumPart drive{
        {"k.h.h.h.s.h.h.hh", "k.h.h.hks.h.h.h."}, "k.h.s.h.t.t.tttt", "c.h.h.h.s.h.h.h."};
    // The cymbal starts on row 0 of the closing bar. No other drum may follow it in that bar, or
    // the shared channel would cut the swell before its peak.
    const DrumPart swellIn{{"................"}, "w...............", ""};
    const std::vector<std::string> low = {"r-------r---r-o-", "r-------r---f-r-"};
    const std::vector<std::string> held = {"r---------------"};
    // The second string has no strike of its own, so the pad's loop has to carry the sound across
    // it.
    const std::vector<std::string> chordsHeld = {"x---------------", "----------------"};

    // A: the theme at once, pad and lead from the first row.
    const int loop = song.Section(8);
    song.Drums(kDrums, loop, 8, kit, half);
    song.Bass(kBass, loop, 8, a, bass, low, 36);
    song.Stabs(kPad, loop, 8, a, pad, chordsHeld, 48);
    song.Lead(kLead, loop, themeA, lead, fx, 1);
    // A': the theme busier, the hats driving.
    int s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, a, bass, low, 36);
    song.Stabs(kPad, s, 8, a, pad, chordsHeld, 48);
    song.Lead(kLead, s, busyA, lead, fx, 2);
    // B: the second theme on the electric piano.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, half);
    song.Bass(kBass, s, 8, b, bass, low, 36);
    song.Stabs(kPad, s, 8, b, pad, chordsHeld, 48);
    song.Lead(kLead, s, themeB, piano, pianoFx, 3);
    // Break: pad and piano alone, the reversed cymbal swelling into the next bar.
    s = song.Section(4);
    song.Drums(kDrums, s, 4, kit, swellIn);
    // The bass stays in under the pad and piano, with one long note to the bar.
    song.Bass(kBass, s, 4, a, bass, held, 36);
    song.Stabs(kPad, s, 4, a, pad, chordsHeld, 48);
    {
        Line half4;
        // Rows count from the start of the line. With 16 rows to a bar the limit is 4 * 16 - 8 =
        // 56, so notes starting on rows 0 to 55 stay. The last half bar gets no new piano note,
        // which leaves room for the cymbal's rise, and the theme's second half, too long for this
        // four-bar section, is dropped.
        for (const Note& n : themeA)
            if (n.row < 4 * kRowsPerBar - 8)
                half4.push_back(n);
        song.Lead(kLead, s, half4, piano, pianoFx, 4);
    }
    // A'': the theme an octave up over the driving drums.
    s = song.Section(8);
    // The crash on this section's first row lands just as the swell ends, 2.4 s after it began.
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, a, bass, low, 36);
    song.Stabs(kPad, s, 8, a, pad, chordsHeld, 48);
    song.Lead(kLead, s, highA, lead, fx, 5);
    // B': the second theme on the lead.
    s = song.Section(8);
    song.Drums(kDrums, s, 8, kit, drive);
    song.Bass(kBass, s, 8, b, bass, low, 36);
    song.Stabs(kPad, s, 8, b, pad, chordsHeld, 48);
    // The notes are those of B; the sample, the effects and the seed differ.
    song.Lead(kLead, s, themeB, lead, fx, 6);
    // loop still holds the start of the first section, while s was overwritten by each later one,
    // so after B' the music returns to the theme's first row.
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
