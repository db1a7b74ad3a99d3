// The modules. Every song uses the same four-channel band (drums, bass, chords, lead; the
// techno piece puts its hats on a second drum channel) and an arrangement of intro, theme,
// variation, second theme and break, looping back past the intro.
#include "content/sound/songs.h"

#include <stdexcept>

#include "content/sound/composer.h"
#include "content/sound/synth.h"

namespace content::sound {
namespace {

struct Band {
    int drumCh = 0, bassCh = 1, chordCh = 2, leadCh = 3;
    int drum2Ch = -1; // a second drum channel, or -1
    DrumKit kit;
    int bassSample = 0, bassLow = 36;
    std::vector<std::string> bassRhythm;
    bool walking = false;
    int chordSample = 0;
    bool pad = false;
    std::vector<std::string> chordRhythm;
    int chordLow = 55, chordHigh = 70, padFrom = 16;
    LeadFx fx;
};

struct Part {
    int bars = 8;
    const Progression* chords = nullptr;
    const DrumPart* drums = nullptr;  // nullptr: no drums
    const DrumPart* drums2 = nullptr; // the second drum channel
    bool bass = true;
    bool harmony = true;
    const Line* melody = nullptr; // on the lead channel, from the part's first row
    int leadSample = 0;
};

// Writes one section with the band and returns its first row.
int Play(Song& song, const Band& band, const Part& part, uint64_t seed) {
    const int start = song.Section(part.bars);
    const Progression& chords = *part.chords;
    if (part.drums)
        song.Drums(band.drumCh, start, part.bars, band.kit, *part.drums);
    if (part.drums2 && band.drum2Ch >= 0)
        song.Drums(band.drum2Ch, start, part.bars, band.kit, *part.drums2);
    if (part.bass && band.walking)
        song.WalkingBass(band.bassCh, start, part.bars, chords, band.bassSample, band.bassLow,
                         seed);
    else if (part.bass)
        song.Bass(band.bassCh, start, part.bars, chords, band.bassSample, band.bassRhythm,
                  band.bassLow);
    if (part.harmony && band.pad)
        song.Pad(band.chordCh, start, part.bars, chords, band.chordSample, band.chordLow,
                 band.chordHigh, band.padFrom);
    else if (part.harmony)
        song.Arpeggio(band.chordCh, start, part.bars, chords, band.chordSample, band.chordRhythm,
                      band.chordLow);
    if (part.melody)
        song.Lead(band.leadCh, start, *part.melody, part.leadSample, band.fx, seed + 1);
    return start;
}

Line OctaveUp(Line line) {
    for (Note& n : line) {
        n.midi += 12;
        n.step += 7;
    }
    return line;
}

// The drum samples most songs share, in the song's own flavour.
struct Kit {
    int kick, snare, hat, open, crash;
};
Kit AddKit(Song& song, uint64_t seed, const KickRecipe& kick, const SnareRecipe& snare,
           int hatVolume) {
    Kit k{};
    k.kick = song.AddDrum(MakeKick("kick", kick, 64, seed));
    k.snare = song.AddDrum(MakeSnare("snare", snare, 56, seed + 1));
    k.hat =
        song.AddDrum(MakeMetal("closed hat", {0.018, 0.06, 0.6, 0.45, 1.0}, hatVolume, seed + 2));
    k.open = song.AddDrum(MakeMetal("open hat", {0.09, 0.24, 0.6, 0.45, 1.0}, hatVolume, seed + 3));
    k.crash = song.AddDrum(MakeMetal("crash", {0.30, 0.55, 0.75, 0.3, 1.3}, 44, seed + 4));
    return k;
}
DrumKit PopKit(const Kit& k) {
    return {{'k', {k.kick}},    {'s', {k.snare}}, {'g', {k.snare, 14}}, {'h', {k.hat}},
            {'H', {k.hat, 20}}, {'o', {k.open}},  {'c', {k.crash}}};
}

ToneRecipe Pluck(Shape shape, double from, double to, int head, double sustain) {
    ToneRecipe r;
    r.shape = shape;
    r.brightStart = from;
    r.brightEnd = to;
    r.headCycles = head;
    r.sustain = sustain;
    return r;
}

const std::vector<std::string> kCheerMotifs = {"x-x-x---x-x-x---x---x---x-------",
                                               "x--x--x-x---x---x-x-x-x-x-------",
                                               "x-------x-x-x-x-x---x---x---x---"};
const std::vector<std::string> kCheerAnswers = {"x-x-x-x-x---x---x-------x-------",
                                                "x---x---x-x-x---x-x-x---x-------",
                                                "x-x-x---x-x-x---x-----------x-x-"};
const std::vector<std::string> kCheerCadences = {"x-x-x-x-x---x---x---------------",
                                                 "x---x-x-x---x---x-------------..",
                                                 "x-x-x---x---x-x-x---------------"};

Module Lemming() {
    Song song("lemming march", MajorKey(65), 6, 125);
    const Kit k = AddKit(song, 101, {}, {}, 34);
    Band band;
    band.kit = PopKit(k);
    band.bassSample =
        song.AddTone(MakeTone("pluck bass", Pluck(Shape::Pulse, 14, 4, 12, 0.55), 58));
    band.bassRhythm = {"r-..r-..f-..r-.o", "r-..r-..f-.ar-a."};
    band.bassLow = 36;
    band.chordSample =
        song.AddTone(MakeTone("square chord", Pluck(Shape::Pulse, 10, 5, 8, 0.7), 30), 48);
    band.chordRhythm = {"x-.-x-.-x-.-x-x-"};
    band.chordLow = 57;
    const int lead = song.AddTone(MakeTone(
                                      "pulse lead",
                                      [] {
                                          ToneRecipe r = Pluck(Shape::Pulse, 12, 8, 6, 0.85);
                                          r.duty = 0.25;
                                          r.cycle = 32;
                                          return r;
                                      }(),
                                      46),
                                  48);
    const int lead2 = song.AddTone(MakeTone(
                                       "whistle",
                                       [] {
                                           ToneRecipe r = Pluck(Shape::Triangle, 6, 3, 4, 0.9);
                                           r.cycle = 32;
                                           return r;
                                       }(),
                                       52),
                                   48);
    band.fx = {0x34, 3, 0.25, 0x28, true};

    const Progression a = {{0}, {5}, {3}, {4}, {0}, {5}, {1}, {4}};
    const Progression b = {{3}, {4}, {2}, {5}, {1}, {4}, {0}, {0}};
    const MelodyStyle style{kCheerMotifs, kCheerAnswers, kCheerCadences, 65, 81};
    const Line themeA = song.ComposeMelody(a, 8, style, 11);
    const Line themeB = song.ComposeMelody(b, 8, style, 12);
    const Line themeA2 = song.Embellish(themeA, a);

    const DrumPart intro{{"....h...h...h.hh"}, "....h...s.s.sss.", ""};
    const DrumPart groove{
        {"k.h.s.h.k.hks.h.", "k.h.s.h.k.h.s.hg"}, "k.h.s.h.s.s.sgss", "c.h.s.h.k.hks.h."};
    const DrumPart brk{{"k.......k.k....."}, "k.......s.s.ssss", ""};

    Play(song, band, {4, &a, &intro, nullptr, true, true, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 2);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA2, lead}, 3);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead2}, 4);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA2, lead2}, 5);
    Play(song, band, {4, &a, &brk, nullptr, true, false, nullptr, 0}, 6);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 7);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 8);
    song.LoopTo(loop);
    return song.Build();
}

