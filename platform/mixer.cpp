// The one mixer: the kit's music and the voice driver's output, at 44100 Hz, 16-bit stereo.
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

#include <algorithm>

namespace pc {

std::mutex& SoundLock() {
    static std::mutex lock;
    return lock;
}

void Resampler::SetRate(uint32_t rate) { step = (static_cast<uint64_t>(rate) << 32) / kMixRate; }

namespace {

int32_t gMusicLeft[kMixBlock], gMusicRight[kMixBlock], gVoice[kMixBlock];

} // namespace

void MixAudio(int16_t* out, size_t frames) {
    std::lock_guard lock(SoundLock());
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kMixBlock, frames - done);
        const bool music = KitRender(gMusicLeft, gMusicRight, n);
        const bool voice = VoiceRender(gVoice, n);
        int16_t* o = out + 2 * done;
        done += n;
        if (!music && !voice) {
            std::fill(o, o + 2 * n, int16_t{0});
            continue;
        }
        if (!music) {
            std::fill(gMusicLeft, gMusicLeft + n, 0);
            std::fill(gMusicRight, gMusicRight + n, 0);
        }
        if (!voice)
            std::fill(gVoice, gVoice + n, 0);
        // Music and voice share the output at equal weight, as on the card's mixer.
        for (size_t i = 0; i < n; ++i) {
            o[2 * i] = static_cast<int16_t>(
                std::clamp((gMusicLeft[i] + gVoice[i]) * 3 / 4, -32768, 32767));
            o[2 * i + 1] = static_cast<int16_t>(
                std::clamp((gMusicRight[i] + gVoice[i]) * 3 / 4, -32768, 32767));
        }
    }
}

void SkipAudio(size_t frames) {
    std::lock_guard lock(SoundLock());
    // The voice moves on exactly as in MixAudio: its status word, which the program reads,
    // turns 0 at the same output frame. The music is not rendered at all: the program cannot
    // ask the kit where the module is, and with no one listening nothing of it is ever heard,
    // so libxmp standing still changes nothing the program or an output can observe.
    VoiceRender(nullptr, frames);
}

size_t AudioFramesForFrame(uint64_t number) {
    auto until = [](uint64_t n) {
        return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * kFrameNs * kMixRate) /
                                     1'000'000'000u);
    };
    return static_cast<size_t>(until(number + 1) - until(number));
}

void ResetSound() {
    std::lock_guard lock(SoundLock());
    KitState& k = Kit();
    if (k.playing) {
        xmp_end_player(k.player);
        xmp_release_module(k.player);
    }
    k.playing = false;
    k.initialised = false;
    k.memorySegment = 0;
    k.volume[0] = k.volume[1] = k.volume[2] = k.volume[3] = 255;
    VoiceState& v = Voice();
    v.initialised = v.speakerOn = v.playing = false;
    v.status = nullptr;
    v.port = 0x220;
    v.irq = 7;
    v.dma = 1;
}

} // namespace pc
