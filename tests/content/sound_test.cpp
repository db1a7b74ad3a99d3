// The sound files of the content pack: the modules through libxmp (they load, have four
// channels, last as long as their part needs, loop to their intended order, and are
// rendered to review/<NAME>.wav), the voice files' layout, the driver files, the composer's
// tunes and the instruments' tuning, and the determinism of the whole group.
#include <unistd.h>
#include <xmp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/sound/composer.h"
#include "content/sound/mod_writer.h"
#include "content/sound/synth.h"

namespace {

namespace fs = std::filesystem;
using content::sound::Module;

const fs::path kData = ORV_DATA_DIR;
constexpr int kRate = 22050;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A libxmp player with a module loaded from memory; the context is freed on destruction.
class Player {
public:
    explicit Player(const std::vector<uint8_t>& bytes) : ctx_(xmp_create_context()) {
        loaded_ =
            xmp_load_module_from_memory(ctx_, bytes.data(), static_cast<long>(bytes.size())) == 0;
    }
    ~Player() {
        if (started_)
            xmp_end_player(ctx_);
        if (loaded_)
            xmp_release_module(ctx_);
        xmp_free_context(ctx_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool Loaded() const { return loaded_; }
    xmp_module_info Info() {
        xmp_module_info info{};
        xmp_get_module_info(ctx_, &info);
        return info;
    }
    bool Start(int rate, int flags = 0) {
        return started_ = xmp_start_player(ctx_, rate, flags) == 0;
    }
    xmp_frame_info Frame() {
        xmp_frame_info f{};
        xmp_get_frame_info(ctx_, &f);
        return f;
    }
    // Plays one frame; false once the song has looped.
    bool PlayFrame() { return xmp_play_frame(ctx_) == 0 && Frame().loop_count == 0; }
    void Seek(int ms) { xmp_seek_time(ctx_, ms); }
    // Interleaved stereo 16-bit samples of `seconds`, looping as the demo's kit does.
    std::vector<int16_t> Render(double seconds, int rate) {
        std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate) * 2);
        xmp_play_buffer(ctx_, pcm.data(), static_cast<int>(pcm.size() * 2), 0);
        return pcm;
    }

private:
    xmp_context ctx_;
    bool loaded_ = false, started_ = false;
};

void WriteWav16(const fs::path& path, const std::vector<int16_t>& pcm, int rate) {
    std::ofstream out(path, std::ios::binary);
    const auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t size = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    le(36 + size, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4), le(1, 2), le(2, 2), le(static_cast<uint32_t>(rate), 4);
    le(static_cast<uint32_t>(rate) * 4, 4), le(4, 2), le(16, 2);
    out.write("data", 4);
    le(size, 4);
    out.write(reinterpret_cast<const char*>(pcm.data()), size);
}

// Share of the signal's energy above `hz`, from DFTs of 1024-sample blocks of the left channel.
double EnergyAbove(const std::vector<int16_t>& pcm, int rate, double hz) {
    constexpr size_t kBlock = 1024;
    double above = 0, total = 0;
    for (size_t start = 0; (start + kBlock) * 2 <= pcm.size(); start += kBlock * 4)
        for (size_t k = 1; k < kBlock / 2; ++k) {
            std::complex<double> sum;
            for (size_t n = 0; n < kBlock; ++n)
                sum += static_cast<double>(pcm[(start + n) * 2]) *
                       std::polar(1.0, -2 * std::numbers::pi * k * n / kBlock);
            const double e = std::norm(sum);
            total += e;
            if (k * rate / static_cast<double>(kBlock) > hz)
                above += e;
        }
    return total > 0 ? above / total : 0;
}

struct ModuleCase {
    const char* file;
    double minSeconds, maxSeconds;
    int minOrders, maxOrders;
};

const ModuleCase kModules[] = {
    {"SHORTEST.MOD", 3, 10, 1, 2},     {"LEMMING.MOD", 60, 180, 8, 40},
    {"DEATH.MOD", 60, 180, 8, 40},     {"ZACKING.MOD", 60, 180, 8, 40},
    {"TAC2.MOD", 60, 180, 8, 40},      {"C-THEME.MOD", 60, 180, 8, 40},
    {"OVERJAZZ.MOD", 60, 180, 8, 40},  {"BEUZ2.MOD", 60, 180, 8, 40},
    {"VALTEL2.MOD", 300, 660, 30, 40},
};

class ModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleTest, PlaysInLibxmpForItsLengthAndLoops) {
    const ModuleCase& c = GetParam();
    const auto bytes = ReadFile(kData / c.file);
    ASSERT_GE(bytes.size(), 1084u + 1024u) << c.file;
    EXPECT_LE(bytes.size(), 120u * 1024u) << "keep modules modest";
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
    // The file is exactly header, patterns and sample data: nothing missing or left over.
    const int orders = bytes[950];
    const int patterns = *std::max_element(bytes.begin() + 952, bytes.begin() + 952 + 128) + 1;
    size_t sampleBytes = 0;
    for (int s = 0; s < 31; ++s) {
        const uint8_t* h = bytes.data() + 20 + 30 * s;
        const size_t length = 2u * (h[22] << 8 | h[23]);
        const size_t loopStart = 2u * (h[26] << 8 | h[27]), loopLength = 2u * (h[28] << 8 | h[29]);
        EXPECT_LE(h[25], 64) << c.file << " sample " << s + 1 << " volume";
        if (length > 0) {
            EXPECT_LE(loopStart + loopLength, length) << c.file << " sample " << s + 1;
        }
        sampleBytes += length;
    }
    EXPECT_EQ(bytes.size(), 1084u + 1024u * patterns + sampleBytes);
    EXPECT_GE(orders, c.minOrders);
    EXPECT_LE(orders, c.maxOrders);

