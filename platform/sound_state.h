// The sound devices' shared state, for the platform's sound units only. Everything here is
// guarded by SoundLock(), except the status word the driver was given (an atomic).
#pragma once

#ifndef ORV_PLATFORM_BUILD
#error "for the units of platform/ only"
#endif

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/mod_player.h"

namespace pc {

std::mutex& SoundLock();

// A mono source played at its own rate into the mixer's rate, with linear interpolation
// between its samples (the card's DAC at a low rate, smoothed by its output filter).
struct Resampler {
    uint64_t step = 0;  // source samples per output sample, 32.32 fixed point
    uint64_t phase = 0; // fraction of the way from `previous` to `current`
    int32_t previous[2] = {0, 0};
    int32_t current[2] = {0, 0};
    void SetRate(uint32_t rate);
};

struct KitState {
    ModPlayer player; // the playing module, loaded while `playing`
    bool initialised = false;
    bool playing = false;
    uint16_t device = 0;
    uint16_t option = 0;
    uint32_t rate = 0;
    uint16_t memorySegment = 0;               // the arena block holding the module
    uint8_t volume[4] = {255, 255, 255, 255}; // channel c takes volume[c % 4]
    // 8-bit frames rendered by the player at the module's rate, consumed by the resampler.
    std::array<int8_t, 2048> rendered{};
    size_t renderedFrames = 0, renderedPos = 0;
    Resampler resampler;
};

struct VoiceState {
    bool initialised = false;
    bool speakerOn = false;
    uint16_t port = 0x220, irq = 7, dma = 1;
    std::atomic<uint16_t>* status = nullptr;
    // The voice data being played: a copy of the bytes the program handed over, from where it
    // pointed. `end` bounds every block: nothing at or past it is ever played.
    std::array<uint8_t, 65536> data{};
    uint32_t end = 0;
    bool playing = false;
    uint32_t pos = 0;         // next byte of the block chain
    uint32_t blockLeft = 0;   // PCM bytes left in the current sound block
    uint32_t silenceLeft = 0; // samples of silence left
    uint32_t rate = 8000;
    uint8_t channels = 1;
    bool extendedPending = false; // an extended block set the rate of the next sound block
    uint32_t extendedRate = 0;
    uint8_t extendedChannels = 1;
    uint32_t repeatStart = 0;
    uint16_t repeatLeft = 0; // FFFFh: for ever
    bool repeatGave = false; // this pass of the repeat gave sound or silence
    Resampler resampler;
};

KitState& Kit();
VoiceState& Voice();

// The mixer works in blocks of at most this many output frames.
inline constexpr size_t kMixBlock = 1024;

// The next n (at most kMixBlock) output frames of each source at the mixer's rate,
// -32768..32767 per channel. Each returns false, writing nothing, when the source is silent
// for the whole block because nothing plays; the voice, once started, fills every frame (with
// 0 after its end). VoiceRender with out null moves the voice on exactly as far without
// computing the samples: the status word ends at the same output frame.
bool KitRender(int32_t* left, int32_t* right, size_t n);
bool VoiceRender(int32_t* out, size_t n);

// n outputs of the resampler from history[0], [1], ... in units of 256 (whole 8-bit samples,
// so that neighbours differ by at most 255), phase t and step as in Resampler: the k-th output
// is 256 history[c] plus the fraction of the way to history[c + 1] that the phase's top 16
// bits give, c = (t + k * step) >> 32.
void ResampleWhole(const int32_t* history, int32_t* out, size_t n, uint64_t t, uint64_t step);

} // namespace pc
