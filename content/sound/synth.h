// The instruments of the modules, synthesised at sample-making time into 8-bit signed samples.
//
// Tuning: the player steps through a sample at 3546895 / period samples a second, so note C-3
// (period 214, finetune 0) plays it at kC3Rate, about 16574 Hz, and each semitone lower at
// 2^(1/12) less. A tonal instrument is made at the rate of its design `note` holding the pitch
// `midi` there, so every note of the patterns sounds as its name; its envelope times are real
// seconds at that note. A low design note makes a sample of few bytes a second, which suits
// the low end of an instrument's range (the demo mixes at 10 kHz). Its loop holds a whole
// number of cycles of every oscillator in it (the pitch moved by at most a cent or two to make
// that so), so it repeats without a seam. A drum is made at the rate of the note it is struck
// with (C-3 unless it says otherwise; a long cymbal struck at C-2 takes half the bytes).
//
// Families: plucked strings (Karplus-Strong), FM (electric pianos, bells, mallets), subtractive
// voices (oscillators through a resonant filter with its own envelope: basses, leads, brass),
// pads (detuned oscillators with a slow filter sweep, chorus and room baked into the loop), and
// drums from pitch-swept sines, shaped noise and metallic partials with real transients.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/sound/dsp.h"
#include "content/sound/mod_writer.h"

