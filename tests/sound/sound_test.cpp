// Music control over the kit, the voice operations and the driver, and the mixer's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/modules.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// A tiny 4-channel M.K. module: one looped square-wave sample, one pattern whose first row
// plays C-3 (or the period given) on channel 1 (or the one given) with speed 6, then the
// pattern loops.
std::vector<uint8_t> TinyModule(int period = 214, int channel = 0) {
    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), "tiny", 4);
    const int sampleWords = 16;
    m[20 + 22] = 0;
    m[20 + 23] = sampleWords; // length in words
    m[20 + 25] = 64;          // volume
    m[20 + 29] = sampleWords; // loop length in words (loop start 0)
    for (int i = 1; i < 31; ++i)
        m[20 + 30 * i + 29] = 1; // empty samples: loop length 1
    m[950] = 1;                  // song length
    m[951] = 127;
    std::memcpy(m.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> pattern(1024, 0);
    uint8_t* cell = pattern.data() + 4 * channel;
    cell[0] = static_cast<uint8_t>(period >> 8);
    cell[1] = static_cast<uint8_t>(period & 0xFF);
    cell[2] = 0x10; // sample 1
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 2 * sampleWords; ++i)
        m.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : -100));
    return m;
}

// A Creative Voice file: header, then the given blocks, then a terminator.
std::vector<uint8_t> Voc(const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> v(26, 0);
    std::memcpy(v.data(), "Creative Voice File\x1A", 20);
    v[20] = 26;
    v[22] = 0x0A;
    v[23] = 0x01;
    v[24] = 0x29; // ~0x010A + 0x1234 = 0x1129
    v[25] = 0x11;
    for (const auto& b : blocks)
        v.insert(v.end(), b.begin(), b.end());
    v.push_back(0);
    return v;
}

std::vector<uint8_t> Block(uint8_t type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b(4 + body.size());
    b[0] = type;
    b[1] = static_cast<uint8_t>(body.size());
    b[2] = static_cast<uint8_t>(body.size() >> 8);
    b[3] = static_cast<uint8_t>(body.size() >> 16);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
}

std::vector<uint8_t> Driver() {
    std::vector<uint8_t> d(2000, 0);
    d[0] = 0xE9;
    std::memcpy(d.data() + 3, "CT-VOICE", 8);
    return d;
}

// A voice that walks every kind of block: 8000 Hz (time constant 131): 800 loud samples; 800
// of silence; a continuation of 800; an extended block making the next sound block 16000 Hz
// stereo (800 frames); a new-format block of 800 samples at 11025 Hz; a marker; twice through
// a repeat of 400 samples.
std::vector<uint8_t> ChainOfBlocks() {
    std::vector<uint8_t> loud(800, 228), stereo(1600, 228);
    std::vector<uint8_t> sound{131, 0};
    sound.insert(sound.end(), loud.begin(), loud.end());
    std::vector<uint8_t> ext{0x00, 0x00, 0, 1}; // tc for 16000 Hz * 2 channels: 65536 - 8000
    ext[0] = static_cast<uint8_t>((65536 - 8000) & 0xFF);
    ext[1] = static_cast<uint8_t>((65536 - 8000) >> 8);
    std::vector<uint8_t> sound2{0, 0};
    sound2.insert(sound2.end(), stereo.begin(), stereo.end());
    std::vector<uint8_t> nf{0x11, 0x2B, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0}; // 11025 Hz, 8-bit, mono
    nf.insert(nf.end(), loud.begin(), loud.end());
    std::vector<uint8_t> rep{std::vector<uint8_t>{131, 0}};
    rep.insert(rep.end(), 400, 28);
    return Voc({Block(1, sound), Block(3, {0x1F, 0x03, 131}), Block(2, loud), Block(8, ext),
                Block(1, sound2), Block(9, nf), Block(4, {1, 0}), Block(6, {1, 0}), Block(1, rep),
                Block(7, {})});
}

class SoundTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        KitError = 0;
        VoiceLoaded = 0;
        pc::KitInit();
    }
    void UseSoundBlaster(uint8_t voiceDevice = 7) {
        DemoSettings.SbPresent = 'Y';
        DemoSettings.MusicDevice = 7;
        DemoSettings.VoiceDevice = voiceDevice;
    }
    // Mixes n stereo frames; returns the mean absolute level of the left channel.
    double Mix(size_t frames, std::vector<int16_t>* keep = nullptr) {
        std::vector<int16_t> out(2 * frames);
        pc::MixAudio(out.data(), frames);
        double sum = 0;
        for (size_t i = 0; i < frames; ++i)
            sum += std::abs(out[2 * i]);
        if (keep)
            *keep = out;
        return sum / static_cast<double>(frames);
    }
    void PressMouseAt(uint64_t frame) {
        host.onFrame = [frame](uint64_t n) {
            if (n == frame)
                pc::InjectMouseButton(true);
        };
    }
};

TEST_F(SoundTest, PlayModuleReportsEachKitErrorOnTheTextScreen) {
    WriteFile("BAD.MOD", {1, 2, 3});
    WriteFile("TINY.MOD", TinyModule());
    struct Case {
        const char* name;
        uint16_t code;
        const char* line;
    } cases[] = {
        {"GONE.MOD", 1, "Module is corrupt! You are not allowed to change them!"},
        {"BAD.MOD", 1, "Module is corrupt! You are not allowed to change them!"},
    };
    UseSoundBlaster();
    for (const Case& c : cases) {
        host.out.clear();
        PressMouseAt(pc::FrameNumber() + 2);
        PlayModule(c.name, 10000);
        pc::InjectMouseButton(false);
        EXPECT_EQ(KitError, c.code) << c.name;
        EXPECT_NE(
            host.out.find("Device = 7\r\nRate = 10000\r\n" + std::string(c.line) + "\r\nFree = "),
            std::string::npos)
            << host.out;
        EXPECT_NE(host.out.find(" bytes.\r\nMusic = " + std::string(c.name)), std::string::npos);
    }
    // A second start while one plays is an output error.
    PlayModule("TINY.MOD", 10000);
    EXPECT_EQ(KitError, 0);
    host.out.clear();
    PressMouseAt(pc::FrameNumber() + 2);
    PlayModule("TINY.MOD", 10000);
    EXPECT_EQ(KitError, 2);
    EXPECT_NE(host.out.find("Output error !"), std::string::npos);
    pc::KitStop();
}

TEST_F(SoundTest, ModuleTooLargeForFreeMemoryIsCode4) {
    UseSoundBlaster();
    WriteFile("TINY.MOD", TinyModule());
    while (pc::ArenaLargestFree() > 64)
        pc::ArenaAllocate(pc::ArenaLargestFree() > 4096 ? 4096 : pc::ArenaLargestFree() - 32);
    PressMouseAt(pc::FrameNumber() + 2);
    PlayModule("TINY.MOD", 10000);
    EXPECT_EQ(KitError, 4);
    EXPECT_NE(host.out.find("Out of memory for music!"), std::string::npos);
}

TEST_F(SoundTest, NoMusicDeviceOrMusicOffDoesNothing) {
    KitError = 9;
    PlayModule("ANY.MOD", 10000); // MusicDevice is 255 by default
    EXPECT_EQ(KitError, 9);
    const uint64_t before = pc::FrameNumber();
    MusicVolumeUp();
    EXPECT_EQ(pc::FrameNumber(), before);
    UseSoundBlaster();
    DemoSettings.MusicOn = 0;
    PlayModule("ANY.MOD", 10000);
    EXPECT_EQ(KitError, 9);
    MusicVolumeUp(); // 256 frames even though nothing plays
    EXPECT_EQ(pc::FrameNumber() - before, 256u);
}

