// Modules heard as the demo plays them: the MOD kit's own player (platform/mod_player.h: 8-bit
// mono at the part's mixing rate, linear interpolation, every channel at full volume),
// and the loudness trim that brings every module to one level.
#pragma once

#include <cstdint>
#include <vector>

#include "content/sound/mod_writer.h"

namespace content::sound {

// The demo's mixing rate under /SB and /SBPRO (the rate the parts pass), and the one of the
// short jingle between parts.
constexpr int kPartMixRate = 10000;
constexpr int kJingleMixRate = 5000;

// The loudness every module is trimmed to: RMS over what its part plays, in dB of the 8-bit
// full scale.
constexpr double kTargetLoudnessDb = -18.5;

// 8-bit mono samples of `seconds` of the module from its start, looping as the kit does.
// `volume` (0..255 per frame of 70 Hz, the kit's volume calls) follows the part's ramp; empty
// means full volume throughout. Throws when libopenmpt refuses the module.
std::vector<int8_t> RenderAsKit(const std::vector<uint8_t>& file, int rate, double seconds,
                                const std::vector<uint8_t>& volume = {});

// How long the song lasts before it loops, in seconds.
double SongSeconds(const std::vector<uint8_t>& file);

// RMS of 8-bit samples in dB of full scale (128); -120 for silence.
double RmsDb(const std::vector<int8_t>& pcm, size_t from = 0, size_t to = SIZE_MAX);

// The module with its volumes scaled so that the RMS of its first `seconds` (at most one pass
// of the song) rendered at `rate` comes to `targetDb`.
Module TrimLoudness(const Module& module, int rate, double seconds, double targetDb);

} // namespace content::sound
