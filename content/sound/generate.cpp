// The group's entry point: the modules (with their review: a WAV and a spectrogram each, and
// the sheet of their openings), the voices (with a review WAV each) and the voice driver files.
#include <fstream>

#include "content/common/content.h"
#include "content/common/parallel.h"
#include "content/sound/drivers.h"
#include "content/sound/review.h"
#include "content/sound/songs.h"
#include "content/sound/voc_writer.h"
#include "content/sound/voices.h"

namespace content {
namespace {

void WriteReview(const Context& ctx, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(ctx.review / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write review " + name);
}

// Every module on a thread of its own, from composition to review; then the sheet of all.
void MakeModules(const Context& ctx) {
    const int count = sound::ModuleCount();
    std::vector<sound::NamedModule> modules(static_cast<size_t>(count));
    std::vector<std::vector<int8_t>> openings(static_cast<size_t>(count));
    RunConcurrently(count, [&](int i) {
        sound::NamedModule& m = modules[static_cast<size_t>(i)];
        m = sound::ComposeModule(i);
        const std::vector<uint8_t> file = sound::WriteModule(m.module);
        WriteRaw(ctx, m.file, file);
        openings[static_cast<size_t>(i)] = sound::WriteModuleReview(ctx, m, file);
    });
    sound::WriteModuleSheet(ctx, modules, openings);
}

// The voices call espeak-ng one after the other, on one thread.
void MakeVoices(const Context& ctx) {
    const std::vector<sound::Voice> voices = sound::MakeVoices(ctx.review);
    for (const sound::Voice& voice : voices) {
        const auto pcm = sound::QuantiseUnsigned(voice.samples);
        const int constant = sound::VocTimeConstant(voice.rate);
        WriteRaw(ctx, voice.file,
                 voice.plays > 1 ? sound::WriteVocLooped(pcm, constant, voice.loopStart,
                                                         voice.loopLength, voice.plays)
                                 : sound::WriteVoc(pcm, constant));
        WriteReview(ctx, voice.file + ".wav",
                    sound::WriteWav8(sound::QuantiseUnsigned(sound::Unrolled(voice)), voice.rate));
    }
    sound::WriteVoiceSheet(ctx, voices);
}

} // namespace

void GenerateSoundContent(const Context& ctx) {
    RunConcurrently({
        [&] { MakeModules(ctx); },
        [&] { MakeVoices(ctx); },
    });
    WriteRaw(ctx, "SB.DRV", sound::MakeDriverFile("Sound Blaster", "1.00", 2000));
    WriteRaw(ctx, "SBPRO.DRV", sound::MakeDriverFile("Sound Blaster Pro", "1.00", 4800));
}

} // namespace content