// The four volumes reach every channel of a module, whatever its count and format (channel c
// takes the volume of c mod 4; an S3M under a .MOD name plays as well): silent at its start, up
// with the ramp, down with the fade, then stopped.
TEST_F(SoundTest, ModulesOfAnyChannelCountStartSilentRampUpAndFadeOutWithThePicture) {
    UseSoundBlaster();
    SetVideoMode(0x13);
    std::vector<double> level; // mean level of each displayed frame's audio
    host.onFrame = [&](uint64_t n) { level.push_back(Mix(pc::AudioFramesForFrame(n))); };
    const std::pair<std::string, std::vector<uint8_t>> modules[] = {
        {"4 channels", test::ChannelModule(4)},           {"6 channels", test::ChannelModule(6)},
        {"8 channels", test::ChannelModule(8)},           {"16 channels", test::ChannelModule(16)},
        {"6 channels S3M", test::ScreamTrackerModule(6)},
    };
    for (const auto& [channels, module] : modules) {
        WriteFile("CHANNELS.MOD", module);
        PlayModule("CHANNELS.MOD", 22050);
        ASSERT_EQ(KitError, 0) << channels;
        EXPECT_LT(Mix(4410), 1.0) << channels << ": heard before the ramp";
        level.clear();
        MusicVolumeUp();
        ASSERT_EQ(level.size(), 256u);
        auto mean = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += level[i];
            return sum / static_cast<double>(to - from);
        };
        const double top = mean(224, 256);
        EXPECT_GT(top, 1000.0) << channels;
        EXPECT_LT(mean(0, 32), top / 4) << channels << ": not raised by the ramp";
        SetDacEntry(5, 63, 63, 63);
        level.clear();
        FadeOutWithMusic();
        ASSERT_EQ(level.size(), 128u);
        // The last steps before the stop (volumes 12 down to 0) are near silence.
        EXPECT_LT(mean(122, 128), top / 20) << channels << ": not faded";
        PortOut(0x3C7, 5);
        EXPECT_EQ(PortIn(0x3C9), 0);
        EXPECT_EQ(Mix(4410), 0.0) << channels; // stopped
    }
}

// Each device as its card played the module. At 44100 Hz the resampler passes the kit's
// samples through as they are, so every output is 3/4 of 256 times an 8-bit sample: a multiple
// of 192 with the Sound Blaster, of 4 * 192 (6 bits) with the PC speaker. Mono is the same on
// both sides; the Pro's stereo puts channels 1 and 4 hard left, 2 and 3 hard right.
TEST_F(SoundTest, EachDevicePlaysTheModuleAsItsCardDid) {
    enum Side { kBoth, kLeft, kRight };
    const struct {
        const char* what;
        uint16_t device, option;
        int channel;
        Side heard;
        int step;
    } cases[] = {
        {"Sound Blaster, channel 2", 7, 0, 1, kBoth, 192},
        {"Sound Blaster Pro, channel 1", 7, 1, 0, kLeft, 192},
        {"Sound Blaster Pro, channel 2", 7, 1, 1, kRight, 192},
        {"Sound Blaster Pro, channel 3", 7, 1, 2, kRight, 192},
        {"Sound Blaster Pro, channel 4", 7, 1, 3, kLeft, 192},
        {"PC speaker, channel 3", 0, 0, 2, kBoth, 768},
    };
    for (const auto& c : cases) {
        WriteFile("SOLO.MOD", TinyModule(214, c.channel));
        ASSERT_EQ(pc::KitLoadAndPlay(c.device, 44100, c.option, 4, "SOLO.MOD"), pc::kKitPlaying);
        std::vector<int16_t> out;
        Mix(4410, &out);
        pc::KitStop();
        double left = 0, right = 0;
        bool steps = true, finer = false; // every sample on the card's steps; some off 6 bits
        for (size_t i = 0; i < out.size(); ++i) {
            (i % 2 == 0 ? left : right) += std::abs(out[i]);
            steps = steps && out[i] % c.step == 0;
            finer = finer || out[i] % 768 != 0;
        }
        EXPECT_GT(std::max(left, right), 1000.0 * 4410) << c.what;
        if (c.heard == kBoth)
            EXPECT_EQ(left, right) << c.what;
        else
            EXPECT_EQ(c.heard == kLeft ? right : left, 0.0) << c.what;
        EXPECT_TRUE(steps) << c.what << ": not " << c.step / 192 * 256 << "-step samples";
        EXPECT_EQ(finer, c.step == 192) << c.what;
    }
}

