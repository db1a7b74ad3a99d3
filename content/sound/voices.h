// The voices: effects synthesised from code and speech from espeak-ng, treated the way a
// 1993 demo's samples sounded (a little lower, a touch of ring modulation, a short echo).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content::sound {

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
// lowers the pitch and slows the voice).
std::vector<double> Resample(const std::vector<double>& in, double fromRate, double toRate,
                             double speed);

} // namespace content::sound
