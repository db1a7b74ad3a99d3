// tacvoc: WAV files of our own making become voices that the demo's voice driver plays at
// their pitch and length, as loud as the content pack's voices unless asked to keep their
// level; what it would play as silence is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "content/sound/measure.h"
#include "content/sound/voices.h"
#include "platform/host_link.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "sound/voice.h"
#include "tests/support/commands.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::ReadAll;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text) {
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text));
}

// A PCM WAV (format 1, or another format code for a compressed one) of a sine wave at `hz`,
// amplitude `level` of full scale, the same in every channel.
std::vector<uint8_t> SineWav(uint32_t rate, uint16_t channels, uint16_t bits, double seconds,
                             double hz, double level, uint16_t format = 1) {
    std::vector<uint8_t> samples;
    const size_t frames = static_cast<size_t>(rate * seconds);
    for (size_t i = 0; i < frames; ++i) {
        const double v = level * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
        for (uint16_t c = 0; c < channels; ++c) {
            if (bits == 8)
                samples.push_back(static_cast<uint8_t>(std::lround(128 + 127 * v)));
            else
                PutLe(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * v))),
                      2);
        }
    }
    std::vector<uint8_t> w;
    PutText(w, "RIFF");
    PutLe(w, static_cast<uint32_t>(36 + samples.size()), 4);
    PutText(w, "WAVEfmt ");
    PutLe(w, 16, 4);
    PutLe(w, format, 2);
    PutLe(w, channels, 2);
    PutLe(w, rate, 4);
    PutLe(w, rate * channels * bits / 8, 4);
    PutLe(w, channels * bits / 8u, 2);
    PutLe(w, bits, 2);
    PutText(w, "data");
    PutLe(w, static_cast<uint32_t>(samples.size()), 4);
    w.insert(w.end(), samples.begin(), samples.end());
    return w;
}

std::vector<uint8_t> Driver() {
    std::vector<uint8_t> d(2000, 0);
    d[0] = 0xE9;
    std::memcpy(d.data() + 3, "CT-VOICE", 8);
    return d;
}