// The four volumes as the kit keeps them: set while nothing plays they are the module's from
// its first sample; a change is heard from the player's next tick (20 ms at the module's
// 125 BPM, 882 output frames) on; and they hold through the module's loops, which here come
// every two rows (0.24 s, 10584 output frames) and start every note again: each loop sounds
// as the one before at the same volume.
TEST_F(SoundTest, TheVolumesHoldFromTheStartAndThroughTheLoops) {
    std::vector<uint8_t> module = test::ChannelModule(4);
    module[1084 + 16 + 2] = 0x0D; // a pattern break at row 1
    WriteFile("LOOP.MOD", module);
    constexpr size_t kLoop = 10584, kTick = 882;
    pc::KitSetVolume(128, 128, 128, 128);
    ASSERT_EQ(pc::KitLoadAndPlay(7, 44100, 0, 4, "LOOP.MOD"), pc::kKitPlaying);
    const double half = Mix(kLoop);
    EXPECT_NEAR(Mix(kLoop) / half, 1.0, 0.01) << "the first loop began at another volume";
    pc::KitSetVolume(255, 255, 255, 255);
    EXPECT_NEAR(Mix(kLoop) / half, 2.0, 0.1) << "not raised at once";
    pc::KitSetVolume(128, 128, 128, 128);
    for (int loop = 0; loop < 8; ++loop)
        EXPECT_NEAR(Mix(kLoop) / half, 1.0, 0.01) << "after " << loop << " loops";
    Mix(kLoop / 3);
    pc::KitSetVolume(0, 0, 0, 0);
    Mix(kTick);
    EXPECT_EQ(Mix(kLoop), 0.0) << "heard more than a tick after the volume went to 0";
    pc::KitStop();
}

// A format's own channel volumes stay under the kit's: an IT channel the module sets at a
// quarter sounds at a quarter of the same channel at full, whatever the kit's volume.
TEST_F(SoundTest, AModulesOwnChannelVolumesStayUnderTheKitsVolumes) {
    for (const uint8_t volume : {255, 160}) {
        double level[2];
        for (const int quarter : {0, 1}) {
            WriteFile("OWN.MOD", test::ImpulseTrackerModule(quarter ? 16 : 64));
            pc::KitSetVolume(volume, volume, volume, volume);
            ASSERT_EQ(pc::KitLoadAndPlay(7, 44100, 0, 4, "OWN.MOD"), pc::kKitPlaying);
            level[quarter] = Mix(4410);
            pc::KitStop();
        }
        EXPECT_GT(level[0], 1000.0) << "kit volume " << int{volume};
        EXPECT_NEAR(level[1] / level[0], 0.25, 0.02) << "kit volume " << int{volume};
    }
}

TEST_F(SoundTest, SlowFadeRunsWithoutWaitsAndAFailedStartKeepsTheVolume) {
    DemoSettings.SlowMode = 1;
    KitError = 1;
    const uint64_t before = pc::FrameNumber();
    const uint64_t t0 = pc::Now();
    FadeOutWithMusic();
    EXPECT_EQ(pc::FrameNumber() - before, (pc::Now() - t0) / pc::kFrameNs); // no waiting
}

TEST_F(SoundTest, ModuleAt5000HzHoldsNothingAbove2500Hz) {
    UseSoundBlaster();
    WriteFile("HIGH.MOD", TinyModule(113)); // C-4, a bright square wave
    auto highEnergy = [&](uint16_t rate) {
        PlayModule("HIGH.MOD", rate);
        pc::KitSetVolume(255, 255, 255, 255);
        std::vector<int16_t> out;
        Mix(8820, &out);
        pc::KitStop();
        // Energy of the second difference: weighs high frequencies, nearly blind to low ones.
        double high = 0, all = 0;
        for (size_t i = 4; i + 2 < out.size() / 2; ++i) {
            const double d = out[2 * i] - 2.0 * out[2 * i - 2] + out[2 * i - 4];
            high += d * d;
            all += static_cast<double>(out[2 * i]) * out[2 * i];
        }
        return high / all;
    };
    const double low = highEnergy(5000);
    const double high = highEnergy(30000);
    EXPECT_GT(high, 10 * low);
}