    Player player(bytes);
    ASSERT_TRUE(player.Loaded()) << c.file;
    const xmp_module_info info = player.Info();
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_EQ(info.mod->len, orders);
    ASSERT_TRUE(player.Start(kRate));
    ASSERT_TRUE(player.PlayFrame());
    const double seconds = player.Frame().total_time / 1000.0;
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;

    // The review rendering: 45 seconds (the jingle twice over), loud enough and not clipped.
    const auto pcm = player.Render(std::min(45.0, std::max(2 * seconds, 12.0)), kRate);
    WriteWav16(kData.parent_path() / "review" / (std::string(c.file) + ".wav"), pcm, kRate);
    double energy = 0;
    size_t clipped = 0;
    for (const int16_t v : pcm) {
        energy += static_cast<double>(v) * v;
        clipped += std::abs(v) >= 32767;
    }
    EXPECT_GT(std::sqrt(energy / pcm.size()), 800.0) << c.file << " is too quiet";
    EXPECT_LT(clipped, pcm.size() / 1000) << c.file << " clips";

    // The last two seconds, then the jump back: to the first row of the order that the last
    // pattern's Bxx names, or of the first order.
    int loopOrder = 0;
    const uint8_t* last = bytes.data() + 1084 + 1024 * bytes[952 + orders - 1];
    for (int cell = 0; cell < 256; ++cell)
        if ((last[cell * 4 + 2] & 0x0F) == 0x0B)
            loopOrder = last[cell * 4 + 3];
    player.Seek(player.Frame().total_time - 2000);
    int frames = 0;
    while (player.PlayFrame() && frames < 5000)
        ++frames;
    EXPECT_LT(frames, 5000) << c.file << " does not loop";
    EXPECT_EQ(player.Frame().pos, loopOrder) << c.file;
    EXPECT_EQ(player.Frame().row, 0) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, ::testing::ValuesIn(kModules), [](const auto& info) {
    std::string name = info.param.file;
    name.erase(std::remove_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }),
               name.end());
    return name;
});