class TacvocTest : public test::MachineTest {
protected:
    // tacvoc IN.wav OUT.VOC in the data folder; its exit code, its error output in *errors.
    int Tacvoc(const std::string& options, const std::string& wav, const std::string& voc,
               std::string* errors = nullptr) {
        const std::string command = std::string(ORV_TACVOC) + " " + options + " " +
                                    (dataDir / wav).string() + " " + (dataDir / voc).string() +
                                    " >/dev/null 2>" + (dataDir / "errors.txt").string();
        const int status = std::system(command.c_str());
        if (errors)
            *errors = ReadAll(dataDir / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // tacvoc with these arguments (in the data folder), its error output into *errors; what
    // it cost: the processor time and the most memory it held, as GNU time reads them from
    // its own child (a child of this test would count the test's memory as its own: the
    // peak stays through exec).
    struct Cost {
        int code = -1;
        double cpuSeconds = 0;
        long maxKb = 0;
    };
    Cost Measured(const std::string& args, std::string* errors) {
        const std::filesystem::path costs = dataDir / "cost.txt";
        const std::string command = "cd " + dataDir.string() +
                                    " && /usr/bin/time -f '%U %S %M' -o " + costs.string() + " " +
                                    ORV_TACVOC + " " + args + " >/dev/null 2>errors.txt";
        const int status = std::system(command.c_str());
        Cost cost;
        cost.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The last line (time says first how a command that failed exited).
        std::ifstream in(costs);
        std::string line, last;
        while (std::getline(in, line))
            last = line.empty() ? last : line;
        double user = 0, system = 0;
        std::istringstream(last) >> user >> system >> cost.maxKb;
        cost.cpuSeconds = user + system;
        *errors = ReadAll(dataDir / "errors.txt");
        return cost;
    }
    // Plays a voice file through the driver as the demo does; the mixed left channel.
    std::vector<int16_t> Play(const std::string& voc) {
        LoadDefaults();
        DemoSettings.SbPresent = 'Y';
        DemoSettings.VoiceDevice = 7;
        WriteFile("SB.DRV", Driver());
        InitVoices();
        EXPECT_TRUE(VoiceDriverReady());
        PlayVoiceFile(voc);
        std::vector<int16_t> left, out(2 * 441);
        while (VoiceStatus.load() != 0 && left.size() < 20 * pc::kMixRate) {
            pc::MixAudio(out.data(), 441);
            for (size_t i = 0; i < 441; ++i)
                left.push_back(out[2 * i]);
        }
        return left;
    }
};

// A 16-bit stereo WAV at 22050 Hz (the rate a card's time constant cannot give exactly) and an
// 8-bit mono one at 8000 Hz: both play for their length at their pitch, at the pack's voice level;
// the 8-bit one, its level kept, plays its very samples.
TEST_F(TacvocTest, AWavBecomesAVoiceThatPlaysAtItsPitchAndLength) {
    struct Case {
        uint32_t rate;
        uint16_t channels, bits;
    } cases[] = {{22050, 2, 16}, {8000, 1, 8}, {44100, 1, 16}};
    for (const Case& c : cases) {
        WriteFile("IN.wav", SineWav(c.rate, c.channels, c.bits, 1.0, 440, 0.5));
        ASSERT_EQ(Tacvoc("", "IN.wav", "OUT.VOC"), 0) << c.rate;
        const std::string voc = ReadAll(dataDir / "OUT.VOC");
        ASSERT_GT(voc.size(), 33u);
        EXPECT_EQ(voc.substr(0, 20), std::string("Creative Voice File\x1A", 20));
        EXPECT_EQ(voc[26], 1) << "one sound block";
        EXPECT_EQ(voc[31], 0) << "8-bit unsigned PCM";
        EXPECT_EQ(voc.back(), 0) << "the terminator";
        const std::vector<int16_t> heard = Play("OUT.VOC");
        EXPECT_NEAR(static_cast<double>(heard.size()) / pc::kMixRate, 1.0, 0.011) << c.rate;
        // The pitch from the zero crossings between the first and the last.
        size_t first = 0, last = 0, crossings = 0;
        double level = 0;
        for (size_t i = 1; i < heard.size(); ++i) {
            level += std::abs(heard[i]);
            if ((heard[i - 1] < 0) == (heard[i] < 0))
                continue;
            first = crossings++ == 0 ? i : first;
            last = i;
        }
        const double hz =
            (crossings - 1) / 2.0 / (static_cast<double>(last - first) / pc::kMixRate);
        EXPECT_NEAR(hz, 440, 0.5) << c.rate << " Hz: the pitch";
        EXPECT_GT(level / heard.size(), 2000) << c.rate << ": heard at the pack's voice level";
        if (c.bits == 8) { // at a rate the card gives exactly its level kept: samples unchanged
            ASSERT_EQ(Tacvoc("--no-normalize", "IN.wav", "KEPT.VOC"), 0);
            const std::string kept = ReadAll(dataDir / "KEPT.VOC");
            const std::vector<uint8_t> wav = SineWav(c.rate, c.channels, c.bits, 1.0, 440, 0.5);
            EXPECT_TRUE(kept.substr(32, 8000) == std::string(wav.begin() + 44, wav.end()));
        }
    }
}

// 7.5 s at 8000 Hz is a 60033-byte voice: written, with a warning that says what the demo
// plays of it (its first 6.00 s), which the driver then does.
TEST_F(TacvocTest, AVoiceLongerThanTheBufferIsWrittenWithAWarning) {
    WriteFile("LONG.wav", SineWav(8000, 1, 16, 7.5, 300, 0.5));
    std::string errors;
    ASSERT_EQ(Tacvoc("", "LONG.wav", "LONG.VOC", &errors), 0);
    EXPECT_EQ(std::filesystem::file_size(dataDir / "LONG.VOC"), 60033u);
    EXPECT_NE(errors.find("60033 bytes, more than the 48000 a voice may have: the demo plays its "
                          "first 6.00 s of 7.50 s (all of it fits at --rate 6369)"),
              std::string::npos)
        << errors;
    EXPECT_NEAR(static_cast<double>(Play("LONG.VOC").size()) / pc::kMixRate, 47968 / 8000.0, 0.011);
    ASSERT_EQ(Tacvoc("--rate 6369", "LONG.wav", "FITS.VOC", &errors), 0);
    EXPECT_LE(std::filesystem::file_size(dataDir / "FITS.VOC"), 48000u);
    EXPECT_EQ(errors, "");
}

// What the driver would play as silence, or what tacvoc cannot read, gives no voice at all.
TEST_F(TacvocTest, SilenceAndUnreadableWavsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> wav;
        const char* says;
    } cases[] = {
        {"digital silence", SineWav(11025, 1, 16, 0.5, 440, 0.0), "would be silence at 8 bits"},
        {"-90 dBFS", SineWav(11025, 2, 16, 0.5, 440, 0.00003), "would be silence at 8 bits"},
        {"no samples", SineWav(11025, 1, 16, 0.0, 440, 0.5), "holds no sound"},
        {"IMA ADPCM", SineWav(11025, 1, 16, 0.5, 440, 0.5, 0x11), "compressed WAV (format 17)"},
        {"not a WAV", std::vector<uint8_t>(100, 'x'), "is not a WAV file"},
    };
    for (const Case& c : cases) {
        WriteFile("BAD.wav", c.wav);
        std::string errors;
        EXPECT_EQ(Tacvoc("", "BAD.wav", "BAD.VOC", &errors), 1) << c.what;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.what << ": " << errors;
        EXPECT_FALSE(std::filesystem::exists(dataDir / "BAD.VOC")) << c.what;
    }
    // Its level kept, a -60 dBFS sound is silence at 8 bits too.
    WriteFile("QUIET.wav", SineWav(11025, 2, 16, 0.5, 440, 0.001));
    std::string errors;
    EXPECT_EQ(Tacvoc("--no-normalize", "QUIET.wav", "QUIET.VOC", &errors), 1);
    EXPECT_NE(errors.find("would be silence at 8 bits"), std::string::npos) << errors;
    WriteFile("IN.wav", SineWav(8000, 1, 8, 0.1, 440, 0.5));
    EXPECT_EQ(Tacvoc("--rate 3000", "IN.wav", "OUT.VOC"), 2);
}

// A quiet source and a loud one both play as loud as the pack's voices: their loudest 400 ms in
// the demo's output at kVoiceLufs (within the 8 bits' rounding); a quiet one is raised by at most
// 36 dB. With --no-normalize a source keeps its level.
TEST_F(TacvocTest, VoicesPlayAsLoudAsThePacksOwnUnlessTheirLevelIsKept) {
    // The demo's output of the voice alone: the left channel in both. A 1 kHz sine at A dBFS
    // reads A - 2.5 LUFS there, music and voice sharing the output at three quarters.
    const auto loudness = [](const std::vector<int16_t>& left) {
        std::vector<double> stereo;
        for (const int16_t v : left)
            stereo.insert(stereo.end(), 2, v / 32768.0);
        return content::sound::MaxLoudness(
            content::sound::MomentaryLoudness(stereo, 2, pc::kMixRate));
    };
    const struct {
        const char* what;
        double level; // of full scale
        const char* options;
        double lufs;
    } cases[] = {
        {"a quiet source, -30 dBFS", 0.0316, "", content::sound::kVoiceLufs},
        {"a loud one, -1 dBFS", 0.89, "", content::sound::kVoiceLufs},
        {"a faint one, -60 dBFS, raised by 36 dB", 0.001, "", -60 + 36 - 2.5},
        {"a loud one kept, -1 dBFS", 0.89, "--no-normalize", -1 - 2.5},
    };
    for (const auto& c : cases) {
        WriteFile("IN.wav", SineWav(22050, 1, 16, 1.0, 1000, c.level));
        ASSERT_EQ(Tacvoc(c.options, "IN.wav", "OUT.VOC"), 0) << c.what;
        EXPECT_NEAR(loudness(Play("OUT.VOC")), c.lufs, 0.6) << c.what;
    }
}

// A header that declares a rate no recording has, or a result longer than a voice block can
// be, is refused from the header alone, before a sample is resampled (a 1 Hz WAV of 20 KB
// would be 40 million samples at 4000 Hz); a long WAV is read a piece at a time, so that what
// tacvoc holds does not grow with it (a 200 MB one, sparse: silent, refused at its end).
TEST_F(TacvocTest, HostileHeadersAreRefusedAtOnceAndLongWavsAreStreamed) {
    WriteFile("ONE.wav", SineWav(1, 1, 16, 10000, 0.1, 0.5));
    WriteFile("LONG.wav", SineWav(1000, 1, 8, 400, 100, 0.5));
    std::vector<uint8_t> big = SineWav(40000, 16, 16, 0, 440, 0.5);
    constexpr uint32_t kBigData = 200 << 20;
    for (const auto& [at, value] : {std::pair{4u, 36 + kBigData}, {40u, kBigData}})
        for (int i = 0; i < 4; ++i)
            big[at + i] = static_cast<uint8_t>(value >> (8 * i));
    WriteFile("BIG.wav", big);
    std::filesystem::resize_file(dataDir / "BIG.wav", 44 + kBigData);
    struct Case {
        const char* args;
        const char* says;
        bool atOnce; // refused from the header
    } cases[] = {
        {"ONE.wav OUT.VOC", "declares 1 Hz, which no recording has: tacvoc reads 1000..768000",
         true},
        {"--rate 44100 LONG.wav OUT.VOC",
         "too long for one voice block (16 MB): at 43478 Hz it gives 17391304 samples", true},
        {"BIG.wav OUT.VOC", "would be silence at 8 bits", false},
    };
    for (const Case& c : cases) {
        std::string errors;
        const Cost cost = Measured(c.args, &errors);
        EXPECT_EQ(cost.code, 1) << c.says;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        if (c.atOnce) {
            EXPECT_LT(cost.cpuSeconds, 1.0) << c.says;
        }
        EXPECT_GT(cost.maxKb, 0) << c.says;
        EXPECT_LT(cost.maxKb, 50 * 1024) << c.says;
        EXPECT_FALSE(std::filesystem::exists(dataDir / "OUT.VOC")) << c.says;
        EXPECT_FALSE(std::filesystem::exists(dataDir / "OUT.VOC.tmp")) << c.says;
    }
}

} // namespace