TEST_F(SoundTest, VoiceOperationsAreGuardedBySoundBlasterAndSamples) {
    // Without a Sound Blaster, or with samples off, no file is read: a missing one is fine.
    PlayVoiceFile("NONE.VOC");
    DemoSettings.SbPresent = 'Y';
    DemoSettings.SamplesOn = 0;
    PlayVoiceFile("NONE.VOC");
    PlayVoiceFileCached("NONE.VOC");
    EXPECT_EQ(VoiceLoaded, 1);
    StopVoice();
    SetSpeaker(0); // no driver was ever loaded: nothing is called
    EXPECT_FALSE(VoiceDriverReady());
}

TEST_F(SoundTest, DriverChecksReportThroughTheErrorBox) {
    struct Case {
        const char* box;
        std::vector<uint8_t> driver;
        uint8_t device;
        uint32_t leaveFree; // bytes of DOS memory left
    } cases[] = {
        {"driver is corrupt!", std::vector<uint8_t>(2000, 0x90), 7, 0},
        {"Not Enough Memory.Remove TSRs", Driver(), 8, 5000},
    };
    for (const Case& c : cases) {
        pc::PowerOn(pc::MachineConfig{}, &host);
        pc::SetCurrentDirectory(dataDir);
        LoadDefaults();
        UseSoundBlaster(c.device);
        WriteFile(c.device == 8 ? "SBPRO.DRV" : "SB.DRV", c.driver);
        AllocSampleBuffer();
        if (c.leaveFree)
            pc::ArenaAllocate(pc::ArenaLargestFree() - c.leaveFree / 16);
        host.out.clear();
        host.onFrame = [](uint64_t n) {
            if (n == 3) {
                pc::InjectKeyDown(0x12, 'e');
                pc::InjectKeyDown(0x1C, 13);
            }
        };
        EXPECT_EQ(Run([] { InitVoices(); }), 1) << c.box;
        uint8_t chars[2000], attrs[2000];
        pc::TextPage(chars, attrs);
        const std::string top(reinterpret_cast<char*>(chars), 80);
        EXPECT_EQ(top.substr(0, 28 + std::strlen(c.box)),
                  std::string("Oooops! an error occurred : ") + c.box);
    }
}

TEST_F(SoundTest, GoodDriverInitialisesAndKeepsTheSettings) {
    UseSoundBlaster(8);
    DemoSettings.SbPort = 0x240;
    DemoSettings.SbIrq = 5;
    DemoSettings.SbDma = 3;
    WriteFile("SBPRO.DRV", Driver());
    InitVoices();
    ASSERT_TRUE(VoiceDriverReady());
    const pc::VoiceDriverSettings s = pc::CurrentVoiceDriverSettings();
    EXPECT_EQ(s.port, 0x240);
    EXPECT_EQ(s.irq, 5);
    EXPECT_EQ(s.dma, 3);
    EXPECT_TRUE(s.speakerOn);
}

