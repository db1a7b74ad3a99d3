// SHORTEST.MOD, under every announcement, mixed at 5000 Hz: a four-bar C major jingle at
// 150 BPM. At that rate nothing above 2.5 kHz survives, so every instrument is warm and low:
// a drawbar organ (fundamental, octave and fifth, two slightly detuned sets) holding the
// chords, a triangle lead, a round bass, a soft kick and a dark snare. A few kilobytes.
#include "content/sound/composer.h"
#include "content/sound/songs.h"
#include "content/sound/synth.h"

namespace content::sound {

// Composes a single four-bar section: a melody fitted to four one-bar chords, with drums, bass,
// organ and lead each on a track of their own. The ids returned by Add feed the kit and the part
// writers, and the parts are all placed from the row that Section returns. At speed 6 and 150 BPM
// a row lasts 0.1 s, so the 64 rows run for 6.4 s. Build is called without a loop point having
// been set.
Module ComposeShortest() {
    Song song("shortest", MajorKey(60), 6, 150);
    enum { kDrums, kBass, kChords, kLead };

    const int kick = song.Add(MakeKick("kick", {.startHz = 130,
                                                .endHz = 50,
                                                .sweepSeconds = 0.03,
                                                .hold = 0.02,
                                                .decay = 0.2,
                                                .click = 0.05,
                                                .drive = 1.2,
                                                .seconds = 0.25,
                                                .note = 12,
                                                .seed = 901}),
                              60);
    // The noise sits around 1500 Hz, inside the band that the mixing rate leaves. Noise centred at
    // 4000 Hz, as a brighter snare would have, would be mostly lost and leave little but the 180
    // Hz tone.
    const int snare = song.Add(MakeSnare("snare", {.toneHz = 180,
                                                   .toneDecay = 0.06,
                                                   .noiseHz = 1500,
                                                   .noiseQ = 0.8,
                                                   .noiseDecay = 0.1,
                                                   .noiseMix = 0.5,
                                                   .snap = 0.0,
                                                   .seconds = 0.15,
                                                   .note = 12,
                                                   .seed = 902}),
                               46);
    // A triangle wave has odd harmonics only, and they fall with the square of their number (the
    // third is at a ninth), so the bass is round even before the filter closes from 1200 to 800
    // Hz.
    const int bass = song.Add(MakeAnalog("bass", {.midi = 36,
                                                  .note = 0,
                                                  .wave = Wave::Triangle,
                                                  .cutoffStart = 1200,
                                                  .cutoffEnd = 800,
                                                  .cutoffDecay = 0.1,
                                                  .q = 0.7,
                                                  .attack = 0.005,
                                                  .decay = 0.2,
                                                  .sustain = 0.8,
                                                  .headSeconds = 0.1,
                                                  .loopSeconds = 0.3,
                                                  .seed = 903}),
                              56);
    // Sine voices bring no overtones, so the colour comes from the octave at 0.5 and the fifth at
    // 0.3. A spread of 4 cents is about 0.6 Hz at middle C, a slow beating and not a wobble.
    const int organ = song.Add(MakePad("organ", {.midi = 60,
                                                 .note = 6,
                                                 .wave = Wave::Sine,
                                                 .voices = 2,
                                                 .spreadCents = 4,
                                                 .octave = 0.5,
                                                 .fifth = 0.3,
                                                 .loopSeconds = 0.25,
                                                 .cutoff = 2000,
                                                 .sweepOctaves = 0.0,
                                                 .q = 0.7,
                                                 .attack = 0.02,
                                                 .reverb = 0.0,
                                                 .seed = 904}),
                               30);
    // MIDI 67 at note 12 puts 55, the lower limit of the jingle, at note 0. Lowering that limit
    // means moving this pair as well.
    const int lead = song.Add(MakeAnalog("triangle", {.midi = 67,
                                                      .note = 12,
                                                      .wave = Wave::Triangle,
                                                      .cutoffStart = 2000,
                                                      .cutoffEnd = 1600,
                                                      .cutoffDecay = 0.1,
                                                      .q = 0.7,
                                                      .attack = 0.008,
                                                      .decay = 0.25,
                                                      .sustain = 0.7,
                                                      .headSeconds = 0.12,
                                                      .loopSeconds = 0.3,
                                                      .seed = 905}),
                              50);

    const DrumKit kit = {{'k', {kick}}, {'s', {snare}}, {'g', {snare, 20}}};
    // One triad a bar, degrees counted from 0: C, F, G and C. Ending on the home chord closes the
    // jingle when it is heard only once.
    const Progression chords = {{0}, {3}, {4}, {0}};
    // Two strings of 32 rows cover the four bars. The one in the last group strikes for the last
    // time on row 16, so the final bar is one held note.
    const MelodyStyle jingle{
        {"x-x-x---x-x-x---x-x-x-x-x---x---"}, {""}, {"x-x-x-x-x---x---x---------------"}, 55, 71};
    const Line tune = song.ComposeMelody(chords, 4, jingle, 91);
    const DrumPart drums{{"k...s...k.k.s..."}, "k...s...k.s.s.sg", ""};
    const int s = song.Section(4);
    song.Drums(kDrums, s, 4, kit, drums);
    song.Bass(kBass, s, 4, chords, bass, {"r-.-r-.-f-.-r-o-", "r-.-r-.-f-.-r---"}, 36);
    // The organ sample holds a note with its octave and fifth but no third, so the chord has to be
    // spelled out in time, with one strike on each beat.
    song.Arpeggio(kChords, s, 4, chords, organ, {"x-.-x-.-x-.-x-.-", "x-.-x-.-x-.-x---"}, 55);
    song.Lead(kLead, s, tune, lead, {0x34, 4, 0.4, 0x28, true}, 1);
    return song.Build();
}

} // namespace content::sound
