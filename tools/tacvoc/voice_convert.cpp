#include "tools/tacvoc/voice_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/sound/measure.h"
#include "content/sound/voices.h"

namespace tacvoc {
namespace {

constexpr size_t kVoiceFileLimit = 48000;       // the demo's sample buffer
constexpr size_t kVocOverhead = 26 + 4 + 2 + 1; // header, block header, time constant and codec,
                                                // terminator

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    bool isFloat = false;
    std::vector<float> mono; // -1..1
    bool exact8 = false;     // 8-bit mono: the samples are already what the driver plays
    std::vector<uint8_t> raw8;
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

// The WAV in `b` (named `path` in the messages) as mono samples; false with *error set.
bool ReadWav(const std::vector<uint8_t>& b, const std::string& path, Wav& wav, std::string* error) {
    auto Fail = [error](const std::string& message) {
        *error = message;
        return false;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail("'" + path + "' is not a WAV file (RIFF WAVE)");
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint8_t* chunk = b.data() + at;
        const size_t size = std::min<size_t>(Le(chunk + 4, 4), b.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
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
            data = chunk + 8;
            dataSize = size; // a streamed WAV's size may overstate: held to the file
        }
        at += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFormat || !data)
        return Fail("'" + path + "' has no format or no data chunk");
    const bool pcmBits =
        !wav.isFloat && (wav.bits == 8 || wav.bits == 16 || wav.bits == 24 || wav.bits == 32);
    if ((!pcmBits && !(wav.isFloat && wav.bits == 32)) || wav.channels == 0 || wav.rate == 0)
        return Fail("'" + path + "' has " + std::to_string(wav.bits) + "-bit samples, " +
                    std::to_string(wav.channels) + " channels at " + std::to_string(wav.rate) +
                    " Hz: tacvoc reads 8, 16, 24 or 32-bit PCM and 32-bit float");
    const size_t frameBytes = static_cast<size_t>(wav.bits / 8) * wav.channels;
    const size_t frames = dataSize / frameBytes;
    wav.mono.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (uint16_t c = 0; c < wav.channels; ++c)
            sum += Sample(data + i * frameBytes + c * (wav.bits / 8), wav.bits, wav.isFloat);
        wav.mono[i] = sum / wav.channels;
    }
    wav.exact8 = wav.bits == 8 && wav.channels == 1;
    if (wav.exact8)
        wav.raw8.assign(data, data + frames);
    return true;
}

// The time constant of a sound block for a rate: the card plays 1000000 / (256 - tc) Hz.
int TimeConstant(uint32_t rate) {
    const long n = std::lround(1000000.0 / std::clamp<uint32_t>(rate, 4000, 44100));
    return 256 - static_cast<int>(n);
}

double BlockRate(int timeConstant) { return 1000000.0 / (256 - timeConstant); }

// Band-limited resampling: each output sample is the input convolved with a Blackman-windowed
// sinc whose cutoff lies below the lower of the two Nyquist frequencies.
std::vector<float> Resample(const std::vector<float>& in, double from, double to) {
    const double ratio = to / from;
    const double cutoff = 0.475 * std::min(1.0, ratio);              // cycles per input sample
    const int half = static_cast<int>(std::ceil(16 / (2 * cutoff))); // 16 zero crossings a side
    const size_t count = static_cast<size_t>(std::floor(in.size() * ratio));
    std::vector<float> out(count);
    constexpr double kPi = 3.14159265358979323846;
    for (size_t n = 0; n < count; ++n) {
        const double t = n / ratio; // position in input samples
        const long centre = static_cast<long>(std::floor(t));
        double sum = 0, weight = 0;
        for (long k = centre - half + 1; k <= centre + half; ++k) {
            const double u = t - static_cast<double>(k);
            const double x = u / half;
            if (x <= -1 || x >= 1)
                continue;
            const double window = 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2 * kPi * x);
            const double arg = 2 * cutoff * u;
            const double sinc = arg == 0 ? 1 : std::sin(kPi * arg) / (kPi * arg);
            const double h = 2 * cutoff * sinc * window;
            weight += h;
            if (k >= 0 && k < static_cast<long>(in.size()))
                sum += in[static_cast<size_t>(k)] * h;
        }
        out[n] = static_cast<float>(weight != 0 ? sum / weight : 0);
    }
    return out;
}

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

} // namespace

Voice VoiceFromWav(const std::vector<uint8_t>& bytes, const std::string& in, uint32_t askedRate,
                   bool normalize) {
    Voice result;
    Wav wav;
    if (!ReadWav(bytes, in, wav, &result.error))
        return result;
    if (wav.mono.empty()) {
        result.error = "'" + in + "' holds no sound";
        return result;
    }
    const int tc = TimeConstant(askedRate ? askedRate : wav.rate);
    const double rate = BlockRate(tc);
    const bool sameRate = std::abs(rate - wav.rate) < 1e-9;
    std::vector<float> mono = sameRate ? wav.mono : Resample(wav.mono, wav.rate, rate);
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
        result.error = "'" + in + "' would be silence at 8 bits (its loudest sample is " +
                       (peak > 0 ? std::string(level) : std::string("zero")) +
                       "): raise its level first";
        return result;
    }
    const std::vector<uint8_t> pcm =
        sameRate && wav.exact8 && !normalize ? wav.raw8 : ToUnsigned8(mono);
    if (pcm.size() + 2 > 0xFFFFFF) {
        result.error = "'" + in + "' is too long for one voice block (16 MB)";
        return result;
    }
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
