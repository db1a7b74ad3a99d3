// The MOD player kit over libopenmpt (mod_player.h). The module is rendered at the rate the
// program asked for (5000 Hz really sounds like 5000 Hz) in 8 bits, as the Sound Blaster
// played it: mono, or with the Pro's stereo option the channels hard left and right as its
// players panned them (1 and 4 left, 2 and 3 right). The PC speaker gets mono cut down to 6
// bits, the resolution a speaker driver of the time reached with its pulse-width trick.
//
// The kit takes four channel volumes, one per voice of a four-channel module. A module with
// more channels (6CHN/8CHN MODs, S3M, XM, IT) gets them in turn: channel c takes the volume
// of channel c mod 4, so that the program's ramps and fades reach every voice it hears.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/machine_state.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "platform/sound_state.h"

namespace pc {

namespace {

void ApplyVolumes(KitState& k) {
    for (int ch = 0; ch < k.player.channels; ++ch)
        ModSetVolume(k.player, ch, k.volume[ch % 4]);
}

// Reads the module file whole through DOS, as the kit loaded it into memory.
bool ReadModule(std::string_view name, std::vector<uint8_t>& bytes) {
    const DosResult open = DosOpen(name, OpenMode::Read);
    if (open.error)
        return false;
    const uint16_t handle = static_cast<uint16_t>(open.value);
    const DosResult size = DosSeek(handle, 0, 2);
    DosSeek(handle, 0, 0);
    bytes.resize(size.value);
    const DosResult read = DosRead(handle, bytes.data(), size.value);
    DosClose(handle);
    return read.error == 0 && read.value == size.value;
}

} // namespace

KitState& Kit() {
    static KitState kit;
    return kit;
}

void KitInit() {
    ModWarmUp(); // the library's one-time set-up here, not at the first module's start
    std::lock_guard lock(SoundLock());
    Kit().initialised = true;
}

uint16_t KitLoadAndPlay(uint16_t device, uint16_t rate, uint16_t option, uint16_t mode,
                        std::string_view name) {
    (void)mode; // the kit's own mode word; nothing here depends on it
    KitState& k = Kit();
    {
        std::lock_guard lock(SoundLock());
        if (!k.initialised || k.playing || (device != 0 && device != 7))
            return kKitOutputError;
    }
    std::vector<uint8_t> bytes;
    if (!ReadModule(name, bytes))
        return kKitCorrupt;
    // The module lives in conventional memory while it plays.
    const uint32_t paragraphs = static_cast<uint32_t>(bytes.size() / 16 + 1);
    const uint16_t segment = paragraphs <= ArenaLargestFree() ? ArenaAllocate(paragraphs) : 0;
    if (segment == 0)
        return kKitOutOfMemory;
    // Loaded outside the lock: the mixer does not touch the player while nothing plays, and
    // the library's reading of a long song does not hold up the audio thread.
    const bool stereo = device == 7 && option == 1;
    if (!ModLoad(k.player, bytes.data(), bytes.size(), stereo)) {
        ArenaFree(segment);
        return kKitCorrupt;
    }
    const int playRate = rate < 4000 ? 4000 : rate > 48000 ? 48000 : rate;
    std::lock_guard lock(SoundLock());
    k.playing = true;
    k.device = device;
    k.option = option;
    k.memorySegment = segment;
    k.rate = static_cast<uint32_t>(playRate);
    k.renderedFrames = k.renderedPos = 0;
    k.resampler = Resampler{};
    k.resampler.SetRate(static_cast<uint32_t>(playRate));
    ApplyVolumes(k);
    return kKitPlaying;
}

void KitSetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
    std::lock_guard lock(SoundLock());
    KitState& k = Kit();
    const uint8_t v[4] = {v1, v2, v3, v4};
    std::memcpy(k.volume, v, 4);
    if (k.playing)
        ApplyVolumes(k); // kept until a module plays, and given to it as it starts
}

void KitStop() {
    std::lock_guard lock(SoundLock());
    KitState& k = Kit();
    if (!k.playing)
        return;
    ModRelease(k.player);
    ArenaFree(k.memorySegment);
    k.memorySegment = 0;
    k.playing = false;
}

namespace {

// The module's samples as the resampler reads them, with the two before the block in front:
// history[0] and [1] are the resampler's previous and current, history[2 + j] the j-th new one.
// A block is at most kMixBlock outputs at up to 48000 / 44100 module samples each.
int32_t gHistoryLeft[2 + 2 * kMixBlock], gHistoryRight[2 + 2 * kMixBlock];

// The next `count` module samples into the histories from `at`, the player rendering a new piece
// whenever the last one is used up. The histories hold them in units of 256, as the 8-bit
// samples are: every value the resampler sees is a whole multiple of 256.
void TakeModuleSamples(KitState& k, size_t at, size_t count) {
    const bool stereo = k.device == 7 && k.option == 1;
    const size_t channels = stereo ? 2 : 1;
    while (count > 0) {
        if (k.renderedPos == k.renderedFrames) {
            // Small pieces of about 1.5 ms, so that a volume change reaches the library before
            // its next tick. The module wraps to where it jumps back and plays on for ever.
            const size_t frames = std::clamp<size_t>(k.rate / 700, 8, k.rendered.size() / channels);
            ModRender8(k.player, static_cast<int32_t>(k.rate), k.rendered.data(), frames);
            k.renderedFrames = frames;
            k.renderedPos = 0;
        }
        const size_t n = std::min(count, k.renderedFrames - k.renderedPos);
        const int8_t* s = k.rendered.data() + k.renderedPos * channels;
        int32_t* left = gHistoryLeft + at;
        int32_t* right = gHistoryRight + at;
        if (k.device == 0) { // the PC speaker: 64 levels, (s * 256) & ~3FFh
            for (size_t j = 0; j < n; ++j)
                left[j] = right[j] = s[j] & ~3;
        } else if (stereo) {
            for (size_t j = 0; j < n; ++j) {
                left[j] = s[2 * j];
                right[j] = s[2 * j + 1];
            }
        } else {
            for (size_t j = 0; j < n; ++j)
                left[j] = right[j] = s[j];
        }
        k.renderedPos += n;
        at += n;
        count -= n;
    }
}

} // namespace

// Called by the mixer under the lock. The resampler moves on by `step` per output frame and
// takes a module sample each time its phase passes a whole one: the k-th output of the block
// has taken the samples up to (phase + k * step) >> 32 and lies between the last two of them.
// Mono music is the same on both sides.
bool KitRender(int32_t* left, int32_t* right, size_t n) {
    KitState& k = Kit();
    if (!k.playing)
        return false;
    Resampler& r = k.resampler;
    const uint64_t end = r.phase + n * r.step;
    const size_t taken = static_cast<size_t>(end >> 32);
    gHistoryLeft[0] = r.previous[0] / 256;
    gHistoryLeft[1] = r.current[0] / 256;
    gHistoryRight[0] = r.previous[1] / 256;
    gHistoryRight[1] = r.current[1] / 256;
    TakeModuleSamples(k, 2, taken);
    ResampleWhole(gHistoryLeft, left, n, r.phase, r.step);
    if (k.device == 7 && k.option == 1)
        ResampleWhole(gHistoryRight, right, n, r.phase, r.step);
    else
        std::copy(left, left + n, right);
    r.phase = end & 0xFFFFFFFFu;
    r.previous[0] = gHistoryLeft[taken] * 256;
    r.current[0] = gHistoryLeft[taken + 1] * 256;
    r.previous[1] = gHistoryRight[taken] * 256;
    r.current[1] = gHistoryRight[taken + 1] * 256;
    return true;
}

} // namespace pc