Module Death() {
    Song song("death by techno", MinorKey(57), 6, 140);
    Band band;
    band.drumCh = 0;
    band.drum2Ch = 1;
    band.bassCh = 2;
    band.chordCh = 3;
    band.leadCh = 3;
    const int kick =
        song.AddDrum(MakeKick("hard kick", {220, 45, 0.025, 0.16, 3.5, 0.6, 0.3}, 64, 201));
    const int clap =
        song.AddDrum(MakeSnare("clap", {900, 0.01, 0.09, 0.95, 0.7, 0.12, 0.25, 3}, 54, 202));
    const int hat = song.AddDrum(MakeMetal("hat", {0.02, 0.06, 0.5, 0.5, 1.2}, 38, 203));
    const int open = song.AddDrum(MakeMetal("open hat", {0.07, 0.18, 0.5, 0.5, 1.2}, 34, 204));
    const int crash = song.AddDrum(MakeMetal("crash", {0.35, 0.6, 0.8, 0.3, 1.4}, 40, 205));
    band.kit = {{'k', {kick}}, {'p', {clap}},  {'h', {hat}},     {'H', {hat, 18}},
                {'o', {open}}, {'c', {crash}}, {'K', {kick, 40}}};
    ToneRecipe acid = Pluck(Shape::Saw, 18, 3, 6, 0.5);
    acid.resonance = 2.5;
    acid.decay = 3;
    acid.cycle = 128;
    band.bassSample = song.AddTone(MakeTone("acid bass", acid, 56), 24);
    band.bassRhythm = {"r.rO.rr.r.rO.rfo", "r.rO.rr.r.Sr.ofr"};
    band.bassLow = 33;
    ToneRecipe stab = Pluck(Shape::Saw, 20, 6, 20, 0.0);
    stab.oneShot = true;
    stab.cycle = 32;
    band.chordSample = song.AddTone(MakeTone("stab", stab, 42), 48);
    band.chordRhythm = {"x..x..x...x..x..", "x..x..x..x..x.x."};
    band.chordLow = 57;
    ToneRecipe sq = Pluck(Shape::Pulse, 16, 10, 4, 0.9);
    sq.cycle = 32;
    sq.duty = 0.2;
    const int lead = song.AddTone(MakeTone("acid lead", sq, 40), 48);
    band.fx = {0x26, 2, 0.6, 0x30, true};

    const Progression prog = {{0, 8}, {5}, {6}};
    const Progression dark = {{0}, {3}, {5}, {4, 4, false, true}};
    const MelodyStyle riff{{"x-x.x-x.x...x-x-x-x.x-x.x...x---"},
                           {"x.x.x.x.x-x-x---x.x.x.x.x-------"},
                           {"x-x.x-x.x...x-x-x---------------"},
                           60,
                           76};
    const Line hook = song.ComposeMelody(dark, 8, riff, 21);

    const DrumPart four{{"k...k...k...k..."}, "", ""};
    const DrumPart main{{"k...k...k...k..."}, "k...k...k...kkkk", "k...k...k...k..."};
    const DrumPart clapped{{"k...p...k...p..."}, "k...p...k.k.pppp", "k...p...k...p..."};
    const DrumPart hats{{"..h...h...h...h.", "..h...h...h.h.hh"}, "", ""};
    const DrumPart openHats{{"HhoHHhoHHhoHHhoH"}, "", "c.oHHhoHHhoHHhoH"};
    const DrumPart rolls{{"................"}, "k.k.k.k.kkkkkkkk", ""};

    Play(song, band, {8, &prog, &four, &hats, false, false, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &prog, &main, &hats, true, false, nullptr, 0}, 2);
    Play(song, band, {8, &prog, &clapped, &openHats, true, true, nullptr, 0}, 3);
    Play(song, band, {8, &dark, &clapped, &openHats, true, false, &hook, lead}, 4);
    Play(song, band, {8, &dark, &rolls, &hats, false, true, nullptr, 0}, 5);
    Play(song, band, {8, &dark, &clapped, &openHats, true, false, &hook, lead}, 6);
    Play(song, band, {8, &prog, &clapped, &openHats, true, true, nullptr, 0}, 7);
    song.LoopTo(loop);
    return song.Build();
}

