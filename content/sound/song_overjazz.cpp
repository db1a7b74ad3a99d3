// OVERJAZZ.MOD, under the marble (about 24 s) and the shade lines (about 143 s): F major
// swing at 140 BPM, the long and short rows of every beat played at speeds 8 and 4. A plucked
// upright bass walking (Karplus-Strong with a body resonance), a ride with its bell and the
// hi-hat's foot, brushes; an electric piano comping rootless voicings, each chord quality
// baked into a sample of FM tines with the amplifier's tremolo; a vibraphone with its motor
// and a muted trumpet taking the tunes. The form of a standard: the head in AABA, a trumpet
// chorus, fours traded between the drums and the soloists, and the head out.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Builds the song in three stages. Samples are synthesised and added to the Song, and the ids that
// come back fill the drum kit, the chord table and the lead arguments. The melodies are then
// composed once over their progressions and kept. Last, eight-bar sections are laid end to end:
// the chorus lambda opens a section, takes its first row and writes drums, bass, chords and lead
// from that row, so a section must exist before a part is placed in it. The loop point is set just
// before Build hands over the Module.
Module ComposeOverJazz() {
    Song song("overjazz", MajorKey(65), 6, 140);
    // The two speeds average 6, the speed given to the constructor, so the swing moves the
    // offbeats and leaves the tempo alone: a beat of four rows takes 24 ticks either way, at 140
    // about 24 x 2.5 / 140 = 0.43 s. Another pair should also add up to 12.
    song.Swing(8, 4);
    // One track per part, the four of a classic MOD. A track sounds one sample at a time, so a
    // drum hit cuts off the one before it, and a whole chord fits on kComp only as a single
    // sample.
    enum { kDrums, kBass, kComp, kLead };

    const int kick = song.Add(MakeKick("soft kick", {.startHz = 95,
                                                     .endHz = 50,
                                                     .sweepSeconds = 0.03,
                                                     .hold = 0.01,
                                                     .decay = 0.25,
                                                     .click = 0.1,
                                                     .drive = 1.0,
                                                     .seconds = 0.3,
                                                     .note = 17,
                                                     .seed = 601}),
                              46);
    const int brush = song.Add(MakeSnare("brush", {.toneHz = 200,
                                                   .toneDecay = 0.04,
                                                   .noiseHz = 3200,
                                                   .noiseQ = 0.5,
                                                   .noiseDecay = 0.22,
                                                   .noiseMix = 0.92,
                                                   .snap = 0.1,
                                                   .drive = 1.5,
                                                   .reverb = 0.2,
                                                   .roomSize = 0.5,
                                                   .seconds = 0.32,
                                                   .note = 20,
                                                   .seed = 602}),
                               46);
    const int swish = song.Add(MakeShaker("brush swish", 3800, 0.03, 0.2, 0.28, 20, 603), 38);
    const int ride = song.Add(MakeMetal("ride", {.pitch = 1.7,
                                                 .noiseMix = 0.45,
                                                 .tone = 6000,
                                                 .attack = 0.001,
                                                 .decay = 1.2,
                                                 .bell = 0.35,
                                                 .seconds = 1.0,
                                                 .note = 12,
                                                 .seed = 604}),
                              42);
    const int foot = song.Add(MakeMetal("hat foot", {.noiseMix = 0.5,
                                                     .tone = 5500,
                                                     .attack = 0.002,
                                                     .decay = 0.04,
                                                     .seconds = 0.06,
                                                     .seed = 605}),
                              36);
    const int upright = song.Add(MakePluck("upright bass", {.midi = 41,
                                                            .note = 5,
                                                            .seconds = 1.1,
                                                            .decay = 2.0,
                                                            .brightness = 0.3,
                                                            .pick = 0.12,
                                                            .body = 0.6,
                                                            .bodyHz = 95,
                                                            .drive = 1.6,
                                                            .seed = 606}),
                                 64);
    // Renders one chord as a sample and adds it to the song. The voicing is in semitones above the
    // root, so playing the sample at another pitch moves the whole chord: {4, 7, 11, 14} on F
    // gives A, C, E and G. The tremolo is part of the recording and speeds up with the pitch, 5 Hz
    // becoming 10 Hz an octave higher. Each call adds another sample, so keep the id instead of
    // calling twice for the same chord.
    const auto rhodes = [&](const char* name, std::vector<int> voicing, uint64_t seed) {
        return song.Add(MakeFm(name, {.midi = 60,
                                      .note = 12,
                                      .seconds = 1.3,
                                      .ratio = 1.0,
                                      .indexStart = 1.6,
                                      .indexEnd = 0.3,
                                      .indexDecay = 0.3,
                                      .attack = 0.002,
                                      .decay = 2.2,
                                      .strikeRatio = 14,
                                      .strikeIndex = 1.2,
                                      .strikeDecay = 0.015,
                                      .tremoloHz = 5,
                                      .tremoloDepth = 0.15,
                                      .chord = std::move(voicing),
                                      .seed = seed}),
                        42);
    };
    // Rootless voicings, the bass having the root: 3 5 7 9, b3 5 b7 9, 3 13 b7 9, b3 b5 b7.
    const int major = rhodes("piano major", {4, 7, 11, 14}, 607);
    const int minor = rhodes("piano minor", {3, 7, 10, 14}, 608);
    // Six chord qualities out of four samples. The minor and major voicings already contain their
    // sevenths (10 and 11 semitones), so minor7 and major7 can share them; a plain triad played
    // from this table would sound its seventh as well.
    const ChordSamples comp{.major = major,
                            .minor = minor,
                            .dominant = rhodes("piano dominant", {4, 9, 10, 14}, 609),
                            .minor7 = minor,
                            .major7 = major,
                            .halfDiminished = rhodes("piano half-dim", {3, 6, 10}, 610)};
    // A whole-number ratio keeps the FM sidebands on the harmonic series, so the bar rings in
    // tune, and the index falling from 1.0 to 0.15 takes the brightness away after the strike.
    // MIDI 72 at note 12 puts 60, the lower limit in both melody styles, at note 0.
    const int vibes = song.Add(MakeFm("vibraphone", {.midi = 72,
                                                     .note = 12,
                                                     .seconds = 2.0,
                                                     .ratio = 4.0,
                                                     .indexStart = 1.0,
                                                     .indexEnd = 0.15,
                                                     .indexDecay = 0.2,
                                                     .attack = 0.001,
                                                     .decay = 2.2,
                                                     .strikeNoise = 0.2,
                                                     .tremoloHz = 5.5,
                                                     .tremoloDepth = 0.35,
                                                     .reverb = 0.25,
                                                     .seed = 611}),
                               60);
    // The cutoff rises from 1200 to 1900 Hz, so the note opens up as it speaks, the way brass
    // does. The sample loops after its head, which lets a held note outlast the recording; the
    // vibraphone has a fixed length and rings out.
    const int trumpet = song.Add(MakeAnalog("muted trumpet", {.midi = 70,
                                                              .note = 12,
                                                              .wave = Wave::Pulse,
                                                              .pulseWidth = 0.3,
                                                              .noiseLevel = 0.03,
                                                              .cutoffStart = 1200,
                                                              .cutoffEnd = 1900,
                                                              .cutoffDecay = 0.08,
                                                              .q = 2.5,
                                                              .attack = 0.03,
                                                              .decay = 0.2,
                                                              .sustain = 0.85,
                                                              .headSeconds = 0.15,
                                                              .loopSeconds = 0.6,
                                                              .seed = 612}),
                                 52);

    // The letters of the drum strings below are looked up here, so a new letter in a pattern needs
    // an entry first. g plays the brush sample again with a number of its own, which costs no
    // further sample.
    const DrumKit kit = {{'k', {kick}}, {'s', {brush}},    {'g', {brush, 14}}, {'w', {swish}},
                         {'r', {ride}}, {'R', {ride, 18}}, {'f', {foot}}};
    // One entry a bar, degrees counted from 0: in F the first four are Gm7, C7, Fmaj7 and Dm7. The
    // fours below cut this list at entry 4 and treat that as bar 5, so splitting a bar into two
    // entries here would put them out of step.
    const Progression a = {{1, 4, true}, {4, 4, true}, {0, 4, true}, {5, 4, true},
                           {1, 4, true}, {4, 4, true}, {0, 4, true}, {0, 4, true}};
    // The same as a until the last bar, which goes to C7 instead of resting on F and so pulls back
    // to the Gm7 that opens the next A, also across the loop.
    const Progression aLast = {{1, 4, true}, {4, 4, true}, {0, 4, true}, {5, 4, true},
                               {1, 4, true}, {4, 4, true}, {0, 4, true}, {4, 4, true}};
    const Progression bridge = {{3, 4, true},       {3, 4, true}, {2, 4, true}, {5, 4, true, true},
                                {1, 4, true, true}, {1, 4, true}, {6, 4, true}, {4, 4, true}};
    // Each string spans 32 rows, two bars, so four of them fill an eight-bar section. The string
    // in the third group strikes for the last time on row 16 and holds from there, which leaves
    // the end of the phrase room to breathe.
    const MelodyStyle head{{"x-x-x-x-x---x-x-x-----x-x-x-x---", "x---x-x-x-x-x---x-------x-x-x-x-"},
                           {"x-x-x-x-x-x-x---x-----------x-x-", "--x-x-x-x---x-x-x---x---x-------"},
                           {"x-x-x-x-x---x---x---------------"},
                           60,
                           81};
    // Busier than the head within the same range: the opening strings have 14 strikes each,
    // against 12 and 11 there.
    const MelodyStyle solo{{"x-x-x-x-x-x-x-x-x---x-x-x-x-x---", "--x-x-x-x-x-x---x-x-x-x-x-x-x-x-"},
                           {"x-x-x-x-x-x-x---x-x-x-x-x-----x-", "x-x-x---x-x-x-x-x-x-x-x-x-------"},
                           {"x-x-x-x-x-x-x---x---------------"},
                           60,
                           81};
    const Line headA = song.ComposeMelody(a, 8, head, 61);
    // Composed separately from headA because the last bar of aLast has a different chord under it.
    const Line headA2 = song.ComposeMelody(aLast, 8, head, 64);
    const Line headB = song.ComposeMelody(bridge, 8, head, 62);
    const Line soloA = song.Embellish(song.ComposeMelody(a, 8, solo, 63), a);
    const Line soloB = song.ComposeMelody(bridge, 8, solo, 65);
    const LeadFx vibesFx{0x00, 99, 0.0, 0x10, false, true};
    const LeadFx hornFx{0x44, 3, 0.4, 0x30, true};

    const DrumPart time{{"r...f.r.r...f.r.", "r...f.r.r...f.rk"}, "r...f.r.s.s.sgss", ""};
    const DrumPart brushes{{"w.g.w.g.w.g.w.gk", "w.g.w.g.w.g.w.g."}, "w.g.w.g.s.s.ssss", ""};
    const DrumPart fours{
        {"s.g.s.k.g.s.g.s.", "k.s.s.g.k.s.ssss", "r.s.r.s.k.s.k.s.", "s.s.s.s.ssssk..."}, "", ""};
    // One bar a string with two stabs in each. The first is the Charleston itself, on the beat and
    // on row 6, the "and" of two; the others shift the pair around the bar.
    const std::vector<std::string> charleston = {"x-....x---......", "....x-......x---",
                                                 "x---......x-....", "..x-......x-...."};

    // Appends eight bars, writes the rhythm section and, unless line is null, the lead, and
    // returns the section's first row. The bass takes seed and the lead seed + 1, so the calls
    // count in twos: 1 and 2, then 3 and 4.
    const auto chorus = [&](const Progression& p, const Line* line, int lead, const LeadFx& fx,
                            const DrumPart& drums, uint64_t seed) {
        const int s = song.Section(8);
        song.Drums(kDrums, s, 8, kit, drums);
        song.WalkingBass(kBass, s, 8, p, upright, 38, seed);
        song.Stabs(kComp, s, 8, p, comp, charleston, 50);
        if (line)
            song.Lead(kLead, s, *line, lead, fx, seed + 1);
        return s;
    };

    // The head: A A B A.
    const int loop = chorus(a, &headA, vibes, vibesFx, time, 1);
    chorus(a, &headA, vibes, vibesFx, time, 3);
    chorus(bridge, &headB, vibes, vibesFx, time, 5);
    chorus(aLast, &headA2, vibes, vibesFx, time, 7);
    // The trumpet's chorus over brushes.
    chorus(a, &soloA, trumpet, hornFx, brushes, 9);
    chorus(a, &soloA, trumpet, hornFx, brushes, 11);
    chorus(bridge, &soloB, trumpet, hornFx, brushes, 13);
    // The trumpet closes its chorus with the head's last A, and the ride returns in place of the
    // brushes.
    chorus(aLast, &headA2, trumpet, hornFx, time, 15);
    // Fours: the drums alone, then the vibes, the drums, the trumpet.
    for (int k = 0; k < 2; ++k) {
        const int s = song.Section(8);
        // The first four bars get drums only. Bass and chords start four bars later on entries 4
        // to 7 of the progression, the same chords they would have there in a full chorus: degrees
        // 1 4 0 0 from a, 1 4 0 4 from aLast.
        song.Drums(kDrums, s, 4, kit, fours);
        song.Drums(kDrums, s + 4 * kRowsPerBar, 4, kit, time);
        const Progression& p = k == 0 ? a : aLast;
        song.WalkingBass(kBass, s + 4 * kRowsPerBar, 4, {p.begin() + 4, p.end()}, upright, 38,
                         17 + k);
        song.Stabs(kComp, s + 4 * kRowsPerBar, 4, {p.begin() + 4, p.end()}, comp, charleston, 50);
        // Collects the notes that begin in bar 5 or later and leaves their rows as they are. That
        // is why Lead starts from s: at 16 rows a bar, a note on row 70 belongs at s + 70, and
        // adding the four bars again would push it out of this section. A note begun in bar 4 is
        // dropped even if it would ring on.
        Line answer;
        for (const Note& n : k == 0 ? soloA : headA)
            if (n.row >= 4 * kRowsPerBar)
                answer.push_back(n);
        // The players trade material: the vibraphone answers with the second half of the trumpet's
        // solo, the trumpet with that of the head.
        song.Lead(kLead, s, answer, k == 0 ? vibes : trumpet, k == 0 ? vibesFx : hornFx, 19);
    }
    // The head out.
    chorus(a, &headA, vibes, vibesFx, time, 21);
    chorus(a, &headA, vibes, vibesFx, time, 23);
    chorus(bridge, &headB, vibes, vibesFx, time, 25);
    chorus(aLast, &headA2, vibes, vibesFx, time, 27);
    // There is no introduction, so the loop goes back to the very first section and all 112 bars
    // repeat, about 192 s a round.
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