TEST(ShortestModule, KeepsItsEnergyBelowTheNyquistOfFiveKilohertz) {
    Player player(ReadFile(kData / "SHORTEST.MOD"));
    ASSERT_TRUE(player.Loaded());
    ASSERT_TRUE(player.Start(kRate));
    EXPECT_LT(EnergyAbove(player.Render(6.0, kRate), kRate, 2500.0), 0.05);
}

// A tonal sample sounds as the note it is given: a one-sample module, one note, counted
// zero crossings.
TEST(Instruments, NotesSoundAtTheirPitch) {
    using namespace content::sound;
    const struct {
        int note;
        double hz;
    } cases[] = {{0, 65.41}, {21, 220.0}, {24, 261.63}, {35, 493.88}};
    for (const auto& c : cases) {
        Module m;
        m.title = "tuning";
        ToneRecipe sine;
        sine.shape = Shape::Sine;
        sine.headCycles = 0;
        m.samples.push_back(MakeTone("sine", sine, 64));
        Pattern p{};
        p[0][0].note = c.note;
        p[0][0].sample = 1;
        m.patterns.push_back(p);
        m.orders = {0};
        Player player(WriteModule(m));
        ASSERT_TRUE(player.Loaded());
        ASSERT_TRUE(player.Start(kRate, XMP_FORMAT_MONO));
        const auto pcm = player.Render(2.0, kRate);
        int crossings = 0;
        for (size_t i = kRate / 2 + 1; i < kRate * 3 / 2; ++i)
            crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
        EXPECT_NEAR(crossings / 2.0, c.hz, c.hz * 0.01) << "note " << c.note;
    }
}

TEST(Composer, MelodiesStayInRangeMoveSmoothlyAndEndOnTheLastChord) {
    using namespace content::sound;
    const MelodyStyle style{
        {"x-x-x---x-x-x---x---x---x-------", "x--x--x-x---x---x-x-x-x-x-------"},
        {"x-x-x-x-x---x---x-------x-------"},
        {"x-x-x-x-x---x---x---------------"},
        62,
        81};
    const struct {
        Key key;
        Progression chords;
    } cases[] = {
        {MajorKey(65), {{0}, {5}, {3}, {4}, {0}, {5}, {4}, {0}}},
        {MinorKey(57), {{0}, {5}, {2}, {6}, {0}, {3}, {4, 4, false, true}, {0}}},
        {MajorKey(60), {{1, 4, true}, {4, 4, true}, {0, 4, true}, {5, 4, true}}},
    };
    for (const auto& c : cases)
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Song song("test", c.key, 6, 125);
            const Line line = song.ComposeMelody(c.chords, 8, style, seed);
            ASSERT_FALSE(line.empty());
            for (size_t i = 0; i < line.size(); ++i) {
                EXPECT_GE(line[i].midi, style.low);
                EXPECT_LE(line[i].midi, style.high + 1); // a raised seventh may top the range
                if (i > 0) {
                    EXPECT_GE(line[i].row, line[i - 1].row + line[i - 1].length);
                    EXPECT_LE(std::abs(line[i].midi - line[i - 1].midi), 12) << "seed " << seed;
                }
            }
            // The last note is the root of the chord under it.
            const Note& last = line.back();
            int beats = 0;
            Chord under = c.chords.front();
            for (const Chord& ch : c.chords) {
                if (last.row % (8 * kRowsPerBar) >= beats * kRowsPerBeat)
                    under = ch;
                beats += ch.beats;
            }
            const int root = (c.key.tonic + c.key.steps[static_cast<size_t>(under.degree)]) % 12;
            EXPECT_EQ(last.midi % 12, root) << "seed " << seed;
        }
}

struct VoiceCase {
    const char* file;
    double minSeconds, maxSeconds;
};