Module Zacking() {
    Song song("zacking", MinorKey(62), 6, 135);
    const Kit k = AddKit(song, 301, {180, 50, 0.03, 0.11, 2.0, 0.5, 0.25},
                         {200, 0.03, 0.06, 0.75, 0.65, 0.08, 0.2, 1}, 30);
    Band band;
    band.kit = PopKit(k);
    band.bassSample = song.AddTone(MakeTone("saw bass", Pluck(Shape::Saw, 16, 5, 8, 0.6), 58));
    band.bassRhythm = {"r-o-r-o-r-o-r-o-", "r-o-r-o-r-o-rOro"};
    band.bassLow = 38;
    ToneRecipe arp = Pluck(Shape::Pulse, 9, 6, 4, 0.8);
    arp.cycle = 32;
    arp.duty = 0.35;
    band.chordSample = song.AddTone(MakeTone("arp", arp, 28), 48);
    band.chordRhythm = {"x-x-x-x-x-x-x-x-"};
    band.chordLow = 57;
    ToneRecipe saw = Pluck(Shape::Saw, 14, 9, 6, 0.85);
    saw.cycle = 32;
    const int lead = song.AddTone(MakeTone("saw lead", saw, 44), 48);
    band.fx = {0x45, 2, 0.5, 0x20, true};

    const Progression a = {{0}, {5}, {2}, {6}};
    const Progression b = {{3}, {0}, {4, 4, false, true}, {0}, {5}, {6}, {3}, {4, 4, false, true}};
    const MelodyStyle style{
        {"x-x-x-x-x---x---x-x-x-x-x-------", "x---x-x-x---x-x-x---x-x-x-------"},
        {"x-x-x---x-x-x---x-x-x-x-x-------", "x---x---x-x-x-x-x-------x-x-x-x-"},
        {"x-x-x-x-x---x---x---------------"},
        62,
        81};
    const Line themeA = song.ComposeMelody(a, 8, style, 31);
    const Line themeB = song.ComposeMelody(b, 8, style, 32);
    const DrumPart intro{{"k...k...k...k..."}, "k...k...k.k.kkkk", ""};
    const DrumPart groove{
        {"k.h.s.hkk.h.s.h.", "k.h.s.hkk.hks.ho"}, "k.s.s.s.sksks.ss", "c.h.s.hkk.h.s.h."};
    const DrumPart brk{{"h.h.h.h.h.h.h.h."}, "h.h.h.h.s.s.ssss", ""};

    Play(song, band, {8, &a, &intro, nullptr, true, false, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &groove, nullptr, true, true, nullptr, 0}, 2);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 3);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 4);
    Play(song, band, {8, &a, &brk, nullptr, false, true, &themeA, lead}, 5);
    const Line up = song.Embellish(themeA, a);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &up, lead}, 6);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 7);
    song.LoopTo(loop);
    return song.Build();
}

