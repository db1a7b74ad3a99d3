// VALTEL2.MOD, under the credits (about 8.7 minutes): calm D dorian at 75 BPM, nine minutes
// before it loops, so that the credits hear it once through. A warm pad (detuned pulses with a slow
// sweep and a hall in its loop), a breathy flute, FM bells with long tails, a harp plucked from a
// tuned string, a soft bass; a rim, a shaker and a soft kick come and go. The pad opens alone;
// flute and bells take the three tunes in turn, the harp's arpeggios take the pad's place
// between them, the harp has a solo, and the pad closes alone as it opened, so the loop joins.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// The samples come first, then the tunes, then the sections in playing order, because each step
// uses the numbers or lines returned by the one before. At 75 BPM a tick lasts 2.5/75 s, so a row
// of 6 ticks takes 0.2 s and a bar of 16 rows 3.2 s. The sections add up to 168 bars, or 537.6 s,
// against the 522 s that songs.cpp lists as heard. Cutting five bars or raising the tempo would
// bring the loop into the credits.
Module ComposeValtel2() {
    Song song("valtel credits", DorianKey(62), 6, 75);
    // A MOD channel sounds one sample at a time, so whatever shares a number here has to take
    // turns.
    enum { kDrums, kBass, kChords, kLead };

    // In these designated initializers a field left out keeps its default, and the fields must
    // stay in the order in which their struct declares them.
    const int kick = song.Add(MakeKick("soft kick", {.startHz = 100,
                                                     .endHz = 45,
                                                     .sweepSeconds = 0.04,
                                                     .hold = 0.02,
                                                     .decay = 0.3,
                                                     .click = 0.1,
                                                     .drive = 1.0,
                                                     .seconds = 0.35,
                                                     .note = 17,
                                                     .seed = 801}),
                              50);
    const int rim = song.Add(MakePerc("rim", {.hz = 1700,
                                              .partial2 = 2.2,
                                              .partial2Level = 0.4,
                                              .decay = 0.05,
                                              .bend = 0,
                                              .click = 0.6,
                                              .noiseHz = 4000,
                                              .seconds = 0.08,
                                              .seed = 802}),
                             36);
    const int shaker = song.Add(MakeShaker("shaker", 6000, 0.02, 0.08, 0.12, kC3, 803), 20);
    // The first pattern in long1 holds its root for 14 rows, 2.8 s, far beyond the 0.3 s head, so
    // this sample needs its loop to last the note.
    const int bass = song.Add(MakeAnalog("soft bass", {.midi = 38,
                                                       .note = 7,
                                                       .wave = Wave::Triangle,
                                                       .cutoffStart = 900,
                                                       .cutoffEnd = 600,
                                                       .cutoffDecay = 0.2,
                                                       .q = 0.7,
                                                       .attack = 0.04,
                                                       .decay = 0.5,
                                                       .sustain = 0.8,
                                                       .headSeconds = 0.3,
                                                       .loopSeconds = 0.8,
                                                       .seed = 804}),
                              32);
    // The pad holds open chords, each baked into a loop of its own: root, fifth, then the
    // octave or the seventh, and the third above.
    const auto warm = [&](const char* name, std::vector<int> chord, uint64_t seed) {
        // With the chord inside the sample, one channel sounds four notes at once and leaves the
        // others free. The steps are semitones above midi 50: {0, 7, 12, 16} gives 50, 57, 62 and
        // 66. The price is one sample for each kind of chord.
        return song.Add(MakePad(name, {.midi = 50,
                                       .note = 4,
                                       .wave = Wave::Pulse,
                                       .pulseWidth = 0.4,
                                       .voices = 3,
                                       .spreadCents = 9,
                                       .fifth = 0.1,
                                       .loopSeconds = 1.4,
                                       .cutoff = 1000,
                                       .sweepOctaves = 0.9,
                                       .sweeps = 1,
                                       .q = 0.9,
                                       .attack = 0.6,
                                       .reverb = 0.55,
                                       .roomSize = 0.9,
                                       .chord = std::move(chord),
                                       .seed = seed}),
                        50);
    };
    // A third of 16 is major and 15 minor, an octave up to keep the low end open; the two sevenths
    // replace the octave, 12, with 10. Braced initializers run from left to right, so the pads are
    // added to the song in this order.
    const ChordSamples pad{.major = warm("pad major", {0, 7, 12, 16}, 805),
                           .minor = warm("pad minor", {0, 7, 12, 15}, 809),
                           .dominant = warm("pad seventh", {0, 7, 10, 16}, 810),
                           .minor7 = warm("pad minor seventh", {0, 7, 10, 15}, 811)};
    const int flute = song.Add(MakeAnalog("flute", {.midi = 74,
                                                    .note = 12,
                                                    .wave = Wave::Triangle,
                                                    .noiseLevel = 0.06,
                                                    .cutoffStart = 3000,
                                                    .cutoffEnd = 2600,
                                                    .cutoffDecay = 0.1,
                                                    .q = 0.8,
                                                    .attack = 0.06,
                                                    .decay = 0.3,
                                                    .sustain = 0.9,
                                                    .headSeconds = 0.2,
                                                    .loopSeconds = 0.6,
                                                    .chorus = 0.2,
                                                    .seed = 806}),
                               54);
    // A ratio of 1.4 puts the FM side tones off the whole multiples of the note, which is what
    // makes it ring like metal. The index falls from 2.5 to 0.2, so the strike is bright and the
    // tail almost a pure tone.
    const int bell = song.Add(MakeFm("bell", {.midi = 84,
                                              .note = 12,
                                              .seconds = 2.2,
                                              .ratio = 1.4,
                                              .indexStart = 2.5,
                                              .indexEnd = 0.2,
                                              .indexDecay = 0.5,
                                              .attack = 0.001,
                                              .decay = 2.4,
                                              .reverb = 0.4,
                                              .seed = 807}),
                              52);
    const int harp = song.Add(MakePluck("harp", {.midi = 62,
                                                 .note = 12,
                                                 .seconds = 1.2,
                                                 .decay = 1.5,
                                                 .brightness = 0.55,
                                                 .pick = 0.3,
                                                 .reverb = 0.35,
                                                 .seed = 808}),
                              40);

    // 'x' and 'X' share one shaker sample; 'X' gives its own 12 in place of the 20 it was added
    // with. A letter used in the drum patterns below must have an entry here.
    const DrumKit kit = {{'k', {kick}}, {'b', {rim}}, {'x', {shaker}}, {'X', {shaker, 12}}};
    const Progression a = {{0, 8, true}, {3, 8, true}};
    const Progression b = {{1}, {6}, {0, 8}, {1}, {3}, {4}, {6}};
    const Progression c = {{2}, {4}, {0}, {3}, {2}, {4}, {6, 8}};
    // Each rhythm string is 32 rows, two bars. The first starts notes on rows 0, 8, 16 and 28, so
    // most gaps are 1.6 s or more, which keeps the tunes slow.
    const MelodyStyle calm{{"x-------x-------x-----------x---", "x-----------x---x---x-----------"},
                           {"x-------x---x---x---------------", "x---x---x-------x-------x-------"},
                           {"x-------x-------x---------------"},
                           62,
                           79};
    // A line fits the progression it was composed on: m1 and m4 go with a, m2 with b, m3 and m5
    // with c, and a section must be given the matching one. Each is 8 bars, so two fill a section
    // of 16. m1b and m3b rework their tune, while m2b is a new tune from another seed.
    const Line m1 = song.ComposeMelody(a, 8, calm, 81);
    const Line m1b = song.Embellish(m1, a);
    const Line m2 = song.ComposeMelody(b, 8, calm, 82);
    const Line m2b = song.ComposeMelody(b, 8, calm, 86);
    const Line m3 = song.ComposeMelody(c, 8, calm, 83);
    const Line m3b = song.Embellish(m3, c);
    const Line m4 = song.ComposeMelody(a, 8, calm, 84);
    const Line m5 = song.ComposeMelody(c, 8, calm, 85);
    // The line is taken by value, so the caller's tune keeps its pitch. That matters because m1,
    // m2 and their partners are played by the flute as written and by the bell twelve semitones
    // higher.
    const auto up = [](Line line) {
        for (Note& n : line)
            n.midi += 12;
        return line;
    };
    // fluteFx goes with the looped flute; ringFx goes with the bell and the harp, whose notes die
    // away by themselves.
    const LeadFx fluteFx{0x33, 4, 0.1, 0x20, true};
    const LeadFx ringFx{0x00, 99, 0.0, 0x10, false, true};

    const DrumPart soft{{"k.......b.......", "k.......b.....k."}, "k.......b...b.b.", ""};
    const DrumPart shakers{{"k.x.b.x.k.x.b.x.", "k.x.b.x.k.X.b.xx"}, "k.x.b.x.b.b.b.b.", ""};
    const std::vector<std::string> long1 = {"r-------------f-", "r-----------t---"};
    // A note on every other row makes eight a bar, 0.4 s apart.
    const std::vector<std::string> harpUp = {"0-1-2-4-5-6-4-2-", "0-2-4-6-4-2-1-2-"};

    // Channel 2 holds the pad or the harp's arpeggios; the lead takes a tune or rests.
    enum class Bed { Pad, Harp };
    // Appends one section and fills its channels; a null drums, first or second leaves that part
    // out. With both lines null, lead, fx and seed are not read, which is why such calls can pass
    // 0 as the lead. Adding sections in another order changes the form, since each one starts
    // where Section puts it.
    const auto section = [&](int bars, const Progression& p, Bed bed, bool withBass,
                             const DrumPart* drums, const Line* first, const Line* second, int lead,
                             const LeadFx& fx, uint64_t seed) {
        const int s = song.Section(bars);
        if (drums)
            song.Drums(kDrums, s, bars, kit, *drums);
        if (withBass)
            song.Bass(kBass, s, bars, p, bass, long1, 38);
        // The pad is struck in the first bar and left alone in the second, so its 1.4 s loop
        // carries the sound over 32 rows, 6.4 s.
        if (bed == Bed::Pad)
            song.Stabs(kChords, s, bars, p, pad, {"x---------------", "----------------"}, 48);
        else
            song.Figure(kChords, s, bars, p, harp, harpUp, 50);
        if (first)
            song.Lead(kLead, s, *first, lead, fx, seed);
        // The second line always enters eight bars in, whatever bars is, so a section that has one
        // needs 16 bars. Its seed is one higher than the first line's.
        if (second)
            song.Lead(kLead, s + 8 * kRowsPerBar, *second, lead, fx, seed + 1);
    };
    section(4, a, Bed::Pad, false, nullptr, nullptr, nullptr, 0, fluteFx, 1);
    section(4, a, Bed::Pad, true, nullptr, nullptr, nullptr, 0, fluteFx, 2);
    section(16, a, Bed::Pad, true, nullptr, &m1, &m1b, flute, fluteFx, 3);
    // The section takes pointers, so the raised tunes need names that outlive the call.
    const Line bells2 = up(m2), bells2b = up(m2b);
    section(16, b, Bed::Harp, true, &soft, &bells2, &bells2b, bell, ringFx, 5);
    section(16, c, Bed::Pad, true, &soft, &m3, &m3b, flute, fluteFx, 7);
    section(8, a, Bed::Harp, true, nullptr, nullptr, nullptr, 0, fluteFx, 9);
    const Line bells4 = up(m4);
    // The same raised tune plays twice here; the two passes differ just in their seeds, 10 and 11.
    section(16, a, Bed::Pad, true, &shakers, &bells4, &bells4, bell, ringFx, 10);
    section(16, a, Bed::Harp, true, &shakers, &m1, &m1b, flute, fluteFx, 12);
    // The harp moves to the lead channel for its solo, so the bed is the pad and the harp does not
    // accompany itself.
    section(16, c, Bed::Pad, true, nullptr, &m5, &m3, harp, ringFx, 14);
    section(16, b, Bed::Pad, true, &soft, &m2, &m2b, flute, fluteFx, 15);
    section(16, c, Bed::Pad, true, &shakers, &m3, &m3b, flute, fluteFx, 16);
    const Line bells1 = up(m1), bells1b = up(m1b);
    section(16, a, Bed::Harp, true, &soft, &bells1, &bells1b, bell, ringFx, 18);
    // The ending mirrors the opening: pad with bass, then pad alone. The last four bars match the
    // first four in everything but an unread seed, so the jump back to the start changes nothing
    // in the parts.
    section(4, a, Bed::Pad, true, nullptr, nullptr, nullptr, 0, fluteFx, 20);
    section(4, a, Bed::Pad, false, nullptr, nullptr, nullptr, 0, fluteFx, 21);
    return song.Build();
}

} // namespace content::sound
