/*
 * Plays a finished module file through libxmp into memory, measures its level and adjusts the
 * module's volumes to reach a wanted one. RenderAsKit and SongSeconds each create their own
 * KitPlayer, so every render starts at the beginning of the song. TrimLoudness ties the rest
 * together: it writes the module, measures its length and level, scales the volumes and, where a
 * sample met the ceiling, measures once more.
 */
#include "content/sound/render.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content::sound {
namespace {

constexpr int kXmpMaxVolume = 100;
constexpr double kFrameSeconds = 1.0 / 70.086; // one retrace, when the parts move the volume

// A libxmp player set up as the demo's kit sets it up; freed on destruction.
class KitPlayer {
public:
    KitPlayer(const std::vector<uint8_t>& file, int rate) : ctx_(xmp_create_context()) {
        if (!ctx_ || xmp_load_module_from_memory(ctx_, file.data(), static_cast<long>(file.size())))
            throw std::runtime_error("libxmp refuses the module");
        loaded_ = true;
        if (xmp_start_player(ctx_, rate, XMP_FORMAT_8BIT | XMP_FORMAT_MONO) != 0)
            throw std::runtime_error("libxmp cannot start the module");
        started_ = true;
        xmp_set_player(ctx_, XMP_PLAYER_MIX, 0);
        xmp_set_player(ctx_, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    }
    // Undoes the set-up in reverse order, and the flags limit it to the steps that were reached.
    ~KitPlayer() {
        if (started_)
            xmp_end_player(ctx_);
        if (loaded_)
            xmp_release_module(ctx_);
        if (ctx_)
            xmp_free_context(ctx_);
    }
    // A copy would hold the same context and free it a second time.
    KitPlayer(const KitPlayer&) = delete;
    KitPlayer& operator=(const KitPlayer&) = delete;

    xmp_context Context() const { return ctx_; }
    // Maps 0..255 to libxmp's percentage with integer division: 255 gives 100 and 128 gives 50.
    void Volume(int v) {
        for (int ch = 0; ch < 4; ++ch)
            xmp_channel_vol(ctx_, ch, v * kXmpMaxVolume / 255);
    }
    void Play(int8_t* out, size_t count) {
        // The last argument, 0, turns libxmp's loop check off, so playing continues past the end
        // of the song.
        if (count > 0)
            xmp_play_buffer(ctx_, out, static_cast<int>(count), 0);
    }

private:
    xmp_context ctx_;
    bool loaded_ = false, started_ = false;
};

// Every volume of the module (the samples' own and every Cxx) times `gain`, rounded and kept
// within 0..64.
Module ScaleVolumes(const Module& module, double gain) {
    Module m = module;
    const auto scale = [gain](int v) {
        return std::clamp(static_cast<int>(std::lround(v * gain)), 0, 64);
    };
    for (Sample& s : m.samples)
        s.volume = scale(s.volume);
    for (Pattern& p : m.patterns)
        for (Row& row : p)
            for (Cell& cell : row)
                if (cell.effect == 0xC)
                    cell.param = scale(cell.param);
    return m;
}

} // namespace

std::vector<int8_t> RenderAsKit(const std::vector<uint8_t>& file, int rate, double seconds,
                                const std::vector<uint8_t>& volume) {
    KitPlayer player(file, rate);
    std::vector<int8_t> pcm(static_cast<size_t>(seconds * rate));
    size_t done = 0;
    for (size_t frame = 0; frame < volume.size() && done < pcm.size(); ++frame) {
        player.Volume(volume[frame]);
        // The end is computed from the frame number instead of adding up rounded lengths, so no
        // drift builds up. At 10000 Hz the first three frames end at samples 142, 285 and 428.
        const size_t end =
            std::min(pcm.size(), static_cast<size_t>((frame + 1) * kFrameSeconds * rate));
        player.Play(pcm.data() + done, end - done);
        done = end;
    }
    // The last volume holds for the remainder; an empty list gives full volume for the whole
    // render.
    player.Volume(volume.empty() ? 255 : volume.back());
    player.Play(pcm.data() + done, pcm.size() - done);
    return pcm;
}

double SongSeconds(const std::vector<uint8_t>& file) {
    KitPlayer player(file, kPartMixRate);
    xmp_play_frame(player.Context());
    xmp_frame_info info{};
    xmp_get_frame_info(player.Context(), &info);
    // libxmp reports the total time in milliseconds.
    return info.total_time / 1000.0;
}

double RmsDb(const std::vector<int8_t>& pcm, size_t from, size_t to) {
    to = std::min(to, pcm.size());
    if (from >= to)
        return -120.0;
    double energy = 0;
    for (size_t i = from; i < to; ++i)
        energy += static_cast<double>(pcm[i]) * pcm[i];
    const double rms = std::sqrt(energy / static_cast<double>(to - from)) / 128.0;
    return rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0;
}

Module TrimLoudness(const Module& module, int rate, double seconds, double targetDb) {
    const auto file = WriteModule(module);
    const double heard = std::min(seconds, SongSeconds(file));
    // A level difference in dB becomes an amplitude factor: 6 dB too quiet gives a gain of about
    // 2.
    double gain = std::pow(10.0, (targetDb - RmsDb(RenderAsKit(file, rate, heard))) / 20.0);
    Module trimmed = ScaleVolumes(module, gain);
    // A volume that met the ceiling of 64 rose less than the rest: measure again and make up
    // with the others.
    bool clamped = false;
    for (const Sample& s : module.samples)
        clamped = clamped || s.volume * gain > 64.0;
    if (clamped) {
        const double db = RmsDb(RenderAsKit(WriteModule(trimmed), rate, heard));
        gain *= std::pow(10.0, (targetDb - db) / 20.0);
        // The combined gain is applied to the original module, so volumes are not rounded twice
        // and those cut at 64 do not lose their proportion for good.
        trimmed = ScaleVolumes(module, gain);
    }
    return trimmed;
}

} // namespace content::sound