Module Tac2() {
    Song song("tac cartoon", MajorKey(60), 6, 132);
    const Kit k = AddKit(song, 401, {150, 60, 0.02, 0.08, 1.2, 0.3, 0.2},
                         {230, 0.03, 0.05, 0.6, 0.7, 0.1, 0.18, 1}, 28);
    Band band;
    band.kit = PopKit(k);
    const int block = song.AddDrum(MakeTom("wood block", 1400, 1100, 0.02, 44));
    const int tom = song.AddDrum(MakeTom("tom", 260, 140, 0.09, 54));
    band.kit['b'] = {block};
    band.kit['t'] = {tom};
    band.bassSample = song.AddTone(MakeTone("tuba", Pluck(Shape::Triangle, 8, 4, 10, 0.6), 60));
    band.bassRhythm = {"r...f...r...f...", "r...f...r.t.f.a."};
    band.bassLow = 36;
    ToneRecipe piano = Pluck(Shape::Fm, 2.5, 0.3, 24, 0.0);
    piano.oneShot = true;
    piano.cycle = 32;
    band.chordSample = song.AddTone(MakeTone("toy piano", piano, 34), 48);
    band.chordRhythm = {"..x...x...x...x.", "..x...x...x.x.x."};
    band.chordLow = 55;
    ToneRecipe xylo = Pluck(Shape::Fm, 3.0, 0.2, 16, 0.0);
    xylo.oneShot = true;
    xylo.fmRatio = 3;
    xylo.cycle = 32;
    const int lead = song.AddTone(MakeTone("xylophone", xylo, 54), 48);
    ToneRecipe kazoo = Pluck(Shape::Pulse, 10, 7, 6, 0.9);
    kazoo.duty = 0.15;
    kazoo.cycle = 32;
    const int lead2 = song.AddTone(MakeTone("kazoo", kazoo, 42), 48);
    band.fx = {0x58, 2, 0.6, 0x18, false};

    const Progression a = {{0}, {5, 4, false, true}, {1}, {4}};
    const Progression b = {{3}, {3, 4, false, false}, {0}, {5, 4, false, true}, {1}, {4}, {0}, {4}};
    const MelodyStyle style{
        {"x-x-x-x-x-.-x-.-x-x-x-x-x-------", "x.x.x---x.x.x---x.x.x.x.x---x---"},
        {"x---x---x-x-x-x-x-------x---x---", "x.x.x.x.x---x---x.x.x.x.x-------"},
        {"x-x-x-x-x---x---x-------x-------"},
        60,
        79};
    const Line themeA = song.ComposeMelody(a, 8, style, 41);
    const Line themeB = song.ComposeMelody(b, 8, style, 42);
    const DrumPart intro{{"k...b...k...b..."}, "t.t.t.t.ttt.s.s.", ""};
    const DrumPart groove{
        {"k.h.s.h.k.hkb.h.", "k.h.s.b.k.k.s.b."}, "k.t.t.t.s.s.tsts", "c.h.s.h.k.hkb.h."};
    const DrumPart brk{{"b...b...b.b.b..."}, "b.b.b.b.t.t.tttt", ""};

    Play(song, band, {4, &a, &intro, nullptr, true, true, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 2);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead2}, 3);
    const Line busy = song.Embellish(themeA, a);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &busy, lead2}, 4);
    Play(song, band, {4, &a, &brk, nullptr, true, false, nullptr, 0}, 5);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 6);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 7);
    song.LoopTo(loop);
    return song.Build();
}

