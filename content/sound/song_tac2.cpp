// TAC2.MOD, under the lemming cartoon (about 45 s): a playful C major oom-pah at 132 BPM.
// The tuba on the beats and a toy piano's chords on the afterbeats (each chord baked into a
// sample of FM tines), a xylophone and a buzzing kazoo taking turns on the tune, and a small
// circus kit: a bass drum with its cymbal struck together (one sample, as a one-man band
// plays them), a snare, a wood block and a tom. Vamp, tune on the xylophone, the kazoo's
// answer, the trio, a break for slide-whistle glides, and the tune traded bar by bar.
#include <algorithm>

#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Synthesises a small band, composes two eight-bar tunes over two progressions and lays out seven
// sections from them. The section lambda opens a section and writes the drums, tuba and chords,
// plus a lead when it is given a line; the break and the traded chorus pass none and fill the lead
// track themselves from the row it returns. Variety comes from reuse: the same tune is heard an
// octave up, embellished, and split between two players. At 132 BPM a bar lasts about 1.8 s, so
// the 48 bars take some 87 s.
Module ComposeTac2() {
    Song song("tac cartoon", MajorKey(60), 6, 132);
    // One track per part, each sounding one sample at a time. A drum and a cymbal struck together
    // therefore have to be a single sample, or the second would cut off the first.
    enum { kDrums, kBass, kChords, kLead };

    // The bass drum and its cymbal, mixed into one sample.
    Instrument oomCymbal = MakeKick("drum and cymbal", {.startHz = 120,
                                                        .endHz = 60,
                                                        .sweepSeconds = 0.025,
                                                        .hold = 0.015,
                                                        .decay = 0.3,
                                                        .click = 0.25,
                                                        .drive = 1.8,
                                                        .seconds = 0.45,
                                                        .note = 19,
                                                        .seed = 401});
    {
        // Rendered with the same note and length as the drum, so that the two recordings line up
        // when mixed value by value. It is only an ingredient and is never added to the song.
        const Instrument cymbal = MakeMetal("", {.pitch = 1.0,
                                                 .noiseMix = 0.5,
                                                 .tone = 5000,
                                                 .attack = 0.001,
                                                 .decay = 0.4,
                                                 .seconds = 0.45,
                                                 .note = 19,
                                                 .seed = 402});
        // A reference, so the mixing below changes the drum's own data in place.
        Sample& s = oomCymbal.sample;
        // Mixes seven tenths of the drum with four tenths of the cymbal, as far as the shorter of
        // the two reaches. The sum is formed in int and can pass the range of int8_t: two peaks of
        // 127 give 88 + 50 = 138, which the clamp holds at 127. Without it the cast would wrap to
        // -118 and be heard as a click.
        for (size_t i = 0; i < s.data.size() && i < cymbal.sample.data.size(); ++i)
            s.data[i] = static_cast<int8_t>(
                std::clamp(s.data[i] * 7 / 10 + cymbal.sample.data[i] * 4 / 10, -127, 127));
    }
    // The instrument is moved into the song, so the mixing has to be finished before this line and
    // oomCymbal is not to be read after it.
    const int drum = song.Add(std::move(oomCymbal), 64);
    const int snare = song.Add(MakeSnare("snare", {.toneHz = 240,
                                                   .toneDecay = 0.05,
                                                   .noiseHz = 4200,
                                                   .noiseQ = 0.8,
                                                   .noiseDecay = 0.12,
                                                   .noiseMix = 0.6,
                                                   .snap = 0.6,
                                                   .drive = 1.6,
                                                   .reverb = 0.15,
                                                   .seconds = 0.22,
                                                   .seed = 403}),
                               58);
    const int block = song.Add(MakePerc("wood block", {.hz = 1250,
                                                       .partial2 = 2.7,
                                                       .partial2Level = 0.3,
                                                       .decay = 0.08,
                                                       .bend = 0.5,
                                                       .bendSeconds = 0.01,
                                                       .click = 0.5,
                                                       .noiseHz = 3000,
                                                       .seconds = 0.1,
                                                       .seed = 404}),
                               46);
    const int tom = song.Add(MakePerc("tom", {.hz = 150,
                                              .decay = 0.35,
                                              .bend = 4,
                                              .bendSeconds = 0.05,
                                              .click = 0.35,
                                              .noise = 0.1,
                                              .seconds = 0.4,
                                              .note = 19,
                                              .seed = 405}),
                             46);
    // The filter opens from 300 to 900 Hz at the start of the note, which gives the soft "oomph"
    // of a low brass attack.
    const int tuba = song.Add(MakeAnalog("tuba", {.midi = 31,
                                                  .note = 5,
                                                  .wave = Wave::Saw,
                                                  .cutoffStart = 300,
                                                  .cutoffEnd = 900,
                                                  .cutoffDecay = 0.05,
                                                  .q = 1.1,
                                                  .attack = 0.015,
                                                  .decay = 0.25,
                                                  .sustain = 0.7,
                                                  .headSeconds = 0.2,
                                                  .loopSeconds = 0.6,
                                                  .drive = 2.4,
                                                  .seed = 406}),
                              60);
    // Renders a chord as one sample, its notes given in semitones above the root. The root is
    // included here, so the chord stands on its own over the tuba: {0, 4, 7, 10} on G gives G, B,
    // D and F.
    const auto toy = [&](const char* name, std::vector<int> chord, uint64_t seed) {
        return song.Add(MakeFm(name, {.midi = 67,
                                      .note = 14,
                                      .seconds = 1.0,
                                      .ratio = 7.0,
                                      .indexStart = 1.4,
                                      .indexEnd = 0.1,
                                      .indexDecay = 0.08,
                                      .attack = 0.001,
                                      .decay = 1.1,
                                      .strikeNoise = 0.15,
                                      .drive = 2.0,
                                      .chord = std::move(chord),
                                      .seed = seed}),
                        50);
    };
    // Three qualities cover both progressions: in C, degrees 0 and 3 are major triads, degree 1 is
    // minor, and degree 4 comes with its seventh.
    const ChordSamples chords{.major = toy("toy piano major", {0, 4, 7, 12}, 407),
                              .minor = toy("toy piano minor", {0, 3, 7, 12}, 408),
                              .dominant = toy("toy piano seventh", {0, 4, 7, 10}, 409)};
    // A ratio just off 4 puts the FM sidebands slightly out of tune with the note, which makes it
    // sound like wood. The index drops from 2.2 to 0.2 very quickly, so that edge stays in the
    // strike. MIDI 74 at note 14 puts 60 at note 0, which leaves the raised tune well inside three
    // octaves.
    const int xylo = song.Add(MakeFm("xylophone", {.midi = 74,
                                                   .note = 14,
                                                   .seconds = 0.8,
                                                   .ratio = 3.93,
                                                   .indexStart = 2.2,
                                                   .indexEnd = 0.2,
                                                   .indexDecay = 0.04,
                                                   .attack = 0.0005,
                                                   .decay = 0.8,
                                                   .strikeNoise = 0.4,
                                                   .drive = 1.8,
                                                   .reverb = 0.15,
                                                   .seed = 410}),
                              64);
    // A pulse only 0.12 wide is thin and rich in harmonics, and the resonance of 3.0 pinches it
    // into a nasal buzz. MIDI 69 at note 14 puts 55 at note 0, below the lowest glide of the
    // break, 60.
    const int kazoo = song.Add(MakeAnalog("kazoo", {.midi = 69,
                                                    .note = 14,
                                                    .wave = Wave::Pulse,
                                                    .pulseWidth = 0.12,
                                                    .noiseLevel = 0.06,
                                                    .cutoffStart = 1500,
                                                    .cutoffEnd = 1300,
                                                    .cutoffDecay = 0.05,
                                                    .q = 3.0,
                                                    .attack = 0.02,
                                                    .decay = 0.1,
                                                    .sustain = 0.9,
                                                    .headSeconds = 0.1,
                                                    .loopSeconds = 0.5,
                                                    .drive = 2.5,
                                                    .seed = 411}),
                               62);

    // Looks up the letters of the drum strings. s, g and r share the snare sample and differ only
    // in the numbers beside it, so the variants need no samples of their own.
    const DrumKit kit = {{'k', {drum}},         {'s', {snare}}, {'g', {snare, 14}},
                         {'r', {snare, -1, 3}}, {'b', {block}}, {'B', {block, 24}},
                         {'t', {tom}}};
    // One chord a bar, degrees counted from 0: C, G7, G7, C, C, F, G7, C. The four-bar sections
    // use the first half, which already begins and ends on C.
    const Progression a = {{0}, {4, 4, true}, {4, 4, true}, {0}, {0}, {3}, {4, 4, true}, {0}};
    // The trio starts on F and ends on G7, which leads back to the C that opens a, both into the
    // break and at the loop.
    const Progression b = {{3}, {0}, {4, 4, true}, {0}, {3}, {0}, {1}, {4, 4, true}};
    const MelodyStyle bouncy{
        {"x-x-x-x-x-.-x-.-x-x-x-x-x-------", "x.x.x---x.x.x---x.x.x.x.x---x---"},
        {"x---x---x-x-x-x-x-------x---x---", "x.x.x.x.x---x---x.x.x.x.x-------"},
        {"x-x-x-x-x---x---x-------x-------"},
        60,
        79};
    const Line tune = song.ComposeMelody(a, 8, bouncy, 41);
    const Line trio = song.ComposeMelody(b, 8, bouncy, 42);
    // The kazoo's version of the tune, decorated over the same chords so that it still fits the
    // accompaniment.
    const Line busy = song.Embellish(tune, a);
    // The xylophone sounds an octave above the written tune, as the real one does.
    const auto up = [](Line line) {
        // The line was taken by value, so only the copy is raised. The written tune must stay as
        // it is, because it is split between the players later on. The style's 60 to 79 becomes 72
        // to 91.
        for (Note& n : line)
            n.midi += 12;
        return line;
    };
    const Line xyloTune = up(tune), xyloTrio = up(trio);
    const LeadFx xyloFx{0x00, 99, 0.0, 0x10, false, true};
    const LeadFx kazooFx{0x58, 1, 0.7, 0x18, false};

    const DrumPart vamp{{"k...b...k...b...", "k...b...k...b.bb"}, "t.t.t.t.ttt.s.s.", ""};
    const DrumPart oomPah{
        {"k...s...k...s...", "k...s...k.b.s.b."}, "k.t.t.t.s.s.rrrr", "k...s...k...s..."};
    const DrumPart busyDrums{
        {"k.b.s.b.k.b.s.bb", "k.b.s.b.k.bks.b."}, "k.t.t.t.rrrrrrrr", "k.b.s.b.k.b.s.b."};
    const DrumPart breakDrums{{"b.b.b.b.b.b.b.b.", "t.......t.t.t..."}, "t.t.t.t.rrrrrrrr", ""};
    const std::vector<std::string> oom = {"r-..f-..r-..f-..", "r-..f-..r-t-f-a-"};
    // The strikes fall on rows 4 and 12, the second and fourth beats, and are held for four rows,
    // with an extra one on row 8 in the second string. vampPah keeps those places but holds for
    // only two rows, which makes the vamp drier.
    const std::vector<std::string> pah = {"....x---....x---", "....x---x---x---"};
    const std::vector<std::string> vampPah = {"....x-......x-..", "....x-......x-x-"};

    // Appends a section and returns its first row. The tuba pattern is the same throughout, while
    // drums, chord rhythm and lead vary. With a null line, lead, fx and seed are not used, so the
    // values passed for them then have no effect.
    const auto section = [&](int bars, const Progression& p, const DrumPart& d,
                             const std::vector<std::string>& chordRhythm, const Line* line,
                             int lead, const LeadFx& fx, uint64_t seed) {
        const int s = song.Section(bars);
        song.Drums(kDrums, s, bars, kit, d);
        song.Bass(kBass, s, bars, p, tuba, oom, 31);
        song.Stabs(kChords, s, bars, p, chords, chordRhythm, 55);
        if (line)
            song.Lead(kLead, s, *line, lead, fx, seed);
        return s;
    };

    section(4, a, vamp, vampPah, nullptr, 0, xyloFx, 1);
    // The row kept here is the loop target. It lies after the vamp, so those four bars are heard
    // once, as an introduction.
    const int loop = section(8, a, oomPah, pah, &xyloTune, xylo, xyloFx, 2);
    section(8, a, oomPah, pah, &busy, kazoo, kazooFx, 3);
    section(8, b, busyDrums, pah, &xyloTrio, xylo, xyloFx, 4);
    // The break: slide-whistle glides on the kazoo, the drums alone under them.
    {
        // The chord rhythm is a bar of rests, which silences the toy piano without a special case
        // in the lambda.
        const int s = section(4, a, breakDrums, {"................"}, nullptr, 0, xyloFx, 5);
        // Pairs of row, counted from the start of the break, and MIDI pitch. The glides come every
        // eight rows, two a bar, and eight of them fill the 64 rows of the four bars.
        const int glides[][2] = {{0, 67},  {8, 79},  {16, 72}, {24, 84},
                                 {32, 60}, {40, 76}, {48, 79}, {56, 84}};
        for (const auto& [row, midi] : glides) {
            song.PutNote(s + row, kLead, midi, kazoo);
            song.PutFx(s + row, kLead, kFxPorta, 0x30);
            // The seven rows up to the next glide repeat the effect with parameter 0, which relies
            // on it to carry on at the 0x30 set on the note's row. The last glide starts on row 56
            // and ends on 63, the section's final row; a longer run would write into the next
            // section.
            for (int k = 1; k < 8; ++k)
                song.PutFx(s + row + k, kLead, kFxPorta, 0);
        }
    }
    // The tune traded bar by bar between the xylophone and the kazoo.
    {
        // No line is passed, so the lead track stays free for the two players below.
        const int s = section(8, a, busyDrums, pah, nullptr, 0, xyloFx, 6);
        Line xyloBars, kazooBars;
        // Sorts the notes by the bar they begin in, even bars to the xylophone and odd ones to the
        // kazoo. At 16 rows a bar, row 20 is in bar 1 and goes to the kazoo, row 35 is in bar 2
        // and goes to the xylophone. A note held over the bar line stays with the player who began
        // it.
        for (const Note& n : tune)
            ((n.row / kRowsPerBar) % 2 == 0 ? xyloBars : kazooBars).push_back(n);
        // Both calls write to the same track from the same s. That works because the notes kept
        // their rows and the two lines never start a note in the same bar.
        song.Lead(kLead, s, up(xyloBars), xylo, xyloFx, 7);
        song.Lead(kLead, s, kazooBars, kazoo, kazooFx, 8);
    }
    // The trio again, now on the kazoo at its written pitch, an octave below the xylophone's
    // earlier pass.
    section(8, b, oomPah, pah, &trio, kazoo, kazooFx, 9);
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
