// The one mixer: the kit's music and the voice driver's output, at 44100 Hz, 16-bit stereo.
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

#include <algorithm>

namespace pc {

std::mutex& SoundLock() {
    static std::mutex lock;
    return lock;
}

void Resampler::SetRate(uint32_t rate) { step = (static_cast<uint64_t>(rate) << 32) / kMixRate; }

void MixAudio(int16_t* out, size_t frames) {
    std::lock_guard lock(SoundLock());
    for (size_t i = 0; i < frames; ++i) {
        int32_t left = 0, right = 0;
        KitNextFrame(left, right);
        const int32_t voice = VoiceNextSample();
        // Music and voice share the output at equal weight, as on the card's mixer.
        left = std::clamp((left + voice) * 3 / 4, -32768, 32767);
        right = std::clamp((right + voice) * 3 / 4, -32768, 32767);
        out[2 * i] = static_cast<int16_t>(left);
        out[2 * i + 1] = static_cast<int16_t>(right);
    }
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