Module CTheme() {
    Song song("c-theme", MinorKey(60), 6, 100);
    const Kit k = AddKit(song, 501, {120, 40, 0.04, 0.2, 1.8, 0.3, 0.4},
                         {170, 0.05, 0.12, 0.7, 0.5, 0.04, 0.35, 1}, 26);
    Band band;
    band.kit = PopKit(k);
    const int tom = song.AddDrum(MakeTom("tom", 200, 90, 0.14, 56));
    band.kit['t'] = {tom};
    band.bassSample = song.AddTone(MakeTone("deep bass", Pluck(Shape::Saw, 8, 3, 16, 0.8), 60));
    band.bassRhythm = {"r-------r---r-o-", "r-------r---f-r-"};
    band.bassLow = 36;
    band.pad = true;
    band.chordSample = song.AddTone(MakePad("string pad", Shape::Saw, 7, 44));
    band.chordLow = 55;
    band.chordHigh = 68;
    band.padFrom = 12;
    ToneRecipe saw = Pluck(Shape::Saw, 10, 7, 8, 0.9);
    saw.cycle = 32;
    saw.attackCycles = 3;
    const int lead = song.AddTone(MakeTone("epic lead", saw, 46), 48);
    band.fx = {0x35, 3, 0.55, 0x14, true};

    const Progression a = {{0}, {5}, {2}, {6}};
    const Progression b = {
        {0}, {3}, {5}, {4, 4, false, true}, {0}, {3}, {1, 2}, {4, 2, false, true}, {0}};
    const MelodyStyle style{
        {"x-------x---x---x-----------x---", "x-----x-x-------x---x---x-------"},
        {"x-------x---x---x---------------", "x---x---x---x---x-------x-------"},
        {"x---x---x-------x---------------"},
        63,
        81};
    const Line themeA = song.ComposeMelody(a, 8, style, 51);
    const Line themeB = song.ComposeMelody(b, 8, style, 52);
    const DrumPart intro{{"................"}, "t...t...t.t.tttt", ""};
    const DrumPart half{
        {"k.......s.......", "k.......s.....k."}, "k.......s.t.t.tt", "c.......s......."};
    const DrumPart drive{
        {"k.h.h.h.s.h.h.h.", "k.h.h.hks.h.h.h."}, "k.h.s.h.t.t.tttt", "c.h.h.h.s.h.h.h."};

    Play(song, band, {8, &a, &intro, nullptr, true, true, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &half, nullptr, true, true, &themeA, lead}, 2);
    Play(song, band, {8, &b, &half, nullptr, true, true, &themeB, lead}, 3);
    Play(song, band, {8, &a, &drive, nullptr, true, true, &themeA, lead}, 4);
    Play(song, band, {8, &b, nullptr, nullptr, false, true, &themeB, lead}, 5);
    const Line up = song.Embellish(themeA, a);
    Play(song, band, {8, &a, &drive, nullptr, true, true, &up, lead}, 6);
    Play(song, band, {8, &b, &drive, nullptr, true, true, &themeB, lead}, 7);
    song.LoopTo(loop);
    return song.Build();
}

