#include "tools/tacvoc/voice_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

#include "content/sound/measure.h"
#include "content/sound/voices.h"

namespace tacvoc {
namespace {

constexpr size_t kVoiceFileLimit = 48000;       // the demo's sample buffer
constexpr size_t kVocOverhead = 26 + 4 + 2 + 1; // header, block header, time constant and codec,
                                                // terminator

// The first rate and the last a WAV may declare: below and above them lie no recorded sounds,
// only damaged or hostile headers (a WAV that declares 1 Hz would be resampled by 4000 to 1).
constexpr uint32_t kLowestWavRate = 1000;
constexpr uint32_t kHighestWavRate = 768000;
// A sound block's length field has 24 bits and counts the codec bytes too.
constexpr uint64_t kMostBlockSamples = 0xFFFFFF - 2;

// What the header of a WAV says, and where its samples lie in the file.
struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    bool isFloat = false;
    uint64_t dataAt = 0; // the first sample's offset in the file
    uint64_t frames = 0; // as many whole frames as the data chunk holds within the file
    size_t FrameBytes() const { return static_cast<size_t>(bits / 8) * channels; }
    // 8-bit mono: the samples are already what the driver plays.
    bool Exact8() const { return bits == 8 && channels == 1 && !isFloat; }
};

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// One sample of `bits` (8 unsigned, else signed little-endian, or 32-bit float) as -1..1.
float Sample(const uint8_t* p, uint16_t bits, bool isFloat) {
    if (isFloat) {
        float f = 0;
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    if (bits == 8)
        return (p[0] - 128) / 128.0f;
    const uint32_t v = Le(p, bits / 8) << (32 - bits); // sign in the top bit
    return static_cast<float>(static_cast<int32_t>(v) / 2147483648.0);
}

bool ReadAt(std::FILE* file, uint64_t at, uint8_t* out, size_t n) {
    return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

// Reads the chunks' headers (never the samples) and checks what they declare.
bool ReadWavHeader(std::FILE* file, const std::string& path, Wav& wav, std::string* error) {
    auto Fail = [error](const std::string& message) {
        *error = message;
        return false;
    };
    uint8_t riff[12];
    if (fseeko(file, 0, SEEK_END) != 0)
        return Fail("cannot read '" + path + "'");
    const uint64_t fileSize = static_cast<uint64_t>(ftello(file));
    if (fileSize < 12 || !ReadAt(file, 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail("'" + path + "' is not a WAV file (RIFF WAVE)");
    bool haveFormat = false, haveData = false;
    uint64_t dataSize = 0;
    for (uint64_t at = 12; at + 8 <= fileSize;) {
        uint8_t chunk[8 + 40] = {};
        if (!ReadAt(file, at, chunk, 8))
            return Fail("cannot read '" + path + "'");
        const uint64_t size = std::min<uint64_t>(Le(chunk + 4, 4), fileSize - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (!ReadAt(file, at + 8, chunk + 8, std::min<uint64_t>(size, 40)))
                return Fail("cannot read '" + path + "'");
            uint16_t format = static_cast<uint16_t>(Le(chunk + 8, 2));
            wav.channels = static_cast<uint16_t>(Le(chunk + 10, 2));
            wav.rate = Le(chunk + 12, 4);
            wav.bits = static_cast<uint16_t>(Le(chunk + 22, 2));
            if (format == 0xFFFE && size >= 40) // WAVE_FORMAT_EXTENSIBLE: the sub-format's code
                format = static_cast<uint16_t>(Le(chunk + 32, 2));
            if (format != 1 && format != 3)
                return Fail("'" + path + "' is a compressed WAV (format " + std::to_string(format) +
                            "): convert it to PCM first (ffmpeg -i IN -c:a pcm_s16le OUT.wav)");
            wav.isFloat = format == 3;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            wav.dataAt = at + 8;
            dataSize = size; // a streamed WAV's size may overstate: held to the file
            haveData = true;
        }
        at += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData)
        return Fail("'" + path + "' has no format or no data chunk");
    const bool pcmBits =
        !wav.isFloat && (wav.bits == 8 || wav.bits == 16 || wav.bits == 24 || wav.bits == 32);
    if ((!pcmBits && !(wav.isFloat && wav.bits == 32)) || wav.channels == 0 || wav.rate == 0)
        return Fail("'" + path + "' has " + std::to_string(wav.bits) + "-bit samples, " +
                    std::to_string(wav.channels) + " channels at " + std::to_string(wav.rate) +
                    " Hz: tacvoc reads 8, 16, 24 or 32-bit PCM and 32-bit float");
    if (wav.rate < kLowestWavRate || wav.rate > kHighestWavRate)
        return Fail("'" + path + "' declares " + std::to_string(wav.rate) +
                    " Hz, which no recording has: tacvoc reads " + std::to_string(kLowestWavRate) +
                    ".." + std::to_string(kHighestWavRate) + " Hz");
    wav.frames = dataSize / wav.FrameBytes();
    return true;
}

// The WAV's frames in order, mixed to mono (-1..1), read a piece at a time.
struct MonoSource {
    std::FILE* file = nullptr;
    const Wav* wav = nullptr;
    uint64_t left = 0;
    std::vector<uint8_t> raw;

    bool Start(std::FILE* f, const Wav& w) {
        file = f;
        wav = &w;
        left = w.frames;
        return fseeko(f, static_cast<off_t>(w.dataAt), SEEK_SET) == 0;
    }
    // Up to n frames into out (and their bytes into bytes8, for an 8-bit mono WAV); how many,
    // 0 at the end. A read error ends the source early, which Convert reports.
    size_t Read(float* out, uint8_t* bytes8, size_t n) {
        n = static_cast<size_t>(std::min<uint64_t>(n, left));
        const size_t frameBytes = wav->FrameBytes(), sampleBytes = wav->bits / 8;
        raw.resize(n * frameBytes);
        n = std::fread(raw.data(), frameBytes, n, file);
        for (size_t i = 0; i < n; ++i) {
            float sum = 0;
            for (uint16_t c = 0; c < wav->channels; ++c)
                sum +=
                    Sample(raw.data() + i * frameBytes + c * sampleBytes, wav->bits, wav->isFloat);
            out[i] = sum / wav->channels;
        }
        if (bytes8)
            std::memcpy(bytes8, raw.data(), n);
        left -= n;
        return n;
    }
};

// The time constant of a sound block for a rate: the card plays 1000000 / (256 - tc) Hz.
int TimeConstant(uint32_t rate) {
    const long n = std::lround(1000000.0 / std::clamp<uint32_t>(rate, 4000, 44100));
    return 256 - static_cast<int>(n);
}

double BlockRate(int timeConstant) { return 1000000.0 / (256 - timeConstant); }

// How many samples resampling `frames` from one rate to the other gives.
uint64_t ResampledCount(uint64_t frames, double from, double to) {
    return static_cast<uint64_t>(std::floor(static_cast<double>(frames) * (to / from)));
}

// Band-limited resampling: each output sample is the input convolved with a Blackman-windowed
// sinc whose cutoff lies below the lower of the two Nyquist frequencies. The input is held
// only as far as the filter reaches, from the first sample the next output needs on.
struct Resampler {
    double ratio = 1, cutoff = 0;
    int half = 0;
    uint64_t inputFrames = 0; // all the source will give
    uint64_t next = 0;        // the output sample to make
    uint64_t windowStart = 0; // the input sample at window[0]
    std::vector<float> window;
    std::vector<float> piece;

    void Start(double from, double to, uint64_t frames) {
        ratio = to / from;
        cutoff = 0.475 * std::min(1.0, ratio);                 // cycles per input sample
        half = static_cast<int>(std::ceil(16 / (2 * cutoff))); // 16 zero crossings a side
        inputFrames = frames;
    }
    // The next output sample; false when the source ended before what it needs.
    bool Next(MonoSource& source, float& out) {
        constexpr double kPi = 3.14159265358979323846;
        constexpr size_t kPiece = 4096;
        const double t = static_cast<double>(next++) / ratio; // position in input samples
        const long centre = static_cast<long>(std::floor(t));
        const long first = centre - half + 1, last = centre + half;
        // Drops what no later output reaches, a piece at a time, and reads up to `last`.
        if (first > 0 && static_cast<uint64_t>(first) >= windowStart + kPiece) {
            const size_t drop = static_cast<size_t>(static_cast<uint64_t>(first) - windowStart);
            window.erase(window.begin(), window.begin() + static_cast<long>(drop));
            windowStart += drop;
        }
        const uint64_t need =
            std::min<uint64_t>(static_cast<uint64_t>(std::max(last, 0L)) + 1, inputFrames);
        while (windowStart + window.size() < need) {
            piece.resize(kPiece);
            const size_t got = source.Read(piece.data(), nullptr, kPiece);
            if (got == 0)
                return false;
            window.insert(window.end(), piece.begin(), piece.begin() + static_cast<long>(got));
        }
        double sum = 0, weight = 0;
        for (long k = first; k <= last; ++k) {
            const double u = t - static_cast<double>(k);
            const double x = u / half;
            if (x <= -1 || x >= 1)
                continue;
            const double w = 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2 * kPi * x);
            const double arg = 2 * cutoff * u;
            const double sinc = arg == 0 ? 1 : std::sin(kPi * arg) / (kPi * arg);
            const double h = 2 * cutoff * sinc * w;
            weight += h;
            if (k >= 0 && static_cast<uint64_t>(k) < inputFrames)
                sum += window[static_cast<size_t>(static_cast<uint64_t>(k) - windowStart)] * h;
        }
        out = static_cast<float>(weight != 0 ? sum / weight : 0);
        return true;
    }
};

// -1..1 to 8-bit unsigned with triangular dither of one step (a fixed generator: the same WAV
// always gives the same voice).
std::vector<uint8_t> ToUnsigned8(const std::vector<float>& in) {
    uint32_t seed = 1;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
    };
    std::vector<uint8_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const double v = in[i] * 128.0 + uniform() + uniform();
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(v), -128L, 127L) + 128);
    }
    return out;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> VocFile(const std::vector<uint8_t>& pcm, int timeConstant) {
    constexpr uint16_t kVersion = 0x010A;
    std::vector<uint8_t> out;
    const char kMagic[] = "Creative Voice File\x1A";
    out.insert(out.end(), kMagic, kMagic + 20);
    PutLe(out, 26, 2); // the first block
    PutLe(out, kVersion, 2);
    PutLe(out, static_cast<uint16_t>(~kVersion + 0x1234), 2);
    out.push_back(1); // sound data
    PutLe(out, static_cast<uint32_t>(pcm.size() + 2), 3);
    out.push_back(static_cast<uint8_t>(timeConstant));
    out.push_back(0); // 8-bit unsigned PCM
    out.insert(out.end(), pcm.begin(), pcm.end());
    out.push_back(0); // terminator
    return out;
}

// The gain that sets `mono` at `rate` to the pack's voice level, its peak held to the pack's
// peak and a rise held to 36 dB.
double VoiceGain(const std::vector<float>& mono, double rate, float peak) {
    const std::vector<double> sound(mono.begin(), mono.end());
    const double played = content::sound::PlayedLoudness(sound, rate);
    const double gain = std::pow(10.0, (content::sound::kVoiceLufs - played) / 20.0);
    return std::min({gain, content::sound::kVoicePeak / static_cast<double>(peak), 63.0});
}

// The voice's samples at its block's rate: the WAV's own, or resampled to it, read a piece at a
// time; with `raw8`, the bytes of an 8-bit mono WAV too. False when the file ends early.
bool ReadVoice(std::FILE* file, const Wav& wav, double rate, uint64_t samples,
               std::vector<float>& mono, std::vector<uint8_t>* raw8) {
    MonoSource source;
    if (!source.Start(file, wav))
        return false;
    mono.resize(samples);
    if (raw8)
        raw8->resize(samples);
    if (samples == wav.frames) {
        for (uint64_t done = 0; done < samples;) {
            const size_t got =
                source.Read(mono.data() + done, raw8 ? raw8->data() + done : nullptr,
                            static_cast<size_t>(std::min<uint64_t>(samples - done, 65536)));
            if (got == 0)
                return false;
            done += got;
        }
        return true;
    }
    Resampler resampler;
    resampler.Start(wav.rate, rate, wav.frames);
    for (float& v : mono)
        if (!resampler.Next(source, v))
            return false;
    return true;
}

} // namespace

