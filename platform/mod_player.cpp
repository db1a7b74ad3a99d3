/*
 * Wraps a libopenmpt module as a song that renders to signed 8-bit samples. ModLoad opens the
 * bytes, applies the playback settings and records each channel's starting volume, which
 * ModSetVolume later scales. ModRender8 pulls 16-bit samples through the player's fixed buffer and
 * narrows them, advancing the song as it goes. Without a loaded module, rendering gives silence,
 * volume changes do nothing and the duration is zero.
 */
#include "platform/mod_player.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

constexpr int32_t kHardStereoPercent = 200;
constexpr int32_t kLinearInterpolation = 2;
constexpr int32_t kNoVolumeRamping = 0;
constexpr int32_t kForEver = -1;

} // namespace

void ModWarmUp() {
    // Nothing to read: the library sets up what every module needs, then refuses the bytes.
    static const uint8_t nothing[1] = {0};
    openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
        nothing, 0, openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (ext)
        openmpt_module_ext_destroy(ext);
}

bool ModLoad(ModPlayer& player, const uint8_t* bytes, size_t size, bool stereo) {
    // The previous song goes first, so a failed load leaves the player empty rather than still
    // holding the old one.
    ModRelease(player);
    openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
        bytes, size, openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!ext)
        return false;
    openmpt_module_ext_interface_interactive interactive{};
    openmpt_module* module = openmpt_module_ext_get_module(ext);
    // The interface struct can be filled and still hold null functions, so the two called here are
    // checked before anything relies on them.
    if (!module ||
        !openmpt_module_ext_get_interface(ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                          sizeof interactive) ||
        !interactive.set_channel_volume || !interactive.get_channel_volume) {
        openmpt_module_ext_destroy(ext);
        return false;
    }
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    kHardStereoPercent);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    kLinearInterpolation);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    kNoVolumeRamping);
    openmpt_module_ctl_set_boolean(module, "render.resampler.emulate_amiga", 0);
    openmpt_module_ctl_set_integer(module, "dither", 0);
    openmpt_module_set_repeat_count(module, kForEver);
    // The player takes ownership only now, past every failure return; until here ext must be
    // destroyed by hand.
    player.ext = ext;
    player.module = module;
    player.interactive = interactive;
    player.stereo = stereo;
    // Channels past the 128 that `own` can hold still play, but ModSetVolume ignores them.
    player.channels = std::clamp(openmpt_module_get_num_channels(module), 0,
                                 static_cast<int32_t>(player.own.size()));
    // Read before any ModSetVolume call, which would overwrite these levels in the library. A
    // volume of 0.5 is stored as 32.
    for (int ch = 0; ch < player.channels; ++ch)
        player.own[static_cast<size_t>(ch)] = static_cast<uint8_t>(
            std::clamp(std::lround(interactive.get_channel_volume(ext, ch) * 64.0), 0L, 64L));
    return true;
}

void ModRelease(ModPlayer& player) {
    // The module handle belongs to ext and goes with it, so it is only cleared below, never
    // destroyed itself.
    if (player.ext)
        openmpt_module_ext_destroy(player.ext);
    player.ext = nullptr;
    player.module = nullptr;
    player.channels = 0;
}

void ModSetVolume(ModPlayer& player, int channel, uint8_t volume) {
    if (!player.ext || channel < 0 || channel >= player.channels)
        return;
    // The library keeps a channel volume of 0..64: the kit's 0..255 times the module's own.
    const double own = player.own[static_cast<size_t>(channel)] / 64.0;
    // With an own volume of 32, a volume of 255 gives 0.5 and 51 gives 0.1.
    player.interactive.set_channel_volume(player.ext, channel, own * volume / 255.0);
}

void ModRender8(ModPlayer& player, int32_t rate, int8_t* out, size_t frames) {
    const size_t channels = player.stereo ? 2 : 1;
    // Counted in frames: 1024 in stereo, 2048 in mono. Longer requests take several passes.
    const size_t most = player.wide.size() / channels;
    while (frames > 0) {
        const size_t n = std::min(frames, most);
        // Stays 0 with no module loaded, so the fill below silences the whole piece.
        size_t got = 0;
        if (player.module)
            got = player.stereo
                      ? openmpt_module_read_interleaved_stereo(player.module, rate, n,
                                                               player.wide.data())
                      : openmpt_module_read_mono(player.module, rate, n, player.wide.data());
        // A song that cannot go on (it has no order left to play) is silence from there.
        std::fill(player.wide.begin() + static_cast<std::ptrdiff_t>(got * channels),
                  player.wide.begin() + static_cast<std::ptrdiff_t>(n * channels), int16_t{0});
        // For example 32767 becomes 127, 255 becomes 0 and -1 stays -1.
        for (size_t i = 0; i < n * channels; ++i)
            out[i] = static_cast<int8_t>(player.wide[i] >> 8);
        out += n * channels;
        frames -= n;
    }
}

double ModSongSeconds(ModPlayer& player) {
    return player.module ? openmpt_module_get_duration_seconds(player.module) : 0.0;
}

} // namespace pc
