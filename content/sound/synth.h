// The instruments of the modules, synthesised into 8-bit signed samples.
//
// Tuning: a tonal sample repeats its waveform every 64 samples (kToneCycle). Played at the
// sample's natural rate of about 8363 Hz that cycle is a C (130.7 Hz); the player steps at
// 3546895 / period samples a second, so period 428 plays it as C3 and period 214 (C-3) as
// C4, every note of the patterns sounding as its name. Finetune +1 brings the Amiga clock's
// 18-cent flatness back to within 6 cents. Drums are made at 16574 Hz, the rate at which
// period 214 plays them, so they sound as made when triggered at C-3.
#pragma once

#include <cstdint>
#include <string>

#include "content/common/rng.h"
#include "content/sound/mod_writer.h"

namespace content::sound {

constexpr int kToneCycle = 64;
constexpr int kToneFinetune = 1;
constexpr double kDrumRate = 3546895.0 / 214.0;

enum class Shape { Sine, Triangle, Saw, Pulse, Organ, Fm };

// A tonal instrument: an attack of `headCycles` cycles whose brightness and level move from
// the start values to the end values, then a loop of `loopCycles` cycles at the end values.
struct ToneRecipe {
    Shape shape = Shape::Saw;
    double duty = 0.5;         // pulse width, Pulse only
    int fmRatio = 1;           // modulator ratio, Fm only
    int cycle = kToneCycle;    // samples per cycle: 64 = C; 32 is an octave up, 128 down
    int headCycles = 16;       // cycles before the loop
    int attackCycles = 0;      // a soft start over this many cycles
    double brightStart = 12.0; // low-pass corner in harmonics (FM: modulation index)
    double brightEnd = 6.0;
    double resonance = 0.0; // a resonant bump at the corner
    double sustain = 0.8;   // level of the loop, the attack peak being 1
    double decay = 4.0;     // how fast the head moves to the end values
    int loopCycles = 1;
    bool oneShot = false; // no loop: the head fades to silence (plucks, bells)
};

Sample MakeTone(const std::string& name, const ToneRecipe& recipe, int volume);
// Three detuned saws (or pulses) over a loop of 4096 samples that holds 63, 64 and 65 cycles of
// them: a chorused pad whose loop is seamless. `bright` is the low-pass corner in harmonics.
Sample MakePad(const std::string& name, Shape shape, double bright, int volume);

struct KickRecipe {
    double startHz = 160, endHz = 48, sweepSeconds = 0.03, decaySeconds = 0.12;
    double drive = 1.5, click = 0.4, seconds = 0.28;
};
Sample MakeKick(const std::string& name, const KickRecipe& r, int volume, uint64_t seed);

struct SnareRecipe {
    double toneHz = 185, toneDecay = 0.04, noiseDecay = 0.07, noiseMix = 0.7;
    double lowPass = 0.6, highPass = 0.05, seconds = 0.22;
    int bursts = 1; // 3 for a hand clap
};
Sample MakeSnare(const std::string& name, const SnareRecipe& r, int volume, uint64_t seed);

// Hats, rides and crashes: six detuned square oscillators and noise, high-passed.
struct MetalRecipe {
    double decaySeconds = 0.03, seconds = 0.07, noiseMix = 0.5, highPass = 0.35, pitch = 1.0;
};
Sample MakeMetal(const std::string& name, const MetalRecipe& r, int volume, uint64_t seed);

// A tom or a wood block: a sine falling from startHz to endHz.
Sample MakeTom(const std::string& name, double startHz, double endHz, double decaySeconds,
               int volume);

} // namespace content::sound
