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
// the sample buffer afterwards is not heard (it never does so while a voice plays). The copy
// holds only the bytes the program says it loaded; a block whose header claims more is cut
// there and the voice ends, so a voice never plays whatever lies after its buffer.
//
// The walker always moves on: each sample it gives costs at most kBlocksPerSample blocks, and
// a repeat whose pass gave no sample and no silence ends the voice instead of going round
// again, so no chain of blocks (an endless repeat over nothing, say) can hold the mixer.
#include <algorithm>
#include <cstring>

#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

namespace pc {

namespace {

// More blocks than 65536 bytes can hold: a walk that only moves forward never reaches it.
constexpr int kBlocksPerSample = 16384;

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

// One block of the chain: its type, its body, and how much of the body lies before the end
// of the data (a block that claims more is cut there).
struct Block {
    uint8_t type = 0;
    uint32_t body = 0;
    uint32_t size = 0;
    uint32_t next = 0;
    bool cut = false;
};

// The block at `at`; false at the terminator, or where the data ends before a whole header.
bool ReadBlock(const uint8_t* data, uint32_t end, uint32_t at, Block& b) {
    if (at >= end || data[at] == 0 || end - at < 4)
        return false;
    const uint32_t length = Le(data + at + 1, 3);
    b.type = data[at];
    b.body = at + 4;
    b.cut = length > end - b.body;
    b.next = b.cut ? end : b.body + length;
    b.size = b.next - b.body;
    return true;
}

// The card's sample clock: rates outside what any card could be set to are held at its ends.
void SetVoiceRate(VoiceState& v, uint32_t rate) {
    v.rate = std::clamp<uint32_t>(rate, 1000, 96000);
    v.resampler.SetRate(v.rate);
}

// What a block gives: samples or silence to play, nothing (walk on), or the end of the voice.
enum class Step { Sound, Next, End };

Step Playing(const VoiceState& v) {
    return v.blockLeft > 0 || v.silenceLeft > 0 ? Step::Sound : Step::Next;
}

// Type 1: time constant, codec, samples. An extended block before it gives rate and channels.
Step SoundBlock(VoiceState& v, const Block& b) {
    if (b.size < 2)
        return Step::Next;
    const uint8_t* body = &v.data[b.body];
    if (v.extendedPending) {
        v.channels = v.extendedChannels;
        SetVoiceRate(v, v.extendedRate);
        v.extendedPending = false;
    } else {
        v.channels = 1;
        SetVoiceRate(v, 1000000u / (256u - body[0]));
    }
    if (body[1] == 0) {
        v.pos = b.body + 2; // the samples are played in place
        v.blockLeft = b.size - 2;
    } else {
        v.silenceLeft = (b.size - 2) / v.channels; // another codec: its time in silence
    }
    return Playing(v);
}

// Type 2: more samples at the rate of the block before.
Step ContinuationBlock(VoiceState& v, const Block& b) {
    v.pos = b.body;
    v.blockLeft = b.size;
    return Playing(v);
}

// Type 3: silence, length - 1 (16-bit) samples at a time constant.
Step SilenceBlock(VoiceState& v, const Block& b) {
    if (b.size < 3)
        return Step::Next;
    v.silenceLeft = Le(&v.data[b.body], 2) + 1u;
    v.channels = 1;
    SetVoiceRate(v, 1000000u / (256u - v.data[b.body + 2]));
    return Step::Sound;
}

// Type 6: the blocks up to the next type 7 play count + 1 times, for ever with FFFFh.
Step RepeatStartBlock(VoiceState& v, const Block& b) {
    if (b.size >= 2) {
        v.repeatLeft = static_cast<uint16_t>(Le(&v.data[b.body], 2));
        v.repeatStart = b.next;
        v.repeatGave = false;
    }
    return Step::Next;
}

// Type 7: back to the repeat's start while passes are left. A pass that gave nothing would
// give nothing again: the voice ends there.
Step RepeatEndBlock(VoiceState& v) {
    if (v.repeatLeft == 0)
        return Step::Next;
    if (!v.repeatGave)
        return Step::End;
    if (v.repeatLeft != 0xFFFF)
        --v.repeatLeft;
    v.pos = v.repeatStart;
    v.repeatGave = false;
    return Step::Next;
}

// Type 8: 16-bit time constant (of all channels together), pack, mode (0 mono, 1 stereo),
// for the sound block that follows.
Step ExtendedBlock(VoiceState& v, const Block& b) {
    if (b.size >= 4) {
        const uint8_t* body = &v.data[b.body];
        v.extendedChannels = body[3] == 1 ? 2 : 1;
        const uint32_t tc = Le(body, 2);
        v.extendedRate = static_cast<uint32_t>(256000000ull / (65536u - tc)) / v.extendedChannels;
        v.extendedPending = true;
    }
    return Step::Next;
}

// Type 9: rate (32-bit), bits, channels, codec (16-bit), 4 reserved bytes, samples.
Step NewFormatBlock(VoiceState& v, const Block& b) {
    if (b.size < 12)
        return Step::Next;
    const uint8_t* body = &v.data[b.body];
    const uint32_t bits = body[4] ? body[4] : 8u;
    v.channels = std::max<uint8_t>(1, body[5]);
    SetVoiceRate(v, Le(body, 4));
    if (bits == 8 && Le(body + 6, 2) == 0) {
        v.pos = b.body + 12;
        v.blockLeft = b.size - 12;
    } else {
        v.silenceLeft = (b.size - 12) * 8u / (bits * v.channels);
    }
    return Playing(v);
}

// Moves to the next block with sound or silence to give; false when the voice has ended.
bool NextBlock(VoiceState& v) {
    for (int walked = 0; walked < kBlocksPerSample; ++walked) {
        Block b;
        if (!ReadBlock(v.data.data(), v.end, v.pos, b))
            return false;
        v.pos = b.next;
        Step step = Step::Next;
        switch (b.type) {
        case 1: step = SoundBlock(v, b); break;
        case 2: step = ContinuationBlock(v, b); break;
        case 3: step = SilenceBlock(v, b); break;
        case 6: step = RepeatStartBlock(v, b); break;
        case 7: step = RepeatEndBlock(v); break;
        case 8: step = ExtendedBlock(v, b); break;
        case 9: step = NewFormatBlock(v, b); break;
        default: break; // markers, text and unknown blocks carry nothing to play
        }
        if (step == Step::End)
            return false;
        if (step == Step::Sound) {
            v.repeatGave = true;
            return true;
        }
    }
    return false;
}

// The next sample at the voice's own rate, -32768..32767; false when the voice has ended.
bool NextVoiceSample(VoiceState& v, int32_t& sample) {
    if (v.blockLeft == 0 && v.silenceLeft == 0 && !NextBlock(v))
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
        const uint32_t length = s.linear ? std::min<uint32_t>(regs.bytes, 65536u - regs.di) : 0;
        std::memset(v.data.data(), 0, v.data.size());
        if (length > 0)
            std::memcpy(v.data.data(), s.linear + regs.di, length);
        v.end = length;
        v.pos = 0;
        v.blockLeft = v.silenceLeft = 0;
        v.extendedPending = false;
        v.repeatLeft = 0;
        v.repeatGave = false;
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

VoiceDataCheck CheckVoiceData(uint16_t segment, uint16_t offset, uint32_t bytes) {
    VoiceDataCheck check;
    const Segment s = Resolve(segment);
    if (!s.linear)
        return check;
    const uint8_t* data = s.linear + offset;
    const uint32_t end = std::min<uint32_t>(bytes, 65536u - offset);
    Block b;
    uint32_t at = 0;
    for (int walked = 0; walked < kBlocksPerSample && ReadBlock(data, end, at, b); ++walked) {
        const uint8_t* body = data + b.body;
        if (check.silentType == 0 && b.type == 1 && b.size >= 2 && body[1] != 0) {
            check.silentType = 1;
            check.codec = body[1];
        }
        if (check.silentType == 0 && b.type == 9 && b.size >= 12 &&
            ((body[4] != 8 && body[4] != 0) || Le(body + 6, 2) != 0)) {
            check.silentType = 9;
            check.bits = body[4];
            check.codec = static_cast<uint16_t>(Le(body + 6, 2));
        }
        check.cut = check.cut || b.cut;
        at = b.next;
    }
    return check;
}

const char* VoiceCodecName(uint16_t codec) {
    switch (codec) {
    case 0: return "8-bit PCM";
    case 1: return "4-bit ADPCM";
    case 2: return "2.6-bit ADPCM";
    case 3: return "2-bit ADPCM";
    case 4: return "16-bit PCM";
    case 6: return "A-law";
    case 7: return "mu-law";
    case 0x200: return "4-bit Creative ADPCM";
    default: return "an unknown codec";
    }
}

namespace {

// The samples the current block still gives before the walker has to move on.
uint32_t SamplesLeftInBlock(const VoiceState& v) {
    return v.silenceLeft > 0 ? v.silenceLeft : (v.blockLeft + v.channels - 1) / v.channels;
}

// The sample `ahead` samples on in the current block (ahead < SamplesLeftInBlock), as
// NextVoiceSample would give it: a stereo frame mixed to mono, a last frame cut short summed
// over the bytes it has.
int32_t SampleAhead(const VoiceState& v, uint32_t ahead) {
    if (v.silenceLeft > 0)
        return 0;
    const uint32_t at = ahead * v.channels;
    int32_t sum = 0;
    for (uint32_t c = 0; c < v.channels && at + c < v.blockLeft; ++c)
        sum += (v.data[v.pos + at + c] - 128) * 256;
    return sum / v.channels;
}

// Takes `count` samples of the current block (count <= SamplesLeftInBlock).
void TakeSamples(VoiceState& v, uint32_t count) {
    if (v.silenceLeft > 0) {
        v.silenceLeft -= count;
        return;
    }
    const uint32_t bytes = std::min(v.blockLeft, count * v.channels);
    v.pos += bytes;
    v.blockLeft -= bytes;
}

int32_t Interpolate(int32_t previous, int32_t current, uint64_t phase) {
    const int64_t f = static_cast<int64_t>((phase >> 16) & 0xFFFF);
    return static_cast<int32_t>(previous + ((current - previous) * f >> 16));
}

// One output sample the slow way: the phase moves on by a step, and every whole source sample
// it passes is taken, walking the block chain where a block runs out (which may set a new rate,
// and so a new step, from the next output sample on). 0 once the voice has ended.
int32_t VoiceStep(VoiceState& v) {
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
    return Interpolate(r.previous[0], r.current[0], r.phase);
}

// The source samples a stretch of output takes, with the two before it in front:
// history[0] and [1] are the resampler's previous and current, history[2 + j] the j-th taken.
// A stretch is at most kMixBlock outputs at up to 96000 / 44100 source samples each.
int32_t gHistory[2 + 3 * kMixBlock];

} // namespace

// Called by the mixer under the lock. The output runs in stretches within one block of the
// chain, where the step stays the same and no block is walked: there the k-th output takes
// the samples up to (phase + k * step) >> 32 and lies between the last two taken. Only the
// output sample that takes a block's first sample goes the slow way.
bool VoiceRender(int32_t* out, size_t n) {
    VoiceState& v = Voice();
    if (!v.playing)
        return false;
    Resampler& r = v.resampler;
    for (size_t i = 0; i < n;) {
        if (!v.playing) {
            if (out)
                std::fill(out + i, out + n, 0);
            break;
        }
        // The outputs that take no more than what the block has left: phase + k * step stays
        // below (left + 1) whole samples.
        const uint64_t left = SamplesLeftInBlock(v);
        const uint64_t room = ((left + 1) << 32) - 1 - r.phase;
        const size_t k = static_cast<size_t>(std::min<uint64_t>(n - i, room / r.step));
        if (k == 0) {
            const int32_t s = VoiceStep(v);
            if (out)
                out[i] = v.speakerOn ? s : 0;
            ++i;
            continue;
        }
        const uint64_t end = r.phase + k * r.step;
        const uint32_t taken = static_cast<uint32_t>(end >> 32);
        if (out && !v.speakerOn) {
            std::fill(out + i, out + i + k, 0);
        } else if (out) {
            // Silence and mono samples after whole samples, the common case, are whole 8-bit
            // samples times 256: they go through the mixer's resampler in those units.
            const bool whole = (v.silenceLeft > 0 || v.channels == 1) && r.previous[0] % 256 == 0 &&
                               r.current[0] % 256 == 0;
            const int32_t unit = whole ? 256 : 1;
            gHistory[0] = r.previous[0] / unit;
            gHistory[1] = r.current[0] / unit;
            if (v.silenceLeft > 0) {
                std::fill(gHistory + 2, gHistory + 2 + taken, 0);
            } else if (v.channels == 1) {
                const uint8_t* pcm = v.data.data() + v.pos;
                for (uint32_t j = 0; j < taken; ++j)
                    gHistory[2 + j] = (pcm[j] - 128) * (256 / unit);
            } else {
                for (uint32_t j = 0; j < taken; ++j)
                    gHistory[2 + j] = SampleAhead(v, j);
            }
            if (whole) {
                ResampleWhole(gHistory, out + i, k, r.phase, r.step);
            } else {
                uint64_t t = r.phase;
                for (size_t q = 0; q < k; ++q) {
                    t += r.step;
                    const size_t c = static_cast<size_t>(t >> 32);
                    out[i + q] = Interpolate(gHistory[c], gHistory[c + 1], t);
                }
            }
        }
        if (taken >= 2) {
            r.previous[0] = SampleAhead(v, taken - 2);
            r.current[0] = SampleAhead(v, taken - 1);
        } else if (taken == 1) {
            r.previous[0] = r.current[0];
            r.current[0] = SampleAhead(v, 0);
        }
        TakeSamples(v, taken);
        r.phase = end & 0xFFFFFFFFu;
        i += k;
    }
    return true;
}

} // namespace pc
