// Modules played as the MOD kit plays them, over libopenmpt's C API: the one place that
// knows the library and sets it up, used by the kit (mod_kit.cpp) and by the content
// generator when it measures and renders the pack's modules.
//
// The settings are those of a Sound Blaster player of the time: linear interpolation between
// the sample points (interpolation filter length 2, not the Amiga resampler), no volume
// ramping (a volume or a note changes at once, as a player's lookup tables changed it), hard
// stereo (libopenmpt places a MOD's channels at a quarter and three quarters; a separation of
// 200 % puts channels 1 and 4 hard left, 2 and 3 hard right), no dither, and the song looped
// for ever from where it jumps back. The output is cut to 8 bits as the card's DAC took it:
// the library's 16-bit sample shifted right by 8 (rounded down), at the library's own level
// (no gain: the pack's modules are trimmed to their loudness through this very output).
//
// The library's calls, all of them here, so that a build may put another libopenmpt behind
// the same names (the WebAssembly one, through a bridge):
//   openmpt_module_ext_create_from_memory, openmpt_module_ext_get_module,
//   openmpt_module_ext_get_interface (LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE:
//     set_channel_volume, get_channel_volume), openmpt_module_ext_destroy,
//   openmpt_log_func_silent,
//   openmpt_module_set_render_param (STEREOSEPARATION_PERCENT, INTERPOLATIONFILTER_LENGTH,
//     VOLUMERAMPING_STRENGTH), openmpt_module_ctl_set_boolean
//     ("render.resampler.emulate_amiga"), openmpt_module_ctl_set_integer ("dither"),
//   openmpt_module_set_repeat_count, openmpt_module_get_num_channels,
//   openmpt_module_get_duration_seconds,
//   openmpt_module_read_mono, openmpt_module_read_interleaved_stereo.
// The module comes from memory: the library reads no file.
#pragma once

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// A module loaded into the library, ready to play from its start.
struct ModPlayer {
    openmpt_module_ext* ext = nullptr; // null: nothing loaded
    openmpt_module* module = nullptr;
    openmpt_module_ext_interface_interactive interactive{};
    bool stereo = false;
    int channels = 0;
    // Each channel's own volume as the module set it (0..64; 64 for a MOD): the kit's volume
    // scales it, so that a format with channel volumes of its own keeps its balance.
    std::array<uint8_t, 128> own{};
    // One read's 16-bit samples before they are cut to 8 bits.
    std::array<int16_t, 2048> wide{};
};

// Readies the library: the first module it opens sets up its resampling tables (some 20 ms of
// work), which this does at once, so that the first module starts as quickly as the others.
void ModWarmUp();

// Loads the file's bytes, mono or stereo; false when the library refuses them (not a module
// it reads, damaged, or without the per-channel volume the kit needs), leaving nothing loaded.
bool ModLoad(ModPlayer& player, const uint8_t* bytes, size_t size, bool stereo);
// Frees what ModLoad took; harmless when nothing is loaded.
void ModRelease(ModPlayer& player);

// Channel `channel`'s volume, 0 silent to 255 the module's own. Heard from the library's
// next tick (a row's step of the song, 20 ms at 125 BPM), which starts with the volumes as
// they stand; kept over the song's loops.
void ModSetVolume(ModPlayer& player, int channel, uint8_t volume);

// The next `frames` frames (interleaved left, right when stereo) at `rate` Hz, 8-bit signed.
void ModRender8(ModPlayer& player, int32_t rate, int8_t* out, size_t frames);

// How long the song plays before it loops, in seconds.
double ModSongSeconds(ModPlayer& player);

} // namespace pc
