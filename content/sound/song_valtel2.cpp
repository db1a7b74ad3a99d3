// VALTEL2.MOD, under the credits (about 8.7 minutes): calm D dorian at 75 BPM, a long form of
// six minutes before it loops, so that the credits hear one telling of it and the start of the
// next, not one figure going round. A warm pad (detuned pulses with a slow sweep and a hall in
// its loop), a breathy flute, FM bells with long tails, a harp plucked from a tuned string, a
// soft bass; a rim, a shaker and a soft kick come and go. Five harmonies, none of them played
// more than four times in a row: the pad sways alone (G to D minor), the flute's tune over the
// dorian vamp, the bells over the harp in the second theme, the flute again in the third, a
// bridge that turns to F major for the harp's solo, a break of bass and bells, the vamp again
// under the bells, the second theme under the flute, and the pad's sway to close, so that the
// loop joins.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

Module ComposeValtel2() {
    Song song("valtel credits", DorianKey(62), 6, 75);
    enum { kDrums, kBass, kChords, kLead };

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

    const DrumKit kit = {{'k', {kick}}, {'b', {rim}}, {'x', {shaker}}, {'X', {shaker, 12}}};
    const Progression sway = {{3, 8, true}, {0, 8, true}}; // G7 to Dm7, the pad's breath
    const Progression vamp = {{0, 8, true}, {3, 8, true}}; // Dm7 to G7, the dorian vamp
    const Progression second = {{1}, {6}, {0, 8}, {1}, {3}, {4}, {6}};
    const Progression third = {{2}, {4}, {0}, {3}, {2}, {4}, {6, 8}};
    const Progression bridge = {{0, 8}, {5, 8}, {3, 8}, {4, 8}}; // in F major: F, Dm, Bb, C
    const MelodyStyle calm{{"x-------x-------x-----------x---", "x-----------x---x---x-----------"},
                           {"x-------x---x---x---------------", "x---x---x-------x-------x-------"},
                           {"x-------x-------x---------------"},
                           62,
                           79};
    const MelodyStyle harpSolo{
        {"x---x---x-x-x---x---x---x-------", "x-x-x---x---x-x-x-x-x---x-------"},
        {"x---x-x-x---x---x-x-x-x-x-------"},
        {"x---x---x-------x---------------"},
        62,
        79};
    const Line m1 = song.ComposeMelody(vamp, 8, calm, 81);
    const Line m1x = song.Embellish(song.ComposeMelody(vamp, 8, calm, 91), vamp);
    const Line m2 = song.ComposeMelody(second, 8, calm, 82);
    const Line m2b = song.ComposeMelody(second, 8, calm, 86);
    const Line m3 = song.ComposeMelody(third, 8, calm, 83);
    const Line m3x = song.Embellish(song.ComposeMelody(third, 8, calm, 93), third);
    const Line m4 = song.ComposeMelody(vamp, 8, calm, 84);
    const Line m4b = song.Embellish(song.ComposeMelody(vamp, 8, calm, 87), vamp);
    const Line m6 = song.ComposeMelody(sway, 8, calm, 88);
    const auto up = [](Line line) {
        for (Note& n : line)
            n.midi += 12;
        return line;
    };
    const Line bells2 = up(m2), bells2b = up(m2b), bells4 = up(m4), bells4b = up(m4b);
    const Line bells6 = up(m6);
    const LeadFx fluteFx{0x33, 4, 0.1, 0x20, true};
    const LeadFx ringFx{0x00, 99, 0.0, 0x10, false, true};

    const DrumPart soft{{"k.......b.......", "k.......b.....k."}, "k.......b...b.b.", ""};
    const DrumPart shakers{{"k.x.b.x.k.x.b.x.", "k.x.b.x.k.X.b.xx"}, "k.x.b.x.b.b.b.b.", ""};
    const DrumPart rims{{"x.x.b.x.x.x.b.x.", "x.x.b.x.x.X.b.x."}, "x.x.b.x.b.b.b.bb", ""};
    const std::vector<std::string> long1 = {"r-------------f-", "r-----------t---"};
    const std::vector<std::string> walking = {"r---f---o---f---", "r---t---f---r---"};
    const std::vector<std::string> harpUp = {"0-1-2-4-5-6-4-2-", "0-2-4-6-4-2-1-2-"};
    const std::vector<std::string> harpWide = {"0-2-4-2-5-4-6-4-", "0-4-2-4-1-4-2-4-"};

    // Channel 2 holds the pad, the harp's arpeggios or nothing; the lead takes a tune or rests.
    enum class Bed { Pad, Harp, HarpWide, None };
    struct Part {
        const DrumPart* drums = nullptr;
        const std::vector<std::string>* bass = nullptr;
        Bed bed = Bed::Pad;
        const Line* first = nullptr;
        const Line* second = nullptr;
        int lead = 0;
        const LeadFx* fx = nullptr;
    };
    uint64_t seed = 1;
    const auto section = [&](int bars, const Progression& p, const Part& part) {
        const int s = song.Section(bars);
        if (part.drums)
            song.Drums(kDrums, s, bars, kit, *part.drums);
        if (part.bass)
            song.Bass(kBass, s, bars, p, bass, *part.bass, 38);
        switch (part.bed) {
        case Bed::Pad:
            song.Stabs(kChords, s, bars, p, pad, {"x---------------", "----------------"}, 48);
            break;
        case Bed::Harp: song.Figure(kChords, s, bars, p, harp, harpUp, 50); break;
        case Bed::HarpWide: song.Figure(kChords, s, bars, p, harp, harpWide, 50); break;
        case Bed::None: break;
        }
        if (part.first)
            song.Lead(kLead, s, *part.first, part.lead, *part.fx, seed);
        if (part.second)
            song.Lead(kLead, s + 8 * kRowsPerBar, *part.second, part.lead, *part.fx, seed + 1);
        seed += 2;
    };
    // Every 16 bars of one harmony change their bed or their beat half way, and the second
    // half takes a tune of its own.
    // The pad's sway alone, the bass under its second half, then the vamp with the flute's
    // first tune, the beat coming in.
    section(4, sway, {});
    section(4, sway, {nullptr, &long1, Bed::Pad});
    section(8, vamp, {nullptr, &long1, Bed::Pad, &m1, nullptr, flute, &fluteFx});
    section(8, vamp, {&soft, &walking, Bed::Pad, &m1x, nullptr, flute, &fluteFx});
    // The second theme: bells over the harp, the shaker joining.
    section(8, second, {&soft, &long1, Bed::Harp, &bells2, nullptr, bell, &ringFx});
    section(8, second, {&shakers, &long1, Bed::Harp, &bells2b, nullptr, bell, &ringFx});
    // The third: the flute over the pad, then over the wide harp.
    section(8, third, {&shakers, &walking, Bed::Pad, &m3, nullptr, flute, &fluteFx});
    section(8, third, {&shakers, &walking, Bed::HarpWide, &m3x, nullptr, flute, &fluteFx});
    // The bridge in F major: the harp's solo over the pad, the rim ticking.
    song.SetKey(MajorKey(65));
    const Line solo = song.ComposeMelody(bridge, 8, harpSolo, 89);
    const Line soloB = song.ComposeMelody(bridge, 8, harpSolo, 90);
    section(8, bridge, {nullptr, &long1, Bed::Pad, &solo, nullptr, harp, &ringFx});
    section(8, bridge, {&rims, &walking, Bed::Pad, &soloB, nullptr, harp, &ringFx});
    song.SetKey(DorianKey(62));
    // A break: the bass and the bells alone over the sway.
    section(8, sway, {nullptr, &long1, Bed::None, &bells6, nullptr, bell, &ringFx});
    // The vamp again, the bells over the wide harp, the shaker back.
    section(8, vamp, {&shakers, &walking, Bed::HarpWide, &bells4, nullptr, bell, &ringFx});
    section(8, vamp, {&rims, &walking, Bed::Harp, &bells4b, nullptr, bell, &ringFx});
    // The second theme under the flute, and the pad's sway to close.
    section(8, second, {&soft, &long1, Bed::Pad, &m2, nullptr, flute, &fluteFx});
    section(8, second, {nullptr, &long1, Bed::Pad, &m2b, nullptr, flute, &fluteFx});
    section(8, sway, {nullptr, &long1, Bed::Pad, &m6, nullptr, flute, &fluteFx});
    return song.Build();
}

} // namespace content::sound