Module OverJazz() {
    Song song("overjazz", MajorKey(65), 6, 140);
    song.Swing(8, 4);
    Band band;
    const int kick =
        song.AddDrum(MakeKick("soft kick", {110, 50, 0.03, 0.09, 1.0, 0.2, 0.2}, 52, 601));
    const int brush =
        song.AddDrum(MakeSnare("brush", {200, 0.02, 0.08, 0.92, 0.35, 0.06, 0.2, 1}, 40, 602));
    const int ride = song.AddDrum(MakeMetal("ride", {0.12, 0.3, 0.75, 0.5, 2.1}, 22, 603));
    const int foot = song.AddDrum(MakeMetal("hat foot", {0.015, 0.05, 0.7, 0.4, 1.0}, 26, 604));
    band.kit = {{'k', {kick}}, {'s', {brush}},    {'g', {brush, 16}},
                {'r', {ride}}, {'R', {ride, 22}}, {'f', {foot}}};
    band.walking = true;
    ToneRecipe upright = Pluck(Shape::Triangle, 10, 3, 10, 0.35);
    upright.decay = 5;
    band.bassSample = song.AddTone(MakeTone("upright bass", upright, 62));
    band.bassLow = 38;
    ToneRecipe epiano = Pluck(Shape::Fm, 1.8, 0.4, 24, 0.25);
    epiano.cycle = 32;
    band.chordSample = song.AddTone(MakeTone("electric piano", epiano, 34), 48);
    band.chordRhythm = {"x-....x---......", "....x-......x---", "x---......x-...."};
    band.chordLow = 57;
    ToneRecipe vibes = Pluck(Shape::Fm, 1.2, 0.25, 40, 0.3);
    vibes.fmRatio = 4;
    vibes.cycle = 32;
    const int lead = song.AddTone(MakeTone("vibraphone", vibes, 50), 48);
    ToneRecipe horn = Pluck(Shape::Saw, 5, 7, 6, 0.9);
    horn.cycle = 32;
    horn.attackCycles = 4;
    const int lead2 = song.AddTone(MakeTone("muted horn", horn, 40), 48);
    band.fx = {0x53, 2, 0.35, 0x30, true};

    // ii7 - V7 - Imaj7 - vi7, then iii7 - vi7 - ii7 - V7, and a bridge on IV.
    const Progression a = {{1, 4, true}, {4, 4, true}, {0, 4, true}, {5, 4, true},
                           {2, 4, true}, {5, 4, true}, {1, 4, true}, {4, 4, true}};
    const Progression b = {{3, 4, true}, {3, 4, true}, {2, 4, true}, {5, 4, true},
                           {1, 4, true}, {4, 4, true}, {0, 4, true}, {4, 4, true}};
    const MelodyStyle swing{
        {"x-x-x-x-x---x-x-x-----x-x-x-x---", "x---x-x-x-x-x---x-------x-x-x-x-"},
        {"x-x-x-x-x-x-x---x-----------x-x-", "--x-x-x-x---x-x-x---x---x-------"},
        {"x-x-x-x-x---x---x---------------"},
        60,
        81};
    const Line headA = song.ComposeMelody(a, 8, swing, 61);
    const Line headB = song.ComposeMelody(b, 8, swing, 62);
    const Line solo = song.Embellish(song.ComposeMelody(a, 8, swing, 63), a);
    const DrumPart ridePattern{{"r...r.Rfr...r.Rf", "r...r.Rfr...rgRf"}, "r...s.Rfs.s.ssss", ""};
    const DrumPart brushes{{"k...g.g.s...g.gk"}, "k...s.s.s.s.ssss", ""};

    Play(song, band, {8, &a, &ridePattern, nullptr, true, true, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &ridePattern, nullptr, true, true, &headA, lead}, 2);
    Play(song, band, {8, &b, &ridePattern, nullptr, true, true, &headB, lead}, 3);
    Play(song, band, {8, &a, &brushes, nullptr, true, true, &solo, lead2}, 4);
    Play(song, band, {8, &b, &brushes, nullptr, true, false, &headB, lead2}, 5);
    Play(song, band, {8, &a, nullptr, nullptr, true, true, nullptr, 0}, 6);
    Play(song, band, {8, &a, &ridePattern, nullptr, true, true, &headA, lead}, 7);
    song.LoopTo(loop);
    return song.Build();
}

Module Beuz2() {
    Song song("beuz bounce", MixolydianKey(55), 6, 128);
    const Kit k = AddKit(song, 701, {170, 55, 0.02, 0.1, 1.6, 0.4, 0.22},
                         {210, 0.03, 0.07, 0.7, 0.6, 0.08, 0.2, 1}, 30);
    Band band;
    band.kit = PopKit(k);
    band.kit['p'] = {
        song.AddDrum(MakeSnare("clap", {900, 0.01, 0.08, 0.95, 0.7, 0.12, 0.22, 3}, 46, 706))};
    band.bassSample = song.AddTone(MakeTone(
        "rubber bass",
        [] {
            ToneRecipe r = Pluck(Shape::Pulse, 12, 3, 10, 0.45);
            r.duty = 0.4;
            r.resonance = 1.0;
            return r;
        }(),
        60));
    band.bassRhythm = {"r--o--r-.ro-r-o-", "r--o--r-.ro-R-O-"};
    band.bassLow = 36;
    ToneRecipe pluck = Pluck(Shape::Saw, 12, 2, 20, 0.0);
    pluck.oneShot = true;
    pluck.cycle = 32;
    band.chordSample = song.AddTone(MakeTone("pluck", pluck, 36), 48);
    band.chordRhythm = {"x..x..x...x..x..", "x..x..x...x.x.x."};
    band.chordLow = 55;
    ToneRecipe sq = Pluck(Shape::Pulse, 12, 9, 4, 0.9);
    sq.cycle = 32;
    const int lead = song.AddTone(MakeTone("bouncy square", sq, 42), 48);
    band.fx = {0x46, 2, 0.7, 0x40, false};

    const Progression a = {{0}, {6}, {3}, {0}};
    const Progression b = {{5}, {3}, {0}, {4}, {5}, {3}, {6}, {6}};
    const MelodyStyle style{
        {"x--x--x-x-x-x---x--x--x-x-------", "x-x--x--x---x-x-x-x--x--x-------"},
        {"x--x--x-x---x---x--x--x---x-x-x-", "x-x-x--x--x-x---x-----x-x-------"},
        {"x--x--x-x---x---x---------------"},
        62,
        81};
    const Line themeA = song.ComposeMelody(a, 8, style, 71);
    const Line themeB = song.ComposeMelody(b, 8, style, 72);
    const DrumPart intro{{"k..k..k...k..k.."}, "k..k..k.s.s.ssss", ""};
    const DrumPart groove{
        {"k.h.p.hkk.h.p.ho", "k.h.p.hkk.hkp.hh"}, "k.h.p.h.s.s.sss.", "c.h.p.hkk.h.p.ho"};
    const DrumPart brk{{"....p.......p..."}, "....p.....p.pppp", ""};

    Play(song, band, {4, &a, &intro, nullptr, true, false, nullptr, 0}, 1);
    const int loop = Play(song, band, {8, &a, &groove, nullptr, true, true, &themeA, lead}, 2);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 3);
    Play(song, band, {4, &a, &brk, nullptr, true, true, nullptr, 0}, 4);
    const Line up = song.Embellish(themeA, a);
    Play(song, band, {8, &a, &groove, nullptr, true, true, &up, lead}, 5);
    Play(song, band, {8, &b, &groove, nullptr, true, true, &themeB, lead}, 6);
    song.LoopTo(loop);
    return song.Build();
}