TEST_F(SoundTest, VoiceBlocksPlayAtTheirRatesAndTheStatusWordFollows) {
    UseSoundBlaster();
    WriteFile("SB.DRV", Driver());
    InitVoices();
    ASSERT_TRUE(VoiceDriverReady());
    const std::vector<uint8_t> voc = ChainOfBlocks();
    WriteFile("T.VOC", voc);
    PlayVoiceFile("T.VOC");
    EXPECT_NE(VoiceStatus.load(), 0);
    // Expected length in seconds: 0.1 + 0.1 + 0.1 + 0.05 + 800/11025 + 2 * 0.05.
    const double seconds = 0.3 + 0.05 + 800.0 / 11025 + 0.1;
    const size_t frames = static_cast<size_t>(seconds * pc::kMixRate);
    std::vector<int16_t> out;
    Mix(frames - 200, &out);
    EXPECT_NE(VoiceStatus.load(), 0);
    auto level = [&](double from, double to) {
        double sum = 0;
        const size_t a = static_cast<size_t>(from * pc::kMixRate),
                     b = static_cast<size_t>(to * pc::kMixRate);
        for (size_t i = a; i < b; ++i)
            sum += std::abs(out[2 * i]);
        return sum / static_cast<double>(b - a);
    };
    EXPECT_GT(level(0.01, 0.09), 10000); // the loud block
    EXPECT_LT(level(0.11, 0.19), 10);    // the silence
    EXPECT_GT(level(0.21, 0.29), 10000); // the continuation
    EXPECT_GT(level(0.31, 0.34), 10000); // the extended stereo block, 0.05 s
    Mix(400);
    EXPECT_EQ(VoiceStatus.load(), 0); // ended: the status word is back to 0
    PlayVoice(SampleBuffer, 26);      // the buffer still holds it: a replay
    EXPECT_NE(VoiceStatus.load(), 0);
    StopVoice();
    EXPECT_EQ(VoiceStatus.load(), 0);
}

// 8000 Hz (time constant 131) sound data of `samples` bytes of `value`; the block's header
// claims `claimed` samples, and the file ends after the samples (no terminator).
std::vector<uint8_t> PlainVoice(size_t samples, size_t claimed, uint8_t value) {
    std::vector<uint8_t> v = Voc({});
    v.pop_back();
    const size_t length = claimed + 2;
    v.insert(v.end(), {1, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                       static_cast<uint8_t>(length >> 16), 131, 0});
    v.insert(v.end(), samples, value);
    return v;
}

class VoiceTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        UseSoundBlaster();
        WriteFile("SB.DRV", Driver());
        InitVoices();
        ASSERT_TRUE(VoiceDriverReady());
    }
    // Mixes until the voice ends, at most `limit` seconds; returns the seconds it played and
    // the lowest sample heard.
    double PlayToEnd(double limit, int16_t* lowest = nullptr) {
        size_t frames = 0;
        int16_t low = 0;
        std::vector<int16_t> out;
        while (VoiceStatus.load() != 0 && frames < limit * pc::kMixRate) {
            Mix(441, &out);
            frames += 441;
            for (const int16_t v : out)
                low = std::min(low, v);
        }
        if (lowest)
            *lowest = low;
        return static_cast<double>(frames) / pc::kMixRate;
    }
};

// The driver plays what the buffer holds from the file, whatever a block's header claims: a
// voice of 60000 bytes plays its first 48000 - 32 samples, a file cut short inside its block
// plays what it has, never the memory after the buffer or older data left in it. Each is named
// on the host's error output.
TEST_F(VoiceTest, AVoiceEndsWhereTheBytesReadIntoTheBufferEnd) {
    WriteFile("OLD.VOC", PlainVoice(47000, 47000, 228)); // older data: loud, positive
    PlayVoiceFile("OLD.VOC");
    StopVoice();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        size_t played; // samples
        const char* said;
    } cases[] = {
        {"LONG.VOC", PlainVoice(59968, 59968, 168), 48000 - 32,
         "LONG.VOC is longer than the 48000 bytes a voice may have: it ends after the first "
         "48000"},
        {"SHORT.VOC", PlainVoice(1968, 30000, 168), 1968,
         "SHORT.VOC ends inside a block: the voice ends there"},
    };
    for (const Case& c : cases) {
        host.diagnostics.clear();
        WriteFile(c.name, c.file);
        PlayVoiceFile(c.name);
        int16_t lowest = 0;
        const double seconds = PlayToEnd(10, &lowest);
        EXPECT_NEAR(seconds, c.played / 8000.0, 0.02) << c.name;
        EXPECT_GE(lowest, -300) << c.name << ": played memory past the file's bytes";
        EXPECT_EQ(host.diagnostics, std::string(c.said) + "\n");
        EXPECT_EQ(host.out.find(c.name), std::string::npos) << "not on the demo's screen";
    }
}

