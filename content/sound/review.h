// The review of the sound in review/: each module as the demo plays it (one pass and a few
// seconds past its loop, 8-bit at its part's mixing rate) as a WAV, its spectrogram with the
// part's length marked and its form (how alike its seconds are), and one sheet of every
// module's first 20 seconds (waveform and level, the part's volume ramp applied) with the ramp
// and the part's end marked; and one sheet of the voices, their loudness and pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "content/common/content.h"
#include "content/sound/songs.h"
#include "content/sound/voices.h"

namespace content::sound {

// Writes <FILE>.wav, <FILE>.spectrogram.png and <FILE>.form.png; returns the module's first 20
// seconds as the part plays them, for the sheet.
std::vector<int8_t> WriteModuleReview(const Context& ctx, const NamedModule& module,
                                      const std::vector<uint8_t>& file);

constexpr double kSheetSeconds = 20.0;

// modules.png: a strip for every module's first 20 seconds.
void WriteModuleSheet(const Context& ctx, const std::vector<NamedModule>& modules,
                      const std::vector<std::vector<int8_t>>& openings);

// voices.png: a strip for every voice, its loudness as the demo plays it and its pitch.
void WriteVoiceSheet(const Context& ctx, const std::vector<Voice>& voices);

} // namespace content::sound