Voice VoiceFromWav(std::FILE* file, const std::string& in, uint32_t askedRate, bool normalize) {
    Voice result;
    Wav wav;
    if (!ReadWavHeader(file, in, wav, &result.error))
        return result;
    auto refuse = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    if (wav.frames == 0)
        return refuse("'" + in + "' holds no sound");
    const int tc = TimeConstant(askedRate ? askedRate : wav.rate);
    const double rate = BlockRate(tc);
    const bool sameRate = std::abs(rate - wav.rate) < 1e-9;
    // The result's length, known before any sample is read.
    const uint64_t samples = sameRate ? wav.frames : ResampledCount(wav.frames, wav.rate, rate);
    if (samples > kMostBlockSamples)
        return refuse("'" + in + "' is too long for one voice block (16 MB): at " +
                      std::to_string(static_cast<long>(rate)) + " Hz it gives " +
                      std::to_string(samples) + " samples");
    const bool passBytes = sameRate && wav.Exact8() && !normalize;
    std::vector<float> mono;
    std::vector<uint8_t> raw8;
    if (!ReadVoice(file, wav, rate, samples, mono, passBytes ? &raw8 : nullptr))
        return refuse("cannot read '" + in + "' to its end");
    float peak = 0;
    for (const float v : mono)
        peak = std::max(peak, std::abs(v));
    double gain = 1.0;
    if (normalize && peak > 0) {
        gain = VoiceGain(mono, rate, peak);
        for (float& v : mono)
            v = static_cast<float>(v * gain);
    }
    if (peak * gain * 128 < 0.5) {
        const double db = peak > 0 ? 20 * std::log10(peak) : -INFINITY;
        char level[32];
        std::snprintf(level, sizeof level, "%.0f dBFS", db);
        return refuse("'" + in + "' would be silence at 8 bits (its loudest sample is " +
                      (peak > 0 ? std::string(level) : std::string("zero")) +
                      "): raise its level first");
    }
    const std::vector<uint8_t> pcm = passBytes ? raw8 : ToUnsigned8(mono);
    result.voc = VocFile(pcm, tc);
    char text[256];
    if (result.voc.size() > kVoiceFileLimit) {
        const size_t played = kVoiceFileLimit - (kVocOverhead - 1);
        // The highest rate a block can have at which the whole sound fits.
        const double seconds = pcm.size() / rate;
        const double fitRate =
            BlockRate(256 - static_cast<int>(
                                std::ceil(1000000.0 * seconds / (kVoiceFileLimit - kVocOverhead))));
        std::snprintf(text, sizeof text,
                      "is %zu bytes, more than the 48000 a voice may have: the demo plays its "
                      "first %.2f s of %.2f s",
                      result.voc.size(), played / rate, seconds);
        result.warning = text;
        if (fitRate >= 4000)
            std::snprintf(text, sizeof text, " (all of it fits at --rate %d)",
                          static_cast<int>(std::floor(fitRate)));
        else
            std::snprintf(text, sizeof text, " (shorten it: at 4000 Hz a voice holds %.1f s)",
                          (kVoiceFileLimit - kVocOverhead) / 4000.0);
        result.warning += text;
    }
    std::snprintf(text, sizeof text, "%zu samples at %.0f Hz, %.2f s, %zu bytes", pcm.size(), rate,
                  pcm.size() / rate, result.voc.size());
    result.summary = text;
    if (normalize) {
        std::snprintf(text, sizeof text, ", %+.1f dB to the level of the demo's voices",
                      20 * std::log10(gain));
        result.summary += text;
    }
    return result;
}

} // namespace tacvoc
