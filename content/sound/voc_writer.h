// Creative Voice Files and the review WAVs of the voices.
//
// VOC layout: "Creative Voice File" and 1Ah (20 bytes), the offset of the first data block
// (26, 16-bit little-endian), the version 010Ah and its check word (~version + 1234h); then
// one block of type 1 (24-bit length, time constant 256 - 1000000 / rate, codec 0 = 8-bit
// unsigned PCM, the samples) and the terminating block 0.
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
// A mono 8-bit WAV of the same PCM, for listening.
std::vector<uint8_t> WriteWav8(const std::vector<uint8_t>& pcm, int rate);

} // namespace content::sound