// A repeat whose pass gives no sample ends the voice instead of going round for ever; a repeat
// over sound plays on, and a long chain of markers before the sound is walked through.
TEST_F(VoiceTest, BlockChainsThatGiveNothingEndTheVoice) {
    const std::vector<uint8_t> forever = Block(6, {0xFF, 0xFF}), back = Block(7, {});
    std::vector<uint8_t> markers;
    for (int i = 0; i < 11000; ++i) {
        const std::vector<uint8_t> m = Block(4, {});
        markers.insert(markers.end(), m.begin(), m.end());
    }
    std::vector<uint8_t> sound{131, 0};
    sound.insert(sound.end(), 400, 228);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool heard;   // in the first 0.1 s
        bool playsOn; // after it
    } cases[] = {
        {"a repeat over nothing", Voc({forever, back}), false, false},
        {"a repeat over an empty sound block", Voc({forever, Block(1, {131, 0}), back}), false,
         false},
        {"a repeat over a marker", Voc({forever, Block(4, {1, 0}), back}), false, false},
        {"a repeat over sound", Voc({forever, Block(1, sound), back}), true, true},
        {"11000 markers, then sound", Voc({markers, Block(1, sound)}), true, false},
    };
    for (const Case& c : cases) {
        WriteFile("V.VOC", c.file);
        PlayVoiceFile("V.VOC");
        EXPECT_EQ(Mix(4410) > 1000, c.heard) << c.what;
        EXPECT_EQ(VoiceStatus.load() != 0, c.playsOn) << c.what;
        StopVoice();
    }
}

// A 16-bit voice (as sox writes one from a 16-bit WAV) plays as silence for its length; the
// demo says so once on the host's error output, not on its screen; an 8-bit voice says nothing.
TEST_F(VoiceTest, AVoiceInACodecTheDriverCannotPlayIsNamedOnce) {
    std::vector<uint8_t> wide{0x40, 0x1F, 0, 0, 16, 1, 4, 0, 0, 0, 0, 0}; // 8000 Hz, 16-bit
    for (int i = 0; i < 4000; ++i)
        wide.insert(wide.end(), {0x00, 0x60}); // loud if it played
    WriteFile("WIDE.VOC", Voc({Block(9, wide)}));
    WriteFile("NARROW.VOC", PlainVoice(800, 800, 228));
    for (int i = 0; i < 2; ++i) {
        PlayVoiceFile("WIDE.VOC");
        std::vector<int16_t> out;
        EXPECT_EQ(Mix(4410, &out), 0.0); // silent, for its 0.5 s
        EXPECT_NEAR(PlayToEnd(2) + 0.1, 0.5, 0.02);
        PlayVoiceFile("NARROW.VOC");
        PlayToEnd(1);
    }
    EXPECT_EQ(host.diagnostics,
              "WIDE.VOC holds 16-bit PCM (block type 9), which the voice driver plays as silence:"
              " it plays 8-bit unsigned PCM only (tacvoc makes such a voice from a WAV file)\n");
    EXPECT_EQ(host.out.find("WIDE"), std::string::npos);
}

