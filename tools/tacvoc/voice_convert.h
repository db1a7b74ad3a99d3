// A voice for the demo's data folder from a WAV file's bytes, as tacvoc makes it and as the
// browser's page makes it from a WAV dropped onto it. See tools/tacvoc/tacvoc.cpp for what is
// done to the sound: mixed to mono, resampled to a rate the card's time constant gives, set to
// the level of the pack's voices (unless `normalize` is off), 8 bits with triangular dither,
// in one sound block of a Creative Voice file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tacvoc {

struct Voice {
    std::vector<uint8_t> voc; // the file; empty when refused
    std::string error;        // why it was refused: "'NAME' is not a WAV file (RIFF WAVE)"
    // Said of a voice longer than the demo's buffer: "is N bytes, more than the 48000 a voice
    // may have: the demo plays its first ..."; empty otherwise.
    std::string warning;
    // "N samples at R Hz, S s, B bytes[, +G dB to the level of the demo's voices]"
    std::string summary;
};

// The WAV in `file` (read from its start, a piece at a time, the header checked before any
// sample), `in` naming it in the messages. askedRate 0: the WAV's own.
Voice VoiceFromWav(std::FILE* file, const std::string& in, uint32_t askedRate, bool normalize);

} // namespace tacvoc
