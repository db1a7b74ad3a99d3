// A four-channel ProTracker "M.K." module in memory, and its writer.
//
// File layout: title (20 bytes), 31 sample headers of 30 bytes (name 22, length in words,
// finetune, volume, repeat start and repeat length in words, all 16-bit big-endian), song
// length, the restart byte (127, as ProTracker writes it: players that see another value take
// the file for a NoiseTracker one, where Fxx above 31 is no tempo), 128-entry order table, "M.K."
// at offset 1080, the patterns (64 rows x 4 channels x 4 bytes), then the 8-bit signed sample data
// in header order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content::sound {

constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 64;
constexpr int kNoteCount = 36; // C-1 .. B-3, the ProTracker range

// One channel of one row. `note` is 0 (C-1) .. 35 (B-3) or -1 for none; `sample` is 1..31 or 0
// for none; `effect` and `param` are the effect nibble and its byte (0, 0 = no effect).
struct Cell {
    int note = -1;
    int sample = 0;
    int effect = 0;
    int param = 0;
    bool EffectFree() const { return effect == 0 && param == 0; }
};

using Row = std::array<Cell, kChannels>;
using Pattern = std::array<Row, kRowsPerPattern>;

struct Sample {
    std::string name;
    std::vector<int8_t> data; // even length
    int volume = 64;          // 0..64
    int finetune = 0;         // -8..7
    size_t loopStart = 0;     // bytes, even
    size_t loopLength = 0;    // bytes, even; 0 = one-shot
};

struct Module {
    std::string title;
    std::vector<Sample> samples; // at most 31
    std::vector<Pattern> patterns;
    std::vector<int> orders; // 1..128 entries; a song that loops past its start ends on Bxx
};

// The period of a note of the ProTracker table (finetune 0) for note 0..35.
int NotePeriod(int note);

// The module's file bytes. Throws std::runtime_error on anything the format cannot hold.
std::vector<uint8_t> WriteModule(const Module& module);

} // namespace content::sound