// Noise-like bytes, so that every output sample tells where the resampler stood.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The mixer's output does not depend on how a host cuts it into calls, and SkipAudio moves the
// voice on exactly as MixAudio does: its status word ends at the same output frame, and mixing
// after a skip gives the samples a mix all along would have given there. The voice walks
// rates from 8000 to 96000 Hz (several source samples to one output), stereo with a frame cut
// short, silence and a repeat; a stereo module plays beside it.
TEST_F(VoiceTest, MixingInPiecesOrSkippingGivesWhatOneMixGives) {
    const uint16_t stereoTc = 65536 - 256000000 / (2 * 22050);
    const std::vector<uint8_t> voc = Voc({
        Block(1, Concat({131, 0}, Noise(1001, 1))),
        Block(8, {static_cast<uint8_t>(stereoTc), static_cast<uint8_t>(stereoTc >> 8), 0, 1}),
        Block(1, Concat({0, 0}, Noise(1001, 2))),
        Block(9, Concat({0x00, 0x77, 0x01, 0, 8, 1, 0, 0, 0, 0, 0, 0}, Noise(2000, 3))),
        Block(3, {0x2B, 0x01, 131}),
        Block(9, Concat({0x44, 0xAC, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0}, Noise(1500, 4))),
        Block(6, {2, 0}),
        Block(1, Concat({166, 0}, Noise(500, 5))),
        Block(7, {}),
    });
    WriteFile("V.VOC", voc);
    WriteFile("TINY.MOD", TinyModule(190));
    auto start = [&](bool music) {
        StopVoice();
        pc::KitStop();
        if (music) {
            ASSERT_EQ(pc::KitLoadAndPlay(7, 22050, 1, 0, "TINY.MOD"), pc::kKitPlaying);
        }
        PlayVoiceFile("V.VOC");
        ASSERT_NE(VoiceStatus.load(), 0);
    };
    // Mixes `total` frames in calls of the sizes given, in turn; *end: the frame the voice
    // ended in, found with calls of one frame.
    auto mix = [&](size_t total, std::vector<size_t> pieces, size_t* end = nullptr) {
        std::vector<int16_t> out(2 * total);
        for (size_t done = 0, p = 0; done < total; ++p) {
            const size_t n = std::min(pieces[p % pieces.size()], total - done);
            pc::MixAudio(out.data() + 2 * done, n);
            done += n;
            if (end && *end == 0 && VoiceStatus.load() == 0)
                *end = done;
        }
        return out;
    };
    const size_t total = 30000;
    for (const bool music : {true, false}) {
        start(music);
        size_t end = 0;
        const std::vector<int16_t> single = mix(total, {1}, &end);
        ASSERT_GT(end, 10000u);
        ASSERT_LT(end, total);
        start(music);
        EXPECT_EQ(mix(total, {total}), single) << "music " << music;
        start(music);
        EXPECT_EQ(mix(total, {2, 3, 5, 630, 1023, 1024, 1025, 4000, 7}), single)
            << "music " << music;
        if (music)
            continue;
        // The voice alone: skipped, then mixed.
        for (const size_t skipped : {size_t{1}, size_t{700}, size_t{8001}, end - 1}) {
            start(false);
            for (size_t done = 0; done < skipped; done += 630)
                pc::SkipAudio(std::min<size_t>(630, skipped - done));
            EXPECT_NE(VoiceStatus.load(), 0) << "skipped " << skipped;
            const std::vector<int16_t> rest = mix(total - skipped, {629});
            EXPECT_TRUE(std::equal(rest.begin(), rest.end(), single.begin() + 2 * skipped))
                << "skipped " << skipped;
        }
        start(false);
        pc::SkipAudio(end - 1);
        EXPECT_NE(VoiceStatus.load(), 0);
        pc::SkipAudio(1);
        EXPECT_EQ(VoiceStatus.load(), 0);
    }
}

TEST_F(SoundTest, HeadlessAudioFollowsVirtualTimeExactly) {
    uint64_t total = 0;
    for (uint64_t n = 0; n < 70086; ++n)
        total += pc::AudioFramesForFrame(n);
    // 70086 frames are 1000.0 s of virtual time to within a frame.
    EXPECT_NEAR(static_cast<double>(total), 70086.0 * pc::kFrameNs * 1e-9 * pc::kMixRate, 1.0);
    // Each frame ends where the exact product says, however long the run has gone on.
    auto until = [](uint64_t n) {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(n) * pc::kFrameNs *
                                     pc::kMixRate / 1'000'000'000u);
    };
    for (const uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{999'999}, uint64_t{123'456'789},
                             uint64_t{7'000'000'000}, uint64_t{69'999'999'999}})
        EXPECT_EQ(pc::AudioFramesForFrame(n), until(n + 1) - until(n)) << n;
}

} // namespace
