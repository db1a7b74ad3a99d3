// The one mixer: the kit's music and the voice driver's output, at 44100 Hz, 16-bit stereo.
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

std::mutex& SoundLock() {
    static std::mutex lock;
    return lock;
}

void Resampler::SetRate(uint32_t rate) { step = (static_cast<uint64_t>(rate) << 32) / kMixRate; }

namespace {

int32_t gMusicLeft[kMixBlock], gMusicRight[kMixBlock], gVoice[kMixBlock];

} // namespace

// n outputs between the history's samples (in units of 256): the k-th lies between
// history[c] and [c + 1], c = (t + k * step) >> 32, at the fraction f the phase's top 16 bits
// give. 256 a + (256 (b - a) f >> 16) is 256 a + ((b - a) f >> 8), which 32 bits hold.
void ResampleWhole(const int32_t* history, int32_t* out, size_t n, uint64_t t, uint64_t step) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four outputs at a time. The samples' difference d is within +-255 and f below 65536, so
    // d f is 2d (f >> 1) + d (f & 1), one multiply-add of 16-bit pairs.
    const __m128i low16 = _mm_set1_epi32(0xFFFF), bit0 = _mm_set1_epi32(1);
    for (; i + 4 <= n; i += 4) {
        const uint64_t t1 = t + step, t2 = t1 + step, t3 = t2 + step, t4 = t3 + step;
        // Loaded a sample at a time, the size they were just stored in.
        const int32_t* h1 = history + (t1 >> 32);
        const int32_t* h2 = history + (t2 >> 32);
        const int32_t* h3 = history + (t3 >> 32);
        const int32_t* h4 = history + (t4 >> 32);
        const __m128i a = _mm_set_epi32(h4[0], h3[0], h2[0], h1[0]);
        const __m128i d = _mm_sub_epi32(_mm_set_epi32(h4[1], h3[1], h2[1], h1[1]), a);
        const __m128i f =
            _mm_srli_epi32(_mm_set_epi32(static_cast<int32_t>(t4), static_cast<int32_t>(t3),
                                         static_cast<int32_t>(t2), static_cast<int32_t>(t1)),
                           16);
        const __m128i x =
            _mm_or_si128(_mm_and_si128(_mm_add_epi32(d, d), low16), _mm_slli_epi32(d, 16));
        const __m128i y =
            _mm_or_si128(_mm_srli_epi32(f, 1), _mm_slli_epi32(_mm_and_si128(f, bit0), 16));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i),
            _mm_add_epi32(_mm_slli_epi32(a, 8), _mm_srai_epi32(_mm_madd_epi16(x, y), 8)));
        t = t4;
    }
#endif
    for (; i < n; ++i) {
        t += step;
        const size_t c = static_cast<size_t>(t >> 32);
        const int32_t f = static_cast<int32_t>((t >> 16) & 0xFFFF);
        const int32_t a = history[c];
        out[i] = a * 256 + ((history[c + 1] - a) * f >> 8);
    }
}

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
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i three = _mm_set1_epi32(3);
        // (x * 3) / 4, rounding towards zero as the division does.
        auto scale = [three](__m128i x) {
            x = _mm_add_epi32(_mm_slli_epi32(x, 1), x);
            return _mm_srai_epi32(_mm_add_epi32(x, _mm_and_si128(_mm_srai_epi32(x, 31), three)), 2);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i voice4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gVoice + i));
            const __m128i left = scale(_mm_add_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(gMusicLeft + i)), voice4));
            const __m128i right = scale(_mm_add_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(gMusicRight + i)), voice4));
            // Interleaved and clamped to 16 bits by the saturating pack.
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(o + 2 * i),
                _mm_packs_epi32(_mm_unpacklo_epi32(left, right), _mm_unpackhi_epi32(left, right)));
        }
#endif
        for (; i < n; ++i) {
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
    // so the player standing still changes nothing the program or an output can observe.
    VoiceRender(nullptr, frames);
}

size_t AudioFramesForFrame(uint64_t number) {
    // The output frames due by the end of frame n, n * kFrameNs * kMixRate / 1e9 rounded down,
    // in 64 bits: the product is a whole part per frame and a remainder below 1e9, whose
    // multiple fits for the next 7e10 frames (30 years).
    constexpr uint64_t kPerFrame = uint64_t{kFrameNs} * kMixRate;
    constexpr uint64_t kWhole = kPerFrame / 1'000'000'000u, kRest = kPerFrame % 1'000'000'000u;
    auto until = [](uint64_t n) { return n * kWhole + n * kRest / 1'000'000'000u; };
    return static_cast<size_t>(until(number + 1) - until(number));
}

void ResetSound() {
    std::lock_guard lock(SoundLock());
    KitState& k = Kit();
    if (k.playing)
        ModRelease(k.player);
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