const VoiceCase kVoices[] = {
    {"BANG.VOC", 0.3, 2.0},  {"FLYING.VOC", 2.0, 4.3},   {"APPLAUS.VOC", 2.0, 3.5},
    {"DEMO3.VOC", 0.3, 3.0}, {"RAISE.VOC", 1.0, 4.0},    {"FANFARE.VOC", 1.5, 4.3},
    {"TAC2.VOC", 0.6, 4.0},  {"PRESENTS.VOC", 0.4, 3.0}, {"ORVELAN.VOC", 0.4, 3.0},
};

class VoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceTest, IsACreativeVoiceFileThatFitsTheBuffer) {
    const VoiceCase& c = GetParam();
    const auto b = ReadFile(kData / c.file);
    ASSERT_GE(b.size(), 32u) << c.file;
    EXPECT_LE(b.size(), 48000u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 20), std::string("Creative Voice File\x1A"));
    EXPECT_EQ(b[20] | b[21] << 8, 26);
    const int version = b[22] | b[23] << 8;
    EXPECT_EQ(version, 0x010A);
    EXPECT_EQ(b[24] | b[25] << 8, (~version + 0x1234) & 0xFFFF);
    // One sound block at offset 26, then the terminator as the last byte.
    ASSERT_EQ(b[26], 1);
    const size_t length = b[27] | b[28] << 8 | b[29] << 16;
    EXPECT_EQ(26 + 4 + length + 1, b.size());
    EXPECT_EQ(b.back(), 0);
    const int rate = 1000000 / (256 - b[30]);
    EXPECT_GE(rate, 8000);
    EXPECT_LE(rate, 22050);
    EXPECT_EQ(b[31], 0) << "8-bit PCM";
    const double seconds = static_cast<double>(length - 2) / rate;
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;
    // Normalised: the loudest sample nearly reaches full scale.
    const auto pcm = b.begin() + 32, end = b.end() - 1;
    const auto [lo, hi] = std::minmax_element(pcm, end);
    EXPECT_GE(std::max(128 - *lo, *hi - 128), 110) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceTest, ::testing::ValuesIn(kVoices), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

TEST(Voices, FlyingLoopsWithoutASeam) {
    const auto b = ReadFile(kData / "FLYING.VOC");
    ASSERT_GT(b.size(), 40u);
    const int first = b[32], last = b[b.size() - 2];
    EXPECT_LE(std::abs(first - last), 24) << "the step at the loop point";
}

TEST(DriverFiles, CarryTheSignatureWithinTheirBlocks) {
    const struct {
        const char* file;
        size_t limit;
    } cases[] = {{"SB.DRV", 2500}, {"SBPRO.DRV", 5200}};
    for (const auto& c : cases) {
        const auto b = ReadFile(kData / c.file);
        ASSERT_GE(b.size(), 64u) << c.file;
        EXPECT_LE(b.size(), c.limit) << c.file;
        EXPECT_EQ(b[0], 0xE9) << c.file;
        EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 11), "CT-VOICE") << c.file;
        const size_t target = 3 + (b[1] | b[2] << 8);
        EXPECT_LT(target, b.size()) << c.file << " jumps outside itself";
        const std::string text(b.begin(), b.end());
        EXPECT_NE(text.find("ORVELANDE virtual voice driver"), std::string::npos) << c.file;
    }
}

TEST(SoundContent, IsTheSameOnEveryRun) {
    const fs::path root =
        fs::temp_directory_path() / ("orv_sound_determinism_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* run : {"a", "b"}) {
        const content::Context ctx{root / run / "data", root / run / "review"};
        fs::create_directories(ctx.data);
        fs::create_directories(ctx.review);
        content::GenerateSoundContent(ctx);
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(root / "a" / "data")) {
        const auto name = entry.path().filename();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(root / "b" / "data" / name)) << name;
        ++files;
    }
    EXPECT_EQ(files, 20u);
    fs::remove_all(root);
}

} // namespace
