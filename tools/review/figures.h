// The content pack as a viewer meets it, in figures measured on headless runs of show86: how
// much of each bobs sequence is black, how bright the marble is on screen, how loud the voices
// play over the music, how much the bobs' voice lifts the mix, how many of the UFO's rim
// lights are lit. The review sheets print them (orv_review) and the generator's tests hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/review/run_log.h"

namespace review {

constexpr double kFrameRate = 70.086; // frames a second of the 320 x 200 modes

// A run with the sound it made: its frame log and `--wav`, interleaved stereo at 44100 Hz.
struct SoundRun {
    RunLog log;
    std::vector<double> stereo; // -1..1
};
SoundRun RunShow86WithSound(const std::string& show86, const std::vector<std::string>& args,
                            uint64_t step);

// The momentary loudness (EBU R128, LUFS) of the run's sound over the frames [from, to): value k
// over the 400 ms from frame `from` + k * 100 ms; and the loudest and the median of them.
std::vector<double> MomentaryOver(const SoundRun& run, uint64_t from, uint64_t to);
double LoudestOver(const SoundRun& run, uint64_t from, uint64_t to);
double MedianOver(const SoundRun& run, uint64_t from, uint64_t to);

// The frames from the open of `name` (at or after `from`) to the next file the program opens
// (or to `to` when it opens none before): where that file's voice or picture is heard or seen.
struct FrameSpan {
    uint64_t from = 0, to = 0; // to == 0: not found
};
FrameSpan SpanOfOpen(const RunLog& log, const std::string& name, uint64_t from = 0,
                     uint64_t to = UINT64_MAX);

// Runs show86 with `--shot` for every frame into `dir`; the shot files, empty when the run
// failed.
std::vector<std::string> Shots(const std::string& show86, const std::vector<std::string>& args,
                               const std::vector<uint64_t>& frames, const std::string& dir);

// The figures of the pack, each from its own runs of `show86 --data DATA --seed 1 /SB`.

// One bobs sequence (run from the bobs' zone): its path file, its frames, and its median frame
// by the share of black pixels.
struct BobSequence {
    std::string path;
    uint64_t first = 0, end = 0;
    double medianBlack = 0; // of the frames of the sequence
    uint64_t medianFrame = 0;
};
std::vector<BobSequence> BobSequences(const RunLog& log);
std::vector<BobSequence> MeasureBobs(const std::string& show86, const std::string& data);

// Brightness (0..255, the luma of the shot's RGB) at the 5th, 50th and 95th percentile of the
// pixels of a shot; of the marble at five moments of its cycling, after its fade in and before
// its fade out.
struct Brightness {
    double p5 = 0, p50 = 0, p95 = 0;
};
Brightness BrightnessOf(const std::string& png);
std::vector<Brightness> MeasureMarble(const std::string& show86, const std::string& data,
                                      const std::string& workDir);

// A voice at its loudest against the music around it (EBU R128 momentary loudness of the mix,
// LUFS): the title sequence's voices against the welcome text's jingle after them, the joke's
// bang and applause against its announcement's jingle, the bobs' bang against their march after
// its ramp (the march measured in the same run with /NOSPL).
struct VoiceLevel {
    std::string what;
    double voice = 0, music = 0;
};
std::vector<VoiceLevel> MeasureVoiceLevels(const std::string& show86, const std::string& data);

// How much louder the bobs' mix is with DEMO3.VOC than without it (the same run with /NOSPL)
// at the voice's loudest, in dB, every time it comes in the part's first 6000 frames.
std::vector<double> MeasureBobsVoiceLifts(const std::string& show86, const std::string& data);

// The UFO over 15 frames of the menu's flight (one turn of the warm range): in each, the
// pixels of the 320 x 200 screen around the saucer that show one of the warm range's five
// brightest colours, its lit rim lights.
std::vector<int> MeasureUfoLights(const std::string& show86, const std::string& data,
                                  const std::string& workDir);

} // namespace review
