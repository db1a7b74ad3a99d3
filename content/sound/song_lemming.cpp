// LEMMING.MOD, under the bobs (7.6 minutes, sixteen runs of 28.6 s): a cheerful F major march
// for a brass band at 134 BPM, in strains of sixteen bars, each 28.7 s, so that every run of
// the bobs gets a strain of its own. The band: a tuba on the beats, brass chords on the
// afterbeats (each chord baked into its sample), a trumpet, a piccolo and a glockenspiel on the
// tunes, a march snare with real rolls (the note struck again every three ticks), a bass drum
// and hand cymbals. The form of a march: first strain, its repeat with the piccolo, second
// strain, a soft trio in B flat, a minor "dogfight" break, the trio grandioso, the first strain
// on the glockenspiel, and the first strain again to close before it loops.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Every section goes through the strain helper below, which writes sixteen bars on all four
// channels. A row lasts 15 / 134 = 0.112 s, so a strain is 256 rows or 28.7 s; a change to the
// tempo or to a strain's length breaks the match with the runs of the bobs. Tunes, basses and
// chords depend on the song's key, so each SetKey has to come before the strains and melodies
// meant for it.
Module ComposeLemming() {
    Song song("lemming march", MajorKey(65), 6, 134);
    // The whole drum section shares one channel, so bass drum, snare and cymbals are written as
    // one interleaved line with one stroke to a row.
    enum { kDrums, kBass, kChords, kLead };

    const int drum = song.Add(MakeKick("bass drum", {.startHz = 110,
                                                     .endHz = 55,
                                                     .sweepSeconds = 0.03,
                                                     .hold = 0.02,
                                                     .decay = 0.45,
                                                     .click = 0.18,
                                                     .drive = 1.4,
                                                     .seconds = 0.5,
                                                     .note = 17,
                                                     .seed = 101}),
                              60);
    const int snare = song.Add(MakeSnare("march snare", {.toneHz = 220,
                                                         .toneDecay = 0.05,
                                                         .noiseHz = 5200,
                                                         .noiseQ = 0.7,
                                                         .noiseDecay = 0.13,
                                                         .noiseMix = 0.7,
                                                         .snap = 0.8,
                                                         .drive = 1.8,
                                                         .reverb = 0.2,
                                                         .roomSize = 0.4,
                                                         .seconds = 0.26,
                                                         .seed = 102}),
                               56);
    const int cymbal = song.Add(MakeMetal("hand cymbals", {.pitch = 0.9,
                                                           .noiseMix = 0.55,
                                                           .tone = 5200,
                                                           .attack = 0.002,
                                                           .decay = 1.0,
                                                           .seconds = 1.0,
                                                           .note = 12,
                                                           .seed = 103}),
                                34);
    // The filter opens during the attack, from 350 to 1000 Hz, where the usual synth bass closes.
    // That brightening just after the start is what makes a sawtooth pass for brass; the chords
    // and the trumpet are built the same way.
    const int tuba = song.Add(MakeAnalog("tuba", {.midi = 31,
                                                  .note = 5,
                                                  .wave = Wave::Saw,
                                                  .voices = 2,
                                                  .detuneCents = 5,
                                                  .cutoffStart = 350,
                                                  .cutoffEnd = 1000,
                                                  .cutoffDecay = 0.06,
                                                  .q = 0.9,
                                                  .attack = 0.02,
                                                  .decay = 0.3,
                                                  .sustain = 0.75,
                                                  .headSeconds = 0.25,
                                                  .loopSeconds = 0.8,
                                                  .drive = 0.8,
                                                  .seed = 104}),
                              54);
    // One recipe for all the chord samples, so that they differ only in their intervals and seed
    // and the band sounds the same when the harmony changes. The chord is semitones above the
    // root, taken by value and moved into the recipe. The sample has no loop and dies away by
    // itself.
    const auto brass = [&](const char* name, std::vector<int> chord, uint64_t seed) {
        return song.Add(MakeAnalog(name, {.midi = 60,
                                          .note = 12,
                                          .wave = Wave::Saw,
                                          .voices = 2,
                                          .detuneCents = 7,
                                          .cutoffStart = 700,
                                          .cutoffEnd = 2200,
                                          .cutoffDecay = 0.05,
                                          .q = 0.9,
                                          .attack = 0.015,
                                          .decay = 0.9,
                                          .headSeconds = 0.5,
                                          .loopSeconds = 0,
                                          .reverb = 0.2,
                                          .chord = std::move(chord),
                                          .seed = seed}),
                        50);
    };
    // The seventh chord has its own sample because it needs a fourth note, 10 semitones up; it
    // serves the chords flagged as dominant in the progressions. Braced initialisers run from left
    // to right, so the samples are added in the order written.
    const ChordSamples chords{.major = brass("brass major", {0, 4, 7}, 105),
                              .minor = brass("brass minor", {0, 3, 7}, 106),
                              .dominant = brass("brass seventh", {0, 4, 7, 10}, 107)};
    const int trumpet = song.Add(MakeAnalog("trumpet", {.midi = 70,
                                                        .note = 12,
                                                        .wave = Wave::Saw,
                                                        .voices = 2,
                                                        .detuneCents = 4,
                                                        .cutoffStart = 700,
                                                        .cutoffEnd = 2800,
                                                        .cutoffDecay = 0.06,
                                                        .q = 1.0,
                                                        .attack = 0.025,
                                                        .decay = 0.3,
                                                        .sustain = 0.85,
                                                        .headSeconds = 0.2,
                                                        .loopSeconds = 0.6,
                                                        .drive = 0.8,
                                                        .seed = 108}),
                                 56);
    const int piccolo = song.Add(MakeAnalog("piccolo", {.midi = 84,
                                                        .note = 12,
                                                        .wave = Wave::Triangle,
                                                        .noiseLevel = 0.05,
                                                        .cutoffStart = 6000,
                                                        .cutoffEnd = 5000,
                                                        .cutoffDecay = 0.1,
                                                        .q = 0.7,
                                                        .attack = 0.02,
                                                        .decay = 0.2,
                                                        .sustain = 0.9,
                                                        .headSeconds = 0.12,
                                                        .loopSeconds = 0.5,
                                                        .chorus = 0.2,
                                                        .seed = 109}),
                                 48);
    // The ratio of 3.5 is not a whole number, so the partials fall outside the harmonic series and
    // sound like struck metal. The index drops from 1.8 to 0.2, leaving a bright strike and then
    // an almost pure tone.
    const int glock = song.Add(MakeFm("glockenspiel", {.midi = 84,
                                                       .note = 12,
                                                       .seconds = 1.2,
                                                       .ratio = 3.5,
                                                       .indexStart = 1.8,
                                                       .indexEnd = 0.2,
                                                       .indexDecay = 0.15,
                                                       .attack = 0.001,
                                                       .decay = 1.3,
                                                       .strikeNoise = 0.25,
                                                       .reverb = 0.3,
                                                       .seed = 110}),
                               54);
    // A square wave has odd harmonics only, which gives the hollow tone of a clarinet's low
    // register.
    const int clarinet = song.Add(MakeAnalog("clarinet", {.midi = 62,
                                                          .note = 12,
                                                          .wave = Wave::Square,
                                                          .noiseLevel = 0.03,
                                                          .cutoffStart = 2200,
                                                          .cutoffEnd = 1600,
                                                          .cutoffDecay = 0.1,
                                                          .q = 0.7,
                                                          .attack = 0.04,
                                                          .decay = 0.2,
                                                          .sustain = 0.9,
                                                          .headSeconds = 0.15,
                                                          .loopSeconds = 0.6,
                                                          .chorus = 0.25,
                                                          .seed = 111}),
                                  52);

    // 'g' is the snare as a ghost stroke, at volume 16. 'r' keeps the sample's volume and strikes
    // every 3 ticks, twice in a row of 6, so "rrrrrrrr" is sixteen strokes in half a bar.
    const DrumKit kit = {{'k', {drum}},         {'s', {snare}},  {'g', {snare, 16}},
                         {'r', {snare, -1, 3}}, {'c', {cymbal}}, {'C', {cymbal, 20}}};
    const DrumPart march{
        {"c.s.s.ssk.s.s.s.", "k.s.s.ssk.s.rrr.", "k.s.s.ssk.s.s.ss", "k.s.s.ssk.rrrrs."},
        "rrrrrrrrs.s.s.s.",
        "c.s.s.ssk.s.s.s."};
    // The last string is written as two literals that the language joins into one bar of 16 steps,
    // "C.......k...g...". A comma between them would make them two separate values.
    const DrumPart soft{{"k.......k...g...", "k.......k...g.g."},
                        "k.......g.g.rrrr",
                        "C......."
                        "k...g..."};
    const DrumPart grand{
        {"c.s.s.ssk.s.s.s.", "k.s.s.ssC.s.rrr.", "c.s.s.ssk.s.s.ss", "k.s.s.ssC.rrrrs."},
        "rrrrrrrrc.s.s.s.",
        "c.s.s.ssk.s.s.s."};
    const DrumPart dogfight{{"k.rrrrrrs...s...", "k...s...rrrrrrrr"}, "rrrrrrrrrrrrs.s.", ""};
    const DrumPart light{
        {"k...g...k...g...", "k...g...k.g.g.g."}, "k.g.g.g.rrrrrrrr", "C...g...k...g..."};

    // The bass strikes on rows 0, 4, 8 and 12, the four beats. The chord rhythms below fill the
    // gaps: pah on rows 4 and 12, pahPah on rows 2, 6, 10 and 14, between the bass notes.
    const std::vector<std::string> oom = {"r-..f-..r-..f-..", "r-..f-..r-..f-a-"};
    const std::vector<std::string> walk = {"r-..t-..f-..o-..", "r-..f-..r-..f-a-"};
    const std::vector<std::string> halfNotes = {"r-------f-------"};
    const std::vector<std::string> pah = {"....x---....x---"};
    const std::vector<std::string> pahPah = {"..x-..x-..x-..x-"};
    const std::vector<std::string> held = {"x-------x-------"};
    // Two bars in turn: the first hits on rows 0 and 4, the second on rows 8 and 11, so the
    // accents jump from the front of one bar to the back of the next.
    const std::vector<std::string> hits = {"x-..x-..........", "........x-.x-..."};

    // The rhythms are two bars long. Those in the third list reach their last note at row 16 and
    // hold it for 14 or 16 rows, which makes the ends of phrases audible; the other lists keep
    // moving more. The range of 65 to 81 leaves the piccolo and glockenspiel an octave to go up.
    const MelodyStyle marchStyle{
        {"x-x-x---x-x-x---x---x---x-------", "x--xx---x--xx---x-x-x-x-x-------",
         "x-------x-x-x-x-x---x---x---x---"},
        {"x-x-x-x-x---x---x-------x-------", "x---x---x-x-x---x-x-x---x-------",
         "x-x-x---x-x-x---x-----------x-x-"},
        {"x-x-x-x-x---x---x---------------", "x---x-x-x---x---x-------------..",
         "x-x-x---x---x-x-x---------------"},
        65,
        81};
    // Longer notes than the march, with none shorter than two rows and most of four or more, for
    // the legato trio. The range is also lower, 62 to 77.
    const MelodyStyle trioStyle{
        {"x-------x---x---x-------x-------", "x-----x-x---x---x-----------x---"},
        {"x---x---x---x---x---------------", "x-------x---x---x-------x---x---"},
        {"x---x---x-------x---------------"},
        62,
        77};

    // F major: the first and second strains, each two eight-bar halves.
    const Progression a1 = {{0}, {5}, {3}, {4}, {0}, {5}, {1}, {4}};
    // The two halves work as question and answer: a1 stops on the C chord, left open, while a2
    // goes through C seventh back to F and closes. The third value marks the seventh. Eight chords
    // of one bar each fill a half exactly.
    const Progression a2 = {{0}, {5}, {3}, {4}, {0}, {3}, {4, 4, true}, {0}};
    const Progression b1 = {{3}, {4}, {2}, {5}, {1}, {4}, {0}, {0}};
    const Progression b2 = {{3}, {4}, {2}, {5}, {1}, {4, 4, true}, {0}, {0}};
    const Line firstA = song.ComposeMelody(a1, 8, marchStyle, 11);
    const Line firstB = song.ComposeMelody(a2, 8, marchStyle, 13);
    const Line secondA = song.ComposeMelody(b1, 8, marchStyle, 12);
    const Line secondB = song.ComposeMelody(b2, 8, marchStyle, 14);
    // Takes the line by value, so the caller's copy stays at its own pitch and can be used again
    // for the trumpet. Twelve semitones keep every note the same within the key.
    const auto up = [](Line line) {
        for (Note& n : line)
            n.midi += 12;
        return line;
    };
    // Embellished over the same chords the tune was composed on, so that added notes can fit the
    // harmony. These lines are made here while the key is still F.
    const Line firstAPic = up(song.Embellish(firstA, a1));
    const Line firstBPic = up(song.Embellish(firstB, a2));
    const LeadFx trumpetFx{0x33, 3, 0.25, 0x28, true};
    const LeadFx piccoloFx{0x24, 2, 0.2, 0x30, true};
    const LeadFx bellFx{0x00, 99, 0.0, 0x10, false, true};
    const LeadFx clarinetFx{0x23, 4, 0.4, 0x18, true};

    // Writes one strain: drums, bass, chords and lead for two halves of eight bars, each half with
    // its own progression and tune but the same drums and accompaniment. Returns the row where it
    // starts, which the first call keeps as the loop point.
    const auto strain =
        [&](const Progression& pa, const Progression& pb, const Line& la, const Line& lb, int lead,
            const LeadFx& fx, const DrumPart& drums, const std::vector<std::string>& bassLine,
            const std::vector<std::string>& chordRhythm, int chordVolume, uint64_t seed) {
            const int start = song.Section(16);
            for (int half = 0; half < 2; ++half) {
                // The second half begins 128 rows after the first. The parts are written for eight
                // bars at a time, so the patterns start afresh there and not halfway through their
                // cycle.
                const int s = start + half * 8 * kRowsPerBar;
                const Progression& p = half == 0 ? pa : pb;
                song.Drums(kDrums, s, 8, kit, drums);
                song.Bass(kBass, s, 8, p, tuba, bassLine, 29);
                song.Stabs(kChords, s, 8, p, chords, chordRhythm, 53);
                // A chordVolume of 64 means no change: the chords keep the volume their samples
                // were added with, 50. A lower value is written as an effect on each row where a
                // chord starts, so this has to follow Stabs, which puts those notes there.
                if (chordVolume < 64)
                    for (int r = 0; r < 8 * kRowsPerBar; ++r)
                        if (song.HasNote(s + r, kChords))
                            song.PutFx(s + r, kChords, kFxVolume, chordVolume);
                // The two halves get consecutive seeds. The calls below step by two (1, 3, 5 and
                // so on), so no two halves share one.
                song.Lead(kLead, s, half == 0 ? la : lb, lead, fx, seed + half);
            }
            return start;
        };

    const int loop = strain(a1, a2, firstA, firstB, trumpet, trumpetFx, march, oom, pah, 64, 1);
    // The same harmony as before, but with a walking bass, chords twice as often and the chord
    // volume down to 26, so that the piccolo stands clear above them.
    strain(a1, a2, firstAPic, firstBPic, piccolo, piccoloFx, march, walk, pahPah, 26, 3);
    strain(b1, b2, secondA, secondB, trumpet, trumpetFx, march, oom, pah, 64, 5);

    // The trio in B flat, soft and legato, then its dogfight and its grandioso.
    song.SetKey(MajorKey(70));
    const Progression t1 = {{0}, {3}, {0}, {4}, {0}, {3}, {4, 4, true}, {0}};
    // Ends on two bars of B flat, reached through C minor and F seventh, where t1 reaches its
    // close a bar before the end.
    const Progression t2 = {{0}, {3}, {0}, {5}, {1}, {4, 4, true}, {0}, {0}};
    const Line trioA = song.ComposeMelody(t1, 8, trioStyle, 15);
    const Line trioB = song.ComposeMelody(t2, 8, trioStyle, 16);
    strain(t1, t2, trioA, trioB, clarinet, clarinetFx, soft, halfNotes, held, 22, 7);
    // The dogfight: G minor against its dominant, brass hits answered by the snare.
    const Progression d1 = {{5}, {2, 4, true, true}, {5}, {2, 4, true, true},
                            {1}, {4, 4, true},       {0}, {0}};
    // An empty line for both halves gives the strain no tune, which leaves the lead channel free
    // for the calls written below.
    const Line none;
    strain(d1, d1, none, none, trumpet, trumpetFx, dogfight, walk, hits, 64, 9);
    {
        // The trumpet answers the hits in the second half.
        const int s = song.Rows() - 8 * kRowsPerBar;
        // The first half of each phrase's opening bar is silent and the trumpet enters on row 8,
        // after the brass hits on rows 0 and 4.
        const MelodyStyle calls{{"........x-x-x---........x-x-x---"},
                                {"........x-x-x-x-........x---x---"},
                                {"........x-x-x---x---------------"},
                                62,
                                77};
        song.Lead(kLead, s, song.ComposeMelody(d1, 8, calls, 17), trumpet, trumpetFx, 10);
    }
    // The trio's tunes again, now on the trumpet with full drums, the second one embellished.
    // Harmony and key are unchanged, so the stored lines still fit.
    strain(t1, t2, trioA, song.Embellish(trioB, t2), trumpet, trumpetFx, grand, oom, pahPah, 30,
           11);

    // Back in F: the first strain on the glockenspiel over light drums, then the close.
    song.SetKey(MajorKey(65));
    strain(a1, a2, up(firstA), up(firstB), glock, bellFx, light, oom, pah, 48, 13);
    strain(a1, a2, song.Embellish(firstA, a1), firstB, trumpet, trumpetFx, grand, oom, pah, 64, 15);
    // The loop point is the first strain, as there is no introduction. The eight strains last 229
    // s, so the sixteen runs of the bobs take exactly two passes, and a strain added or removed
    // would upset that.
    song.LoopTo(loop);
    return song.Build();
}

} // namespace content::sound
