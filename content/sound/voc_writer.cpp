/*
 * Builds complete sound files in memory from 8-bit samples, as looped or straight VOC files and as
 * plain WAVs. Floating-point samples first pass through QuantiseUnsigned, and a rate through
 * VocTimeConstant. The VOC writers then share one path: Header starts the buffer, PutSound appends
 * blocks to it, and Finish ends it and checks the size. Nothing is kept between calls.
 */
#include "content/sound/voc_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace content::sound {
namespace {

// Lowest byte first; bits above the requested bytes are dropped, so 1234h in 2 bytes gives 34h
// 12h.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

int VocTimeConstant(int rate) {
    if (rate < 4000 || rate > 44100)
        throw std::runtime_error("voice rate out of range");
    // The accepted rates give 6 (4000 Hz) to 233 (44100 Hz), so the result fits the block's single
    // byte and VocRate never divides by zero for it.
    return 256 - static_cast<int>(std::lround(1000000.0 / rate));
}

// The division truncates: 233 gives 1000000 / 23 = 43478 Hz, not the 44100 asked for.
int VocRate(int timeConstant) { return 1000000 / (256 - timeConstant); }

std::vector<uint8_t> QuantiseUnsigned(const std::vector<double>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size());
    // Scaling by 127 around 128 keeps silence at exactly 128 and the extremes at 1 and 255; byte 0
    // is not produced.
    for (const double v : samples)
        out.push_back(static_cast<uint8_t>(std::lround(128.0 + std::clamp(v, -1.0, 1.0) * 127.0)));
    return out;
}

namespace {

std::vector<uint8_t> Header() {
    constexpr uint16_t kVersion = 0x010A;
    std::vector<uint8_t> out;
    PutText(out, "Creative Voice File\x1A");
    PutLe(out, kVocHeaderSize, 2);
    PutLe(out, kVersion, 2);
    // The sum is cut to 16 bits: ~010Ah + 1234h leaves 1129h.
    PutLe(out, static_cast<uint16_t>(~kVersion + 0x1234), 2);
    return out;
}

void PutSound(std::vector<uint8_t>& out, const uint8_t* pcm, size_t count, int timeConstant) {
    out.push_back(1);
    // The length counts the time constant and codec bytes as well as the samples: 100 samples
    // store 102, and the block takes 106 bytes with its type and length.
    PutLe(out, static_cast<uint32_t>(count + 2), 3);
    out.push_back(static_cast<uint8_t>(timeConstant));
    out.push_back(0); // 8-bit unsigned PCM
    out.insert(out.end(), pcm, pcm + count);
}

std::vector<uint8_t> Finish(std::vector<uint8_t> out) {
    out.push_back(0); // terminator
    // The limit covers the whole file, terminator included, so an unlooped voice can hold 48000 -
    // 26 - 6 - 1 = 47967 samples.
    if (out.size() > kVoiceFileLimit)
        throw std::runtime_error("a voice file is " + std::to_string(out.size()) +
                                 " bytes, more than the 48000-byte buffer");
    return out;
}

} // namespace

std::vector<uint8_t> WriteVoc(const std::vector<uint8_t>& pcm, int timeConstant) {
    std::vector<uint8_t> out = Header();
    PutSound(out, pcm.data(), pcm.size(), timeConstant);
    return Finish(std::move(out));
}

std::vector<uint8_t> WriteVocLooped(const std::vector<uint8_t>& pcm, int timeConstant,
                                    size_t loopStart, size_t loopLength, int plays) {
    if (loopLength == 0 || loopStart + loopLength > pcm.size() || plays < 2 || plays > 65536)
        throw std::runtime_error("a voice loop must lie inside the voice and play 2 or more times");
    std::vector<uint8_t> out = Header();
    if (loopStart > 0)
        PutSound(out, pcm.data(), loopStart, timeConstant);
    out.push_back(6); // repeat start
    PutLe(out, 2, 3);
    // The first pass is not counted: 4 plays store 3, and the 65536 maximum stores 65535, the most
    // 16 bits hold.
    PutLe(out, static_cast<uint32_t>(plays - 1), 2);
    PutSound(out, pcm.data() + loopStart, loopLength, timeConstant);
    out.push_back(7); // repeat end
    PutLe(out, 0, 3);
    if (loopStart + loopLength < pcm.size())
        PutSound(out, pcm.data() + loopStart + loopLength, pcm.size() - loopStart - loopLength,
                 timeConstant);
    return Finish(std::move(out));
}

std::vector<uint8_t> WriteWav8(const std::vector<uint8_t>& pcm, int rate) {
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    PutLe(out, static_cast<uint32_t>(36 + pcm.size()), 4);
    PutText(out, "WAVEfmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second equal the sample rate, since a mono 8-bit frame is one byte.
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, 1, 2);
    PutLe(out, 8, 2);
    PutText(out, "data");
    PutLe(out, static_cast<uint32_t>(pcm.size()), 4);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

} // namespace content::sound
