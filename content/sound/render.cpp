#include "content/sound/render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/mod_player.h"

namespace content::sound {
namespace {

constexpr double kFrameSeconds = 1.0 / 70.086; // one retrace, when the parts move the volume

// The module loaded as the demo's kit loads it (8-bit mono); throws when the library refuses it.
void Load(pc::ModPlayer& player, const std::vector<uint8_t>& file) {
    if (!pc::ModLoad(player, file.data(), file.size(), false))
        throw std::runtime_error("libopenmpt refuses the module");
}

void Volume(pc::ModPlayer& player, int v) {
    for (int ch = 0; ch < player.channels; ++ch)
        pc::ModSetVolume(player, ch, static_cast<uint8_t>(v));
}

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
    std::vector<int8_t> pcm(static_cast<size_t>(seconds * rate));
    pc::ModPlayer player;
    Load(player, file);
    size_t done = 0;
    for (size_t frame = 0; frame < volume.size() && done < pcm.size(); ++frame) {
        Volume(player, volume[frame]);
        const size_t end =
            std::min(pcm.size(), static_cast<size_t>((frame + 1) * kFrameSeconds * rate));
        pc::ModRender8(player, rate, pcm.data() + done, end - done);
        done = end;
    }
    Volume(player, volume.empty() ? 255 : volume.back());
    pc::ModRender8(player, rate, pcm.data() + done, pcm.size() - done);
    pc::ModRelease(player);
    return pcm;
}

double SongSeconds(const std::vector<uint8_t>& file) {
    pc::ModPlayer player;
    Load(player, file);
    const double seconds = pc::ModSongSeconds(player);
    pc::ModRelease(player);
    return seconds;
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
