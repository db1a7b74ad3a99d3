// Creative's voice driver, as the program sees it: loaded into a memory block, called by
// function number, playing Creative Voice data blocks in the background and keeping the
// status word nonzero while it does.
//
// Blocks understood: 0 terminator, 1 sound data (time constant, codec), 2 continuation,
// 3 silence, 4 marker and 5 text (skipped), 6/7 repeat, 8 extended (rate and channels of the
// next sound block), 9 new format (rate, bits, channels, codec). Only 8-bit unsigned PCM is
// played; other codecs are skipped as silence of their length. Stereo data is mixed to mono,
// as the Sound Blaster Pro's voice output reached this mono mixer.
//
// The voice data is copied out of memory when it is started: what the program writes into
// the sample buffer afterwards is not heard (it never does so while a voice plays).
#include <algorithm>
#include <cstring>

#include "platform/memory.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

namespace pc {

namespace {

bool IsDriver(uint16_t segment) {
    const Segment s = Resolve(segment);
    if (!s.linear)
        return false;
    return std::memcmp(s.linear + 3, "CT-VOICE", 8) == 0;
}

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void Finish(VoiceState& v) {
    v.playing = false;
    if (v.status)
        v.status->store(0);
}

// Moves to the next block with sound or silence to give; false at the end of the chain.
bool NextBlock(VoiceState& v) {
    for (;;) {
        if (v.pos >= v.data.size())
            return false;
        const uint8_t type = v.data[v.pos];
        if (type == 0 || v.pos + 4 > v.data.size())
            return false;
        const uint32_t length = Le(&v.data[v.pos + 1], 3);
        const uint32_t body = v.pos + 4;
        const uint32_t next =
            std::min<uint32_t>(body + length, static_cast<uint32_t>(v.data.size()));
        const uint32_t available = next - body;
        v.pos = next;
        switch (type) {
        case 1: // sound data: time constant, codec, samples
            if (available < 2)
                break;
            if (v.extendedPending) {
                v.rate = v.extendedRate;
                v.channels = v.extendedChannels;
                v.extendedPending = false;
            } else {
                v.rate = 1000000u / (256u - v.data[body]);
                v.channels = 1;
            }
            if (v.data[body + 1] == 0) {
                v.pos = body + 2; // play the samples in place
                v.blockLeft = available - 2;
                v.resampler.SetRate(v.rate);
                return true;
            }
            v.silenceLeft = (available - 2) / v.channels; // unknown codec: its time in silence
            v.resampler.SetRate(v.rate);
            return true;
        case 2: // continuation with the same rate
            v.pos = body;
            v.blockLeft = available;
            return true;
        case 3: // silence: length - 1 (16-bit), time constant
            if (available < 3)
                break;
            v.silenceLeft = Le(&v.data[body], 2) + 1u;
            v.rate = 1000000u / (256u - v.data[body + 2]);
            v.channels = 1;
            v.resampler.SetRate(v.rate);
            return true;
        case 6: // repeat start: count - 1 more times, FFFFh for ever
            if (available >= 2) {
                v.repeatLeft = static_cast<uint16_t>(Le(&v.data[body], 2));
                v.repeatStart = next;
            }
            break;
        case 7: // repeat end
            if (v.repeatLeft > 0) {
                if (v.repeatLeft != 0xFFFF)
                    --v.repeatLeft;
                v.pos = v.repeatStart;
            }
            break;
        case 8: // extended: 16-bit time constant, pack, mode (0 mono, 1 stereo)
            if (available >= 4) {
                v.extendedChannels = v.data[body + 3] == 1 ? 2 : 1;
                const uint32_t tc = Le(&v.data[body], 2);
                v.extendedRate =
                    static_cast<uint32_t>(256000000ull / (65536u - tc)) / v.extendedChannels;
                v.extendedPending = true;
            }
            break;
        case 9: // new format: rate, bits, channels, codec (16-bit), reserved
            if (available >= 12) {
                v.rate = Le(&v.data[body], 4);
                const uint8_t bits = v.data[body + 4];
                v.channels = std::max<uint8_t>(1, v.data[body + 5]);
                const uint32_t codec = Le(&v.data[body + 6], 2);
                v.resampler.SetRate(std::clamp<uint32_t>(v.rate, 1000, 96000));
                if (bits == 8 && codec == 0) {
                    v.pos = body + 12;
                    v.blockLeft = available - 12;
                } else {
                    v.silenceLeft =
                        (available - 12) / std::max<uint32_t>(1, bits / 8u * v.channels);
                }
                return true;
            }
            break;
        default: // markers, text and unknown blocks carry nothing to play
            break;
        }
    }
}

// The next sample at the voice's own rate, -32768..32767; false when the voice has ended.
bool NextVoiceSample(VoiceState& v, int32_t& sample) {
    while (v.blockLeft == 0 && v.silenceLeft == 0)
        if (!NextBlock(v))
            return false;
    if (v.silenceLeft > 0) {
        --v.silenceLeft;
        sample = 0;
        return true;
    }
    int32_t sum = 0;
    for (uint8_t c = 0; c < v.channels && v.blockLeft > 0; ++c, --v.blockLeft)
        sum += (v.data[v.pos++] - 128) * 256;
    sample = sum / v.channels;
    return true;
}

} // namespace

VoiceState& Voice() {
    static VoiceState voice;
    return voice;
}

uint16_t VoiceDriverCall(uint16_t driverSegment, uint16_t function, const VoiceRegs& regs) {
    if (!IsDriver(driverSegment))
        return 0xFFFF;
    std::lock_guard lock(SoundLock());
    VoiceState& v = Voice();
    switch (function) {
    case 1: v.port = regs.ax; return 0;
    case 2: v.irq = regs.ax; return 0;
    case 3: v.initialised = true; return 0; // the virtual card answers at any port and IRQ
    case 4: v.speakerOn = regs.ax != 0; return 0;
    case 5: v.status = regs.statusWord; return 0;
    case 6: {
        const Segment s = Resolve(regs.es);
        const uint32_t length = 65536u - regs.di;
        std::memset(v.data.data(), 0, v.data.size());
        if (s.linear)
            std::memcpy(v.data.data(), s.linear + regs.di, length);
        v.pos = 0;
        v.blockLeft = v.silenceLeft = 0;
        v.extendedPending = false;
        v.repeatLeft = 0;
        v.resampler = Resampler{};
        v.resampler.SetRate(8000);
        v.playing = true;
        if (v.status)
            v.status->store(1);
        return 0;
    }
    case 8: Finish(v); return 0;
    case 19: v.dma = regs.ax; return 0;
    default: return 0;
    }
}

VoiceDriverSettings CurrentVoiceDriverSettings() {
    std::lock_guard lock(SoundLock());
    const VoiceState& v = Voice();
    return {v.port, v.irq, v.dma, v.speakerOn};
}

// Called by the mixer under the lock.
int32_t VoiceNextSample() {
    VoiceState& v = Voice();
    if (!v.playing)
        return 0;
    Resampler& r = v.resampler;
    r.phase += r.step;
    while (r.phase >= (uint64_t{1} << 32)) {
        r.phase -= uint64_t{1} << 32;
        int32_t s = 0;
        if (!NextVoiceSample(v, s)) {
            Finish(v);
            return 0;
        }
        r.previous[0] = r.current[0];
        r.current[0] = s;
    }
    const int64_t f = static_cast<int64_t>(r.phase >> 16);
    const int32_t out =
        static_cast<int32_t>(r.previous[0] + ((r.current[0] - r.previous[0]) * f >> 16));
    return v.speakerOn ? out : 0;
}

} // namespace pc
