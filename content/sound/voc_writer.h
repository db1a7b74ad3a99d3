// Creative Voice Files and the review WAVs of the voices.
//
// VOC layout: "Creative Voice File" and 1Ah (20 bytes), the offset of the first data block
// (26, 16-bit little-endian), the version 010Ah and its check word (~version + 1234h); then
// the data blocks, each a type byte and a 24-bit length: type 1 sound (time constant
// 256 - 1000000 / rate, codec 0 = 8-bit unsigned PCM, the samples), type 6 repeat start (a
// 16-bit count: the blocks up to the next type 7 play count + 1 times), type 7 repeat end; and
// the terminating block 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content::sound {

constexpr size_t kVoiceFileLimit = 48000; // the demo's sample buffer
constexpr size_t kVocHeaderSize = 26;

// The time constant for a rate, and the rate it really gives (what the card plays).
int VocTimeConstant(int rate);
int VocRate(int timeConstant);

// 8-bit unsigned PCM from samples in -1..1 (clipped), rounded.
std::vector<uint8_t> QuantiseUnsigned(const std::vector<double>& samples);

// Throws when the file would not fit the 48000-byte buffer.
std::vector<uint8_t> WriteVoc(const std::vector<uint8_t>& pcm, int timeConstant);
// The same with the PCM from `loopStart` for `loopLength` bytes in a repeat loop that plays
// `plays` times (2 or more): a head block, the loop's block between repeat start and end,
// and a tail block (either of which may be empty and is then left out).
std::vector<uint8_t> WriteVocLooped(const std::vector<uint8_t>& pcm, int timeConstant,
                                    size_t loopStart, size_t loopLength, int plays);
// A mono 8-bit WAV of the same PCM, for listening.
std::vector<uint8_t> WriteWav8(const std::vector<uint8_t>& pcm, int rate);

} // namespace content::sound