namespace content::sound {

constexpr double kC3Rate = 3546895.0 / 214.0;
constexpr int kC3 = 24; // the note index of C-3

// The rate at which note index `note` (0 = C-1) plays a sample, in equal temperament from C-3
// (the period table rounds the other notes by a few cents, as on every ProTracker).
double NoteRate(int note);

// A sample with what the composer needs to play it: the MIDI note it sounds at C-3 (tonal), or
// the note a drum is struck with.
struct Instrument {
    Sample sample;
    int c3Midi = -1;    // -1: a drum
    int drumNote = kC3; // for drums
};

enum class Wave { Saw, Square, Pulse, Triangle, Sine };

// Karplus-Strong: a noise burst shaped by the pick circulates in a tuned delay line whose loss
// filter darkens it as it dies away. One-shot.
struct PluckRecipe {
    int midi = 48;
    int note = kC3;          // the design note, at which the sample sounds `midi`
    double seconds = 0.8;    // sample length
    double decay = 0.8;      // seconds for the fundamental to fall 60 dB
    double brightness = 0.5; // 0 dark .. 1 bright: excitation colour and loss filter
    double pick = 0.18;      // pick position along the string, 0..0.5 (a notch on its harmonics)
    double body = 0.0;       // level of a resonant body (band-pass at bodyHz) added in
    double bodyHz = 180;
    double drive = 0.0;  // saturation of the output (0: none)
    double reverb = 0.0; // wet level of a baked room
    double fadeSeconds = 0.05;
    uint64_t seed = 1;
};
Instrument MakePluck(const std::string& name, const PluckRecipe& r);

// Two-operator FM, plus an optional fast-decaying second modulator for the strike (an
// electric piano's tine, a mallet's knock) and a motor tremolo. With `loopSeconds` > 0 it
// sustains at `sustain` in a seamless loop; otherwise it decays to silence over `seconds`.
struct FmRecipe {
    int midi = 60;
    int note = kC3;       // the design note, at which the sample sounds `midi`
    double seconds = 1.0; // one-shot length, or the head before the loop
    double ratio = 1.0;   // modulator frequency over the carrier's
    double carrier = 1.0; // carrier frequency over the note's
    double indexStart = 3.0, indexEnd = 0.5, indexDecay = 0.25; // modulation index envelope
    double attack = 0.002;                                      // seconds
    double decay = 1.0;   // seconds to fall 60 dB (towards `sustain`)
    double sustain = 0.0; // the loop's level, the attack peak being 1
    double strikeRatio = 0, strikeIndex = 0, strikeDecay = 0.03;
    double strikeNoise = 0.0; // a click of noise at the attack
    double tremoloHz = 0, tremoloDepth = 0;
    double loopSeconds = 0.0;
    double drive = 0.0; // saturation of the output (0: none)
    double reverb = 0.0;
    std::vector<int> chord = {0}; // semitones above the note: a chord baked into the sample
    uint64_t seed = 1;
};
Instrument MakeFm(const std::string& name, const FmRecipe& r);

// Oscillators (with detuned copies and a sub-octave) through a resonant low-pass whose
// corner falls from `cutoffStart` to `cutoffEnd`, an amplitude envelope, and a loop of whole
// cycles once both envelopes have settled. `loopSeconds` 0 makes a one-shot of `headSeconds`.
struct AnalogRecipe {
    int midi = 48;
    int note = kC3; // the design note, at which the sample sounds `midi`
    Wave wave = Wave::Saw;
    double pulseWidth = 0.5;
    int voices = 1;           // detuned copies
    double detuneCents = 0.0; // spread of the copies (nearest whole cycles over the loop)
    double subLevel = 0.0;    // a square an octave below
    double noiseLevel = 0.0;  // breath: noise through the same filter
    double cutoffStart = 3000, cutoffEnd = 800, cutoffDecay = 0.15; // Hz; seconds
    double q = 0.8;                                                 // resonance
    double attack = 0.003, decay = 0.2, sustain = 0.7;
    double headSeconds = 0.25;
    double loopSeconds = 0.25;
    double drive = 0.0;
    double pitchDrop = 0.0; // semitones the pitch falls from at the attack ("boing")
    double pitchDropSeconds = 0.04;
    double chorus = 0.0; // a slowly moving delayed copy (loop-periodic)
    double echo = 0.0;   // one-shots: level of two echoes `echoSeconds` apart
    double echoSeconds = 0.18;
    double reverb = 0.0;          // one-shots: wet level of a baked room
    std::vector<int> chord = {0}; // semitones above the note: a chord baked into the sample
    uint64_t seed = 1;
};
Instrument MakeAnalog(const std::string& name, const AnalogRecipe& r);

// A pad: `voices` detuned copies of the wave (and an octave above at `octave` level) through a
// low-pass that sweeps `sweeps` times per loop, with a room around it, all periodic in the
// loop; the attack rises over `attack` seconds into it.
struct PadRecipe {
    int midi = 60;
    int note = kC3; // the design note, at which the sample sounds `midi`
    Wave wave = Wave::Saw;
    double pulseWidth = 0.5;
    int voices = 3;
    double spreadCents = 10.0;
    double octave = 0.0;
    double fifth = 0.0; // a fifth above, for organ-like or open pads
    double loopSeconds = 1.0;
    double cutoff = 1500;      // Hz, the sweep's centre
    double sweepOctaves = 1.0; // the sweep's depth up and down
    int sweeps = 1;
    double q = 0.9;
    double attack = 0.3;
    double tremolo = 0.0; // amplitude wobble at `sweeps` cycles per loop
    double reverb = 0.4;
    double roomSize = 0.8;
    std::vector<int> chord = {0}; // semitones above the note: a chord baked into the loop
    uint64_t seed = 1;
};
Instrument MakePad(const std::string& name, const PadRecipe& r);

// Drums. `note` is the note the drum is struck with; the drum is made at that note's rate.
struct KickRecipe {
    double startHz = 180, endHz = 48, sweepSeconds = 0.03;
    double hold = 0.02, decay = 0.25; // seconds at full level, then seconds to fall 60 dB
    double click = 0.5;               // the beater: a short high blip and noise
    double drive = 1.5;
    double seconds = 0.35;
    int note = kC3;
    uint64_t seed = 1;
};
Instrument MakeKick(const std::string& name, const KickRecipe& r);

struct SnareRecipe {
    double toneHz = 185, toneDecay = 0.08; // the shell: two modes, the second at 1.6x
    double noiseHz = 4000, noiseQ = 0.7;   // the wires: band-passed noise
    double noiseDecay = 0.18, noiseMix = 0.65;
    double snap = 0.5;  // the stick's transient
    int bursts = 1;     // 3 or 4 for a hand clap (bursts 10 ms apart)
    double drive = 0.0; // saturation, for a denser hit
    double reverb = 0.0, roomSize = 0.5;
    double seconds = 0.3;
    int note = kC3;
    uint64_t seed = 1;
};
Instrument MakeSnare(const std::string& name, const SnareRecipe& r);

// Hats, rides and crashes: six detuned square partials (the metallic cluster) and noise,
// band- and high-passed; a ride adds its bell.
struct MetalRecipe {
    double pitch = 1.0; // scales the partials
    double noiseMix = 0.5;
    double tone = 7000;     // band-pass centre, Hz
    double attack = 0.0005; // seconds
    double decay = 0.05;    // seconds to fall 60 dB
    double bell = 0.0;      // a ride's bell partials
    double seconds = 0.1;
    int note = kC3;
    bool reverse = false; // played backwards: a swell into the next bar
    uint64_t seed = 1;
};
Instrument MakeMetal(const std::string& name, const MetalRecipe& r);

// Toms, wood blocks, rims, cowbells: a few resonant modes struck by a click, with a pitch
// that falls by `bend` semitones over the first `bendSeconds`.
struct PercRecipe {
    double hz = 180;
    double partial2 = 0, partial2Level = 0; // second mode's ratio and level
    double decay = 0.3;
    double bend = 4, bendSeconds = 0.05;
    double click = 0.3, noise = 0.0, noiseHz = 2000;
    double seconds = 0.4;
    int note = kC3;
    uint64_t seed = 1;
};
Instrument MakePerc(const std::string& name, const PercRecipe& r);

// A shaker or maraca: band-passed noise with a soft attack.
Instrument MakeShaker(const std::string& name, double hz, double attack, double decay,
                      double seconds, int note, uint64_t seed);

// An instrument's samples, quantised: peak-normalised to 127, rounded to 8-bit signed; a
// one-shot gets a silent first word (the word the player repeats after the end).
Sample ToSample(const std::string& name, Signal v, size_t loopStart, size_t loopLength);

} // namespace content::sound