Module Valtel2() {
    Song song("valtel credits", DorianKey(62), 6, 75);
    const Kit k = AddKit(song, 801, {100, 45, 0.04, 0.15, 1.0, 0.1, 0.35},
                         {190, 0.04, 0.1, 0.5, 0.4, 0.05, 0.3, 1}, 22);
    Band band;
    band.kit = PopKit(k);
    band.kit['b'] = {song.AddDrum(MakeTom("rim", 900, 800, 0.015, 30))};
    band.bassSample =
        song.AddTone(MakeTone("soft bass", Pluck(Shape::Triangle, 6, 3, 16, 0.8), 56));
    band.bassRhythm = {"r-------------f-", "r-----------t---"};
    band.bassLow = 38;
    band.pad = true;
    band.chordSample = song.AddTone(MakePad("warm pad", Shape::Pulse, 5, 40));
    band.chordLow = 53;
    band.chordHigh = 67;
    band.padFrom = 8;
    ToneRecipe flute = Pluck(Shape::Triangle, 4, 3, 8, 0.95);
    flute.cycle = 32;
    flute.attackCycles = 8;
    const int lead = song.AddTone(MakeTone("flute", flute, 48), 48);
    ToneRecipe bell = Pluck(Shape::Fm, 2.0, 0.2, 48, 0.0);
    bell.fmRatio = 2;
    bell.cycle = 32;
    bell.oneShot = true;
    const int bells = song.AddTone(MakeTone("bell", bell, 40), 48);
    band.fx = {0x33, 3, 0.3, 0x10, true};

    const Progression a = {{0, 8, true}, {3, 8, true}};
    const Progression b = {{5}, {6}, {0, 8}, {5}, {3}, {4}, {6}};
    const Progression c = {{2}, {5}, {0}, {3}, {2}, {5}, {6, 8}};
    const MelodyStyle calm{{"x-------x-------x-----------x---", "x-----------x---x---x-----------"},
                           {"x-------x---x---x---------------", "x---x---x-------x-------x-------"},
                           {"x-------x-------x---------------"},
                           62,
                           79};
    const Line m1 = song.ComposeMelody(a, 8, calm, 81);
    const Line m2 = song.ComposeMelody(b, 8, calm, 82);
    const Line m3 = song.ComposeMelody(c, 8, calm, 83);
    const Line m4 = song.ComposeMelody(a, 8, calm, 84);
    const Line m1b = song.Embellish(m1, a);
    const Line m2up =
        OctaveUp(song.ComposeMelody(b, 8, {calm.motifs, calm.answers, calm.cadences, 52, 67}, 85));
    const DrumPart soft{{"k.......b.......", "k.......b.....k."}, "k.......b...b.b.", ""};
    const DrumPart hats{{"k...H...b...H...", "k...H...b...H.H."}, "k...H...b.b.b.b.", ""};

    // Chords only, then bass, then the tunes one by one, the drums coming and going; the
    // bells take the tune in the middle, and the song ends as it began, so it loops.
    Play(song, band, {4, &a, nullptr, nullptr, false, true, nullptr, 0}, 1);
    Play(song, band, {4, &a, nullptr, nullptr, true, true, nullptr, 0}, 2);
    Play(song, band, {8, &a, nullptr, nullptr, true, true, &m1, lead}, 3);
    Play(song, band, {8, &b, &soft, nullptr, true, true, &m2, lead}, 4);
    Play(song, band, {8, &a, &soft, nullptr, true, true, &m1b, lead}, 5);
    Play(song, band, {8, &c, &soft, nullptr, true, true, &m3, lead}, 6);
    Play(song, band, {8, &b, &hats, nullptr, true, true, &m2, bells}, 7);
    Play(song, band, {8, &a, &hats, nullptr, true, true, &m4, bells}, 8);
    Play(song, band, {8, &c, nullptr, nullptr, true, true, nullptr, 0}, 9);
    Play(song, band, {8, &c, nullptr, nullptr, true, true, &m3, bells}, 10);
    Play(song, band, {8, &b, &soft, nullptr, true, true, &m2up, lead}, 11);
    Play(song, band, {8, &a, &hats, nullptr, true, true, &m1, lead}, 12);
    Play(song, band, {8, &c, &hats, nullptr, true, true, &m3, lead}, 13);
    Play(song, band, {8, &b, &hats, nullptr, true, true, &m2, lead}, 14);
    Play(song, band, {8, &a, &soft, nullptr, true, true, &m1b, lead}, 15);
    Play(song, band, {8, &a, &soft, nullptr, true, true, &m4, bells}, 16);
    Play(song, band, {8, &b, nullptr, nullptr, true, true, &m2, lead}, 17);
    Play(song, band, {8, &c, nullptr, nullptr, true, true, &m3, bells}, 18);
    Play(song, band, {8, &a, nullptr, nullptr, true, true, &m1, lead}, 19);
    Play(song, band, {4, &a, nullptr, nullptr, false, true, nullptr, 0}, 20);
    return song.Build();
}

