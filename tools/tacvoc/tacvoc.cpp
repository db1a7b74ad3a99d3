// tacvoc: a WAV file into a voice the demo plays.
//
//   tacvoc [--rate HZ] [--no-normalize] IN.wav OUT.VOC
//
// The demo's voice driver plays 8-bit unsigned mono PCM from one 48000-byte buffer: a Creative
// Voice file of a 26-byte header, one sound block (type 1: time constant, codec 0, samples) and
// the terminator. A WAV of 8 to 32-bit PCM or 32-bit float, of any channel count and rate, is
// mixed to mono, resampled to the rate the block's time constant really gives (1000000 / n Hz,
// the rate of the WAV when it is one of those, else the nearest such rate within 4000..44100
// Hz) with a windowed-sinc filter, set to the level of the content pack's voices, and reduced to
// 8 bits with triangular dither. The level is the one the generator gives every voice: the
// loudest 400 ms of the sound as the demo outputs it (EBU R128 momentary loudness) at
// kVoiceLufs, 2 LU above the parts' music, its peak held to kVoicePeak; a quiet source is raised
// by at most 36 dB. With --no-normalize the source keeps its level (and an 8-bit mono WAV at
// such a rate passes through untouched). A result longer than the buffer is written with a
// warning that says how much of it the demo plays; a sound that would be silence at 8 bits, or
// a WAV in a compressed encoding, is refused. The header is checked before any sample is read
// (a rate of 1000..768000 Hz, a result that fits in one block), and the samples are read and
// resampled a piece at a time: what tacvoc holds grows with the voice it makes, not with the
// WAV.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/tacvoc/voice_convert.h"

namespace {

constexpr char kHelp[] =
    "usage: tacvoc [--rate HZ] [--no-normalize] IN.wav OUT.VOC\n"
    "\n"
    "Makes a voice for the demo's data folder (BANG.VOC, FLYING.VOC ...) from a WAV file:\n"
    "8-bit unsigned mono PCM in one sound block, the only kind the demo's voice driver plays.\n"
    "  IN.wav     8, 16, 24 or 32-bit PCM or 32-bit float, mono, stereo or more channels (mixed\n"
    "             to mono), at 1000..768000 Hz\n"
    "  --rate HZ  the voice's rate, 4000..44100 (default: the WAV's own rate, held to that\n"
    "             range); the voice plays at 1000000 / n Hz, the nearest such rate, and the\n"
    "             sound is resampled to it exactly\n"
    "  --no-normalize  keep the source's level; by default the voice is set to play as loud\n"
    "             as the demo's own voices: its loudest 400 ms at -17.5 LUFS (EBU R128) as the\n"
    "             demo outputs it, 2 LU above the parts' music, its peak at most 97 % of full\n"
    "             scale (a quiet source is raised by at most 36 dB)\n"
    "A voice may hold 48000 bytes: 47968 samples, 6.0 s at 8000 Hz, 2.2 s at 22222 Hz. A longer\n"
    "result is written with a warning (the demo plays its first 48000 bytes); use a lower\n"
    "--rate or a shorter sound to fit. A WAV that is silent at 8 bits is refused.\n";

bool Fail(const std::string& message) {
    std::fprintf(stderr, "tacvoc: %s\n", message.c_str());
    return false;
}

int Refuse(const std::string& message) {
    Fail(message);
    return 1;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::remove(temp.c_str());
            return Fail("cannot write '" + path + "'");
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Fail("cannot write '" + path + "'");
    }
    return true;
}

int Convert(const std::string& in, const std::string& out, uint32_t askedRate, bool normalize) {
    std::FILE* file = std::fopen(in.c_str(), "rb");
    if (!file)
        return Refuse("cannot read '" + in + "'");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    const tacvoc::Voice voice = tacvoc::VoiceFromWav(file, in, askedRate, normalize);
    if (voice.voc.empty())
        return Refuse(voice.error);
    if (!WriteFile(out, voice.voc))
        return 1;
    if (!voice.warning.empty())
        std::fprintf(stderr, "tacvoc: warning: '%s' %s\n", out.c_str(), voice.warning.c_str());
    std::printf("%s: %s\n", out.c_str(), voice.summary.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    uint32_t rate = 0;
    bool normalize = true;
    if (const auto at = std::find(args.begin(), args.end(), "--no-normalize"); at != args.end()) {
        normalize = false;
        args.erase(at);
    }
    if (args.size() >= 2 && args[0] == "--rate") {
        char* end = nullptr;
        const unsigned long v = std::strtoul(args[1].c_str(), &end, 10);
        if (end == args[1].c_str() || *end != '\0' || v < 4000 || v > 44100) {
            std::fprintf(stderr, "tacvoc: --rate takes 4000..44100 Hz, not '%s'\n",
                         args[1].c_str());
            return 2;
        }
        rate = static_cast<uint32_t>(v);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    return Convert(args[0], args[1], rate, normalize);
}
