// The group's entry point: the modules, voices and voice driver files, with a review WAV of
// every voice (the modules are rendered for review by the tests, through libxmp).
#include <cstdio>
#include <fstream>

#include "content/common/content.h"
#include "content/sound/drivers.h"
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

} // namespace

// Runs on one thread: the voices call espeak-ng one after the other.
void GenerateSoundContent(const Context& ctx) {
    for (const auto& [file, module] : sound::ComposeModules())
        WriteRaw(ctx, file, sound::WriteModule(module));
    for (const sound::Voice& voice : sound::MakeVoices(ctx.review)) {
        const auto pcm = sound::QuantiseUnsigned(voice.samples);
        WriteRaw(ctx, voice.file, sound::WriteVoc(pcm, sound::VocTimeConstant(voice.rate)));
        WriteReview(ctx, voice.file + ".wav", sound::WriteWav8(pcm, voice.rate));
    }
    WriteRaw(ctx, "SB.DRV", sound::MakeDriverFile("Sound Blaster", "1.00", 2000));
    WriteRaw(ctx, "SBPRO.DRV", sound::MakeDriverFile("Sound Blaster Pro", "1.00", 4800));
}

} // namespace content