// Between parts at a 5000 Hz mixing rate: warm tones and low notes only, nothing that needs
// the treble that rate cannot carry.
Module Shortest() {
    Song song("shortest", MajorKey(60), 6, 150);
    const int kick = song.AddDrum(MakeKick("kick", {130, 50, 0.03, 0.12, 1.4, 0.1, 0.25}, 64, 901));
    const int snare =
        song.AddDrum(MakeSnare("snare", {180, 0.05, 0.06, 0.45, 0.25, 0.02, 0.2, 1}, 48, 902));
    Band band;
    band.kit = {{'k', {kick}}, {'s', {snare}}, {'g', {snare, 20}}};
    band.bassSample = song.AddTone(MakeTone("bass", Pluck(Shape::Triangle, 5, 3, 8, 0.8), 60));
    band.bassRhythm = {"r-.-r-.-f-.-r-o-", "r-.-r-.-f-.-r---"};
    band.bassLow = 36;
    band.chordSample = song.AddTone(MakeTone("organ", Pluck(Shape::Organ, 4, 3, 4, 0.9), 30));
    band.chordRhythm = {"x-.-x-.-x-.-x-.-", "x-.-x-.-x-.-x---"};
    band.chordLow = 52;
    ToneRecipe soft = Pluck(Shape::Pulse, 4, 3, 4, 0.9);
    const int lead = song.AddTone(MakeTone("soft square", soft, 48));
    band.fx = {0x34, 4, 0.4, 0x28, true};
    const Progression chords = {{0}, {3}, {4}, {0}};
    const MelodyStyle jingle{
        {"x-x-x---x-x-x---x-x-x-x-x---x---"}, {""}, {"x-x-x-x-x---x---x---------------"}, 55, 71};
    const Line tune = song.ComposeMelody(chords, 4, jingle, 91);
    const DrumPart drums{{"k...s...k.k.s..."}, "k...s...k.s.s.sg", ""};
    Play(song, band, {4, &chords, &drums, nullptr, true, true, &tune, lead}, 1);
    return song.Build();
}

} // namespace

std::vector<NamedModule> ComposeModules() {
    return {{"SHORTEST.MOD", Shortest()}, {"LEMMING.MOD", Lemming()}, {"DEATH.MOD", Death()},
            {"ZACKING.MOD", Zacking()},   {"TAC2.MOD", Tac2()},       {"C-THEME.MOD", CTheme()},
            {"OVERJAZZ.MOD", OverJazz()}, {"BEUZ2.MOD", Beuz2()},     {"VALTEL2.MOD", Valtel2()}};
}

} // namespace content::sound
