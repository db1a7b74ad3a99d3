// The voices: effects synthesised from code and speech from espeak-ng, treated the way a
// 1993 demo's samples sounded (an intonation bent by varispeed, band-limited, a touch of comb
// colour, a short echo), each set to the level at which the demo plays it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content::sound {

// How loud the demo plays its voices, as their loudest 400 ms (EBU R128 momentary loudness of
// the demo's output, see measure.h): 2 LU above the music the parts play (about -19.5 LUFS), so
// a bang or a word is heard over the music without jumping out of it; the bobs' repeated "Yeah!",
// a background voice, 1.8 LU above its march: the mix is 3 dB louder while it speaks. No voice
// peaks above kVoicePeak of full scale: a dense sound may stay quieter than its target.
constexpr double kVoiceLufs = -17.5;
constexpr double kBackgroundVoiceLufs = -17.7;
constexpr double kVoicePeak = 0.97;

struct Voice {
    std::string file;
    int rate = 0;                // what the VOC's time constant gives
    std::vector<double> samples; // -1..1
    // A stretch the file repeats (a VOC repeat loop): samples [loopStart, loopStart +
    // loopLength) play `plays` times; 1 plays the voice straight through.
    size_t loopStart = 0, loopLength = 0;
    int plays = 1;
};

// The voice as it sounds, its loop repeated.
std::vector<double> Unrolled(const Voice& voice);

// Every voice file of the demo. `workDir` takes espeak-ng's temporary WAVs.
std::vector<Voice> MakeVoices(const std::filesystem::path& workDir);

// Windowed-sinc resampling from `fromRate` to `toRate`, read `speed` times faster (below 1
// lowers the pitch and slows the voice); ResampleAlong reads at a speed that changes along the
// input, speed(u) at the place u = 0..1 of it (a varispeed).
std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate,
                             double speed);
std::vector<double> ResampleAlong(const std::vector<double>& in, double fromRate, double toRate,
                                  const std::function<double(double)>& speed);

// Scales the voice so that the demo plays it at `lufs` (its loudest 400 ms), its peak held to
// kVoicePeak.
void SetLoudness(Voice& voice, double lufs);

} // namespace content::sound
