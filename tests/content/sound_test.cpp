// The sound files of the content pack, as the demo plays them: the modules through libopenmpt
// (their layout, size and samples, how long they last and where they loop, how loud each is over
// what its part plays of it, whether the parts that hear only their first seconds hear the
// theme), the voice files (layout, the bobs' "Yeah!" and the logo's riser as they sound), the
// instruments' tuning, the driver files, the review files, and the group's determinism.
#include <unistd.h>

#include <libopenmpt/libopenmpt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/sound/composer.h"
#include "content/sound/measure.h"
#include "content/sound/mod_writer.h"
#include "content/sound/render.h"
#include "content/sound/synth.h"
#include "content/sound/voices.h"
#include "host/formats/png_writer.h"
#include "platform/mod_player.h"

namespace {

namespace fs = std::filesystem;
using content::sound::Module;

const fs::path kData = ORV_DATA_DIR;
const fs::path kReview = kData.parent_path() / "review";
constexpr int kRate = 22050;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A module loaded into libopenmpt from memory, at the library's own settings, looping for
// ever; freed on destruction.
class Player {
public:
    explicit Player(const std::vector<uint8_t>& bytes)
        : mod_(openmpt_module_create_from_memory2(bytes.data(), bytes.size(),
                                                  openmpt_log_func_silent, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr)) {
        if (mod_) {
            openmpt_module_set_repeat_count(mod_, -1);
            openmpt_module_ctl_set_integer(mod_, "dither", 0);
        }
    }
    ~Player() {
        if (mod_)
            openmpt_module_destroy(mod_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool Loaded() const { return mod_ != nullptr; }
    openmpt_module* Module() const { return mod_; }
    // Interleaved stereo 16-bit samples of `seconds`, or mono ones.
    std::vector<int16_t> Render(double seconds, int rate) {
        std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate) * 2);
        openmpt_module_read_interleaved_stereo(mod_, rate, pcm.size() / 2, pcm.data());
        return pcm;
    }
    std::vector<int16_t> RenderMono(double seconds, int rate) {
        std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
        openmpt_module_read_mono(mod_, rate, pcm.size(), pcm.data());
        return pcm;
    }

private:
    openmpt_module* mod_;
};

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

// The module file's fields.
struct ModFile {
    std::vector<uint8_t> bytes;
    int orders = 0, patterns = 0;
    struct SampleHeader {
        size_t length, loopStart, loopLength, dataOffset;
        int volume, finetune;
    };
    std::vector<SampleHeader> samples; // all 31
    explicit ModFile(std::vector<uint8_t> b) : bytes(std::move(b)) {
        if (bytes.size() < 1084)
            return;
        orders = bytes[950];
        patterns = *std::max_element(bytes.begin() + 952, bytes.begin() + 952 + 128) + 1;
        size_t offset = 1084 + 1024u * patterns;
        for (int s = 0; s < 31; ++s) {
            const uint8_t* h = bytes.data() + 20 + 30 * s;
            SampleHeader sh{2u * (h[22] << 8 | h[23]),
                            2u * (h[26] << 8 | h[27]),
                            2u * (h[28] << 8 | h[29]),
                            offset,
                            h[25],
                            h[24] & 0x0F};
            offset += sh.length;
            samples.push_back(sh);
        }
    }
    // The cell of channel `ch` at `row` of the pattern played at order `order`.
    struct Cell {
        int sample, period, effect, param;
    };
    Cell At(int order, int row, int ch) const {
        const uint8_t* c = bytes.data() + 1084 + 1024 * bytes[952 + order] + (row * 4 + ch) * 4;
        return {(c[0] & 0xF0) | c[2] >> 4, (c[0] & 0x0F) << 8 | c[1], c[2] & 0x0F, c[3]};
    }
    int8_t Data(const SampleHeader& s, size_t i) const {
        return static_cast<int8_t>(bytes[s.dataOffset + i]);
    }
};

// Each module: the part it plays under, how long that part hears it (its volume ramp
// included), the rate the part mixes it at, and how long the song may run before it loops.
struct ModuleCase {
    const char* file;
    double heardSeconds;
    int mixRate;
    double minSeconds, maxSeconds;
    size_t maxBytes;
};

const ModuleCase kModules[] = {
    {"SHORTEST.MOD", 6.0, 5000, 3, 10, 24 * 1024},        // under each announcement
    {"LEMMING.MOD", 456.0, 10000, 180, 240, 160 * 1024},  // the bobs: 3 to 4 minutes a pass
    {"DEATH.MOD", 54.0, 10000, 60, 180, 160 * 1024},      // tekno
    {"ZACKING.MOD", 14.3, 10000, 60, 180, 160 * 1024},    // plasma bars
    {"TAC2.MOD", 45.0, 10000, 60, 180, 160 * 1024},       // the fun part
    {"C-THEME.MOD", 23.7, 10000, 60, 180, 160 * 1024},    // fire plasma
    {"OVERJAZZ.MOD", 143.0, 10000, 150, 300, 160 * 1024}, // marble and shade lines
    {"BEUZ2.MOD", 15.7, 10000, 60, 180, 160 * 1024},      // 3D balls
    {"VALTEL2.MOD", 522.0, 10000, 150, 660, 160 * 1024},  // credits, a long form looping
};

class ModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleTest, IsAFourChannelModuleThatFitsAndLoopsAtItsIntendedOrder) {
    const ModuleCase& c = GetParam();
    const ModFile mod(ReadFile(kData / c.file));
    const auto& bytes = mod.bytes;
    ASSERT_GE(bytes.size(), 1084u + 1024u) << c.file;
    EXPECT_LE(bytes.size(), c.maxBytes) << "the module must leave the parts their memory";
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
    // The file is exactly header, patterns and sample data: nothing missing or left over.
    size_t sampleBytes = 0;
    for (const auto& s : mod.samples)
        sampleBytes += s.length;
    EXPECT_EQ(bytes.size(), 1084u + 1024u * mod.patterns + sampleBytes);
    EXPECT_GE(mod.orders, 1);
    EXPECT_LE(mod.orders, 128);

    Player player(bytes);
    ASSERT_TRUE(player.Loaded()) << c.file;
    openmpt_module* m = player.Module();
    EXPECT_EQ(openmpt_module_get_num_channels(m), 4);
    EXPECT_EQ(openmpt_module_get_num_orders(m), mod.orders);
    const double seconds = openmpt_module_get_duration_seconds(m);
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;

    // Not clipped anywhere in a pass, as the kit plays it at its loudest: hard-panned stereo.
    pc::ModPlayer kit;
    ASSERT_TRUE(pc::ModLoad(kit, bytes.data(), bytes.size(), true));
    std::vector<int8_t> pcm(static_cast<size_t>(seconds * c.mixRate) * 2);
    pc::ModRender8(kit, c.mixRate, pcm.data(), pcm.size() / 2);
    pc::ModRelease(kit);
    size_t clipped = 0;
    for (const int8_t v : pcm)
        clipped += v == 127 || v == -128;
    EXPECT_LT(clipped, pcm.size() / 10000) << c.file << " clips";

    // The last two seconds, then the jump back: to the first row of the order that the last
    // pattern's Bxx names, or of the first order.
    int loopOrder = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (mod.At(mod.orders - 1, 63, ch).effect == 0x0B)
            loopOrder = mod.At(mod.orders - 1, 63, ch).param;
    openmpt_module_set_position_seconds(m, seconds - 2.0);
    std::vector<int16_t> piece(64);
    int order = openmpt_module_get_current_order(m), row = openmpt_module_get_current_row(m);
    int pieces = 0;
    for (; pieces < 5000; ++pieces) {
        openmpt_module_read_mono(m, kRate, piece.size(), piece.data());
        const int nextOrder = openmpt_module_get_current_order(m);
        const int nextRow = openmpt_module_get_current_row(m);
        const bool back = nextOrder < order || (nextOrder == order && nextRow < row);
        order = nextOrder;
        row = nextRow;
        if (back)
            break;
    }
    EXPECT_LT(pieces, 5000) << c.file << " does not loop";
    EXPECT_EQ(order, loopOrder) << c.file;
    EXPECT_EQ(row, 0) << c.file;
}

// The samples as the player sees them: 8-bit, untuned by finetune (the instruments are made in
// tune), volumes in range, loops inside the data and joining without a step; a one-shot's
// first word (which the player repeats after the end) silent.
TEST_P(ModuleTest, SamplesLoopCleanlyOrEndInSilence) {
    const ModuleCase& c = GetParam();
    const ModFile mod(ReadFile(kData / c.file));
    ASSERT_EQ(mod.samples.size(), 31u);
    int used = 0;
    for (size_t i = 0; i < mod.samples.size(); ++i) {
        const auto& s = mod.samples[i];
        if (s.length == 0)
            continue;
        ++used;
        SCOPED_TRACE(std::string(c.file) + " sample " + std::to_string(i + 1));
        EXPECT_LE(s.volume, 64);
        EXPECT_EQ(s.finetune, 0);
        ASSERT_LE(s.loopStart + s.loopLength, s.length);
        if (s.loopLength > 2) {
            EXPECT_GE(s.loopLength, 256u) << "a loop of many cycles, not a single one";
            // Where the loop joins itself the step is no larger than the steps within it.
            int inside = 0;
            for (size_t k = s.loopStart + 1; k < s.loopStart + s.loopLength; ++k)
                inside = std::max(inside, std::abs(mod.Data(s, k) - mod.Data(s, k - 1)));
            const int join =
                std::abs(mod.Data(s, s.loopStart) - mod.Data(s, s.loopStart + s.loopLength - 1));
            EXPECT_LE(join, std::max(inside, 2)) << "a step at the loop";
        } else {
            EXPECT_EQ(s.loopStart, 0u);
            EXPECT_EQ(mod.Data(s, 0), 0);
            EXPECT_EQ(mod.Data(s, 1), 0);
        }
    }
    EXPECT_GE(used, 4) << c.file << " needs instruments";
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTest, ::testing::ValuesIn(kModules), [](const auto& info) {
    std::string name = info.param.file;
    name.erase(std::remove_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }),
               name.end());
    return name;
});

// What the viewer compares from part to part: each module's RMS over what its part plays of
// it, rendered as the kit plays it at the part's mixing rate with the volume at 255. The
// marble hears OVERJAZZ for 24 s, the shade lines for 143 s.
TEST(ModuleLoudness, EveryPartHearsItsModuleWithinTwoDecibelsOfTheOthers) {
    std::vector<std::pair<std::string, double>> windows;
    for (const ModuleCase& c : kModules)
        windows.emplace_back(c.file, c.heardSeconds);
    windows.emplace_back("OVERJAZZ.MOD", 24.0);
    std::map<std::string, double> level;
    for (const auto& [file, heard] : windows) {
        const auto bytes = ReadFile(kData / file);
        const int rate = file == "SHORTEST.MOD" ? 5000 : 10000;
        const double song = content::sound::SongSeconds(bytes);
        const auto pcm = content::sound::RenderAsKit(bytes, rate, std::min(heard, song));
        level[file + " over " + std::to_string(static_cast<int>(heard)) + " s"] =
            content::sound::RmsDb(pcm);
    }
    const auto [quietest, loudest] =
        std::minmax_element(level.begin(), level.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    std::string all;
    for (const auto& [name, db] : level)
        all += name + ": " + std::to_string(db) + " dB\n";
    EXPECT_LE(loudest->second - quietest->second, 2.0) << all;
    EXPECT_GT(quietest->second, -24.0) << "too quiet overall\n" << all;
    EXPECT_LT(loudest->second, -12.0) << "too loud overall\n" << all;
}

// The plasma bars hear ZACKING for 14 s, the 3D balls BEUZ2 for 12 s after their ramp, the
// fire plasma C-THEME for 20 s: their first two bars already carry the whole band (drums,
// bass, chords and lead each strike in them), and the lead goes on through the part.
TEST(ModuleOpenings, ShortPartsHearTheThemeFromTheFirstBars) {
    const struct {
        const char* file;
        int bars; // within the part
    } cases[] = {{"ZACKING.MOD", 8}, {"BEUZ2.MOD", 8}, {"C-THEME.MOD", 9}};
    for (const auto& c : cases) {
        const ModFile mod(ReadFile(kData / c.file));
        ASSERT_GT(mod.orders, 2) << c.file;
        for (int ch = 0; ch < 4; ++ch) {
            bool struck = false;
            for (int row = 0; row < 32 && !struck; ++row)
                struck = mod.At(0, row, ch).period != 0;
            EXPECT_TRUE(struck) << c.file << " channel " << ch << " is silent for two bars";
        }
        // A bar counts when the lead strikes in it or holds a note through it.
        int leadBars = 0;
        bool sounding = false;
        for (int bar = 0; bar < c.bars; ++bar) {
            bool heard = sounding;
            for (int row = 0; row < 16; ++row) {
                const auto cell = mod.At(bar / 4, (bar % 4) * 16 + row, 3);
                if (cell.period != 0)
                    heard = sounding = true;
                else if (cell.effect == 0x0C && cell.param == 0)
                    sounding = false;
            }
            leadBars += heard;
        }
        EXPECT_GE(leadBars, c.bars - 2) << c.file << ": the lead rests through the part";
    }
}

// The bobs run for 7.6 minutes: their module lasts 3 to 4 minutes (tested above) in sections
// that differ, with more than one lead instrument, not one strain going round.
TEST(ModuleForm, TheBobsModuleHasDistinctSections) {
    const ModFile mod(ReadFile(kData / "LEMMING.MOD"));
    ASSERT_GE(mod.orders, 8);
    std::set<int> distinct(mod.bytes.begin() + 952, mod.bytes.begin() + 952 + mod.orders);
    EXPECT_GE(distinct.size() * 4, static_cast<size_t>(mod.orders) * 3) << "mostly repeats";
    std::set<int> leads;
    for (int order = 0; order < mod.orders; ++order)
        for (int row = 0; row < 64; ++row)
            if (const int s = mod.At(order, row, 3).sample; s != 0)
                leads.insert(s);
    EXPECT_GE(leads.size(), 3u) << "one lead instrument throughout";
}

TEST(ShortestModule, KeepsItsEnergyBelowTheNyquistOfFiveKilohertz) {
    Player player(ReadFile(kData / "SHORTEST.MOD"));
    ASSERT_TRUE(player.Loaded());
    EXPECT_LT(EnergyAbove(player.Render(6.0, kRate), kRate, 2500.0), 0.05);
}

// The fundamental of a mono signal by autocorrelation (strongest lag between the given
// frequencies, refined by a parabola through its neighbours).
double Fundamental(const std::vector<int16_t>& pcm, size_t from, size_t count, int rate,
                   double lowHz, double highHz) {
    const int minLag = static_cast<int>(rate / highHz), maxLag = static_cast<int>(rate / lowHz) + 1;
    std::vector<double> r(static_cast<size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0, e0 = 0, e1 = 0;
        for (size_t i = from; i < from + count; ++i) {
            const double a = pcm[i], b = pcm[i + static_cast<size_t>(lag)];
            sum += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[static_cast<size_t>(lag)] = sum / std::sqrt(e0 * e1 + 1e-9);
    }
    int best = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[static_cast<size_t>(lag)] > r[static_cast<size_t>(best)])
            best = lag;
    const double a = r[static_cast<size_t>(best - 1)], b = r[static_cast<size_t>(best)],
                 c = r[static_cast<size_t>(best + 1)];
    const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
    return rate / (best + shift);
}

// Every family of instruments sounds the note it is played at: a one-sample module strikes
// notes across the range (C-1, A-2, C-3, B-3 and the design note's neighbours), and the
// rendered pitch is the note's within the period table's rounding.
TEST(Instruments, EveryFamilySoundsTheNotesItIsPlayedAt) {
    using namespace content::sound;
    const Instrument instruments[] = {
        MakePluck("pluck",
                  {.midi = 57, .note = 12, .seconds = 1.0, .decay = 1.5, .brightness = 0.4}),
        MakeFm("fm", {.midi = 60,
                      .note = 12,
                      .seconds = 0.3,
                      .indexStart = 1.0,
                      .indexEnd = 0.5,
                      .decay = 1.0,
                      .sustain = 0.8,
                      .loopSeconds = 0.4}),
        MakeAnalog("analog", {.midi = 48,
                              .note = 7,
                              .wave = Wave::Saw,
                              .voices = 2,
                              .detuneCents = 4,
                              .cutoffStart = 2000,
                              .cutoffEnd = 1500,
                              .headSeconds = 0.1,
                              .loopSeconds = 0.5}),
        MakePad("pad", {.midi = 60,
                        .note = 12,
                        .wave = Wave::Triangle,
                        .voices = 3,
                        .spreadCents = 4,
                        .loopSeconds = 0.5,
                        .cutoff = 3000,
                        .sweepOctaves = 0.2,
                        .attack = 0.05,
                        .reverb = 0.0}),
    };
    for (const Instrument& in : instruments) {
        ASSERT_GE(in.c3Midi, 0) << in.sample.name;
        for (const int note : {0, 9, 21, 24, 35}) {
            const int midi = in.c3Midi - kC3 + note;
            Module m;
            m.title = "tuning";
            m.samples.push_back(in.sample);
            Pattern p{};
            p[0][0].note = note;
            p[0][0].sample = 1;
            m.patterns.push_back(p);
            m.orders = {0};
            Player player(WriteModule(m));
            ASSERT_TRUE(player.Loaded());
            const auto pcm = player.RenderMono(1.0, kRate);
            const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
            const double measured =
                Fundamental(pcm, kRate / 10, kRate / 4, kRate, hz / 1.3, hz * 1.3);
            EXPECT_NEAR(1200 * std::log2(measured / hz), 0.0, 12.0)
                << in.sample.name << " at note " << note << ": " << measured << " Hz for " << hz;
        }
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

// A voice file as the driver reads it: its blocks from offset 26, and what they play.
struct VocPlay {
    bool valid = false;
    int rate = 0;
    size_t soundBlocks = 0;
    std::vector<uint8_t> pcm; // every sample played, repeats unrolled
};

VocPlay PlayVoc(const std::vector<uint8_t>& b) {
    VocPlay play;
    size_t pos = 26, repeatFrom = 0;
    int repeatsLeft = 0;
    while (pos < b.size() && b[pos] != 0) {
        if (pos + 4 > b.size())
            return play;
        const size_t length = b[pos + 1] | b[pos + 2] << 8 | b[pos + 3] << 16;
        const size_t body = pos + 4, next = body + length;
        if (next > b.size())
            return play;
        switch (b[pos]) {
        case 1:
            play.rate = 1000000 / (256 - b[body]);
            if (b[body + 1] != 0)
                return play;
            play.pcm.insert(play.pcm.end(), b.begin() + static_cast<std::ptrdiff_t>(body + 2),
                            b.begin() + static_cast<std::ptrdiff_t>(next));
            ++play.soundBlocks;
            break;
        case 6:
            repeatsLeft = b[body] | b[body + 1] << 8;
            repeatFrom = next;
            break;
        case 7:
            if (repeatsLeft > 0) {
                --repeatsLeft;
                pos = repeatFrom;
                continue;
            }
            break;
        default: return play;
        }
        pos = next;
    }
    play.valid = pos + 1 == b.size() && play.soundBlocks > 0;
    return play;
}

struct VoiceCase {
    const char* file;
    double minSeconds, maxSeconds;
    double lufs; // its loudest 400 ms as the demo plays it
};

const VoiceCase kVoices[] = {
    {"BANG.VOC", 0.3, 2.0, content::sound::kVoiceLufs},
    {"FLYING.VOC", 2.0, 4.3, content::sound::kVoiceLufs},
    {"APPLAUS.VOC", 2.0, 3.5, content::sound::kVoiceLufs},
    {"RAISE.VOC", 12.0, 15.0, content::sound::kVoiceLufs},
    {"FANFARE.VOC", 1.5, 4.3, content::sound::kVoiceLufs},
    {"TAC2.VOC", 0.6, 4.0, content::sound::kVoiceLufs},
    {"PRESENTS.VOC", 0.4, 3.0, content::sound::kVoiceLufs},
    {"ORVELAN.VOC", 0.4, 3.0, content::sound::kVoiceLufs},
    // Replayed for 7.6 minutes over the bobs' music: 4 s a time, a background voice.
    {"DEMO3.VOC", 3.5, 4.5, content::sound::kBackgroundVoiceLufs},
};

class VoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceTest, IsACreativeVoiceFileThatFitsTheBufferAndSoundsAsLongAsItsPart) {
    const VoiceCase& c = GetParam();
    const auto b = ReadFile(kData / c.file);
    ASSERT_GE(b.size(), 32u) << c.file;
    EXPECT_LE(b.size(), 48000u) << "the demo's sample buffer";
    EXPECT_EQ(std::string(b.begin(), b.begin() + 20), std::string("Creative Voice File\x1A"));
    EXPECT_EQ(b[20] | b[21] << 8, 26);
    const int version = b[22] | b[23] << 8;
    EXPECT_EQ(version, 0x010A);
    EXPECT_EQ(b[24] | b[25] << 8, (~version + 0x1234) & 0xFFFF);
    const VocPlay play = PlayVoc(b);
    ASSERT_TRUE(play.valid) << c.file << ": blocks from offset 26 up to the terminator";
    EXPECT_GE(play.rate, 8000);
    EXPECT_LE(play.rate, 22050);
    const double seconds = static_cast<double>(play.pcm.size()) / play.rate;
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;
    // At its level, within the 8 bits' rounding, and neither clipped nor down in their floor.
    std::vector<double> sound;
    for (const uint8_t v : play.pcm)
        sound.push_back((v - 128) / 128.0);
    EXPECT_NEAR(content::sound::PlayedLoudness(sound, play.rate), c.lufs, 0.5) << c.file;
    const auto [lo, hi] = std::minmax_element(play.pcm.begin(), play.pcm.end());
    const double peak = std::max(128 - *lo, *hi - 128) / 128.0;
    EXPECT_GE(peak, 0.3) << c.file;
    EXPECT_LE(peak, content::sound::kVoicePeak + 1.0 / 128) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceTest, ::testing::ValuesIn(kVoices), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

// The "Yeah!" comes back every 4 s: the word, its echoes dying away, then silence before the
// next, so the music is heard alone between them.
TEST(Voices, TheBobsYeahEndsInSilence) {
    const VocPlay play = PlayVoc(ReadFile(kData / "DEMO3.VOC"));
    ASSERT_TRUE(play.valid);
    const size_t second = static_cast<size_t>(play.rate);
    ASSERT_GT(play.pcm.size(), 3 * second);
    const auto loudness = [&](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(play.pcm[i] - 128));
        return peak;
    };
    EXPECT_GE(loudness(0, second / 2), 40) << "the word";
    EXPECT_GT(loudness(second / 2, 3 * second / 2), 2) << "its echo";
    EXPECT_LE(loudness(play.pcm.size() - second, play.pcm.size()), 1) << "silence at the end";
}

// The riser fits the buffer by repeating its middle; where the repeat jumps back, the sound
// goes on with no larger step than anywhere within the loop.
TEST(Voices, TheRiserRepeatsItsMiddleWithoutASeam) {
    const auto b = ReadFile(kData / "RAISE.VOC");
    const VocPlay play = PlayVoc(b);
    ASSERT_TRUE(play.valid);
    EXPECT_GE(play.soundBlocks, 4u) << "its loop plays more than once";
    size_t pos = 26;
    while (pos + 4 < b.size() && b[pos] != 6)
        pos += 4 + (b[pos + 1] | b[pos + 2] << 8 | b[pos + 3] << 16);
    ASSERT_LT(pos + 12, b.size()) << "no repeat block";
    const size_t loop = pos + 6; // the sound block inside the repeat
    ASSERT_EQ(b[loop], 1);
    const size_t first = loop + 6;
    const size_t length = (b[loop + 1] | b[loop + 2] << 8 | b[loop + 3] << 16) - 2;
    int inside = 0;
    for (size_t i = first + 1; i < first + length; ++i)
        inside = std::max(inside, std::abs(b[i] - b[i - 1]));
    EXPECT_LE(std::abs(b[first] - b[first + length - 1]), inside);
}

// The words of the title sequence and the bobs' "Yeah!" speak with an intonation, not on one
// tone: their pitch spans at least 4 semitones, and each title word rises to its highest and
// falls from it (the "Yeah!" comes with its echoes, each of which rises again, so its first and
// last frames tell nothing). Their sound is the period's: nothing above 4.5 kHz to speak of.
TEST(Voices, TheWordsRiseAndFallOverFourSemitonesOrMore) {
    const struct {
        const char* file;
        bool riseAndFall;
    } cases[] = {
        {"TAC2.VOC", true}, {"PRESENTS.VOC", true}, {"ORVELAN.VOC", true}, {"DEMO3.VOC", false}};
    for (const auto& c : cases) {
        const VocPlay play = PlayVoc(ReadFile(kData / c.file));
        ASSERT_TRUE(play.valid) << c.file;
        std::vector<double> sound;
        for (const uint8_t v : play.pcm)
            sound.push_back((v - 128) / 128.0);
        const auto contour =
            content::sound::PitchContour(content::sound::PitchTrack(sound, play.rate));
        EXPECT_GE(contour.range, 4.0) << c.file;
        if (c.riseAndFall) {
            EXPECT_GE(contour.rise, 1.5) << c.file;
            EXPECT_GE(contour.fall, 1.5) << c.file;
        }
        std::vector<int16_t> stereo;
        for (const double x : sound)
            stereo.insert(stereo.end(), 2, static_cast<int16_t>(x * 32767));
        EXPECT_LT(EnergyAbove(stereo, play.rate, 4600.0), 0.01) << c.file;
    }
}

// The credits' module, rows as its part plays them: the chord under each bar as the bass states
// it, the pitch class of the note it strikes on the bar's first beat (-1 where it rests), bar
// by bar from the first order to the last.
std::vector<int> BarRoots(const ModFile& mod) {
    std::vector<int> roots;
    for (int order = 0; order < mod.orders; ++order)
        for (int bar = 0; bar < 4; ++bar) {
            int root = -1;
            for (int row = bar * 16; row < bar * 16 + 4 && root < 0; ++row)
                if (const int period = mod.At(order, row, 1).period; period != 0)
                    root = static_cast<int>(std::lround(12 * std::log2(428.0 / period)) + 120) % 12;
            roots.push_back(root);
        }
    return roots;
}

// The credits last 8.7 minutes: their module is a long form, not one figure going round. Its
// bass states at least four harmonies of eight bars (its sections), no harmonic figure of one,
// two, four or eight bars plays more than four times in a row (its loop included), and a
// second of it sounds like the second a figure later less than two fifths of the time (the
// chroma of 1 s windows as the kit plays it, at least 0.8 alike).
TEST(ModuleForm, TheCreditsModuleIsALongFormOfDistinctSections) {
    const auto bytes = ReadFile(kData / "VALTEL2.MOD");
    const ModFile mod(bytes);
    const std::vector<int> roots = BarRoots(mod);
    ASSERT_EQ(roots.size() % 8, 0u);
    std::set<std::vector<int>> harmonies;
    for (size_t bar = 0; bar < roots.size(); bar += 8) {
        const std::vector<int> eight(roots.begin() + static_cast<std::ptrdiff_t>(bar),
                                     roots.begin() + static_cast<std::ptrdiff_t>(bar + 8));
        if (std::count(eight.begin(), eight.end(), -1) == 0) // the bass plays all through
            harmonies.insert(eight);
    }
    EXPECT_GE(harmonies.size(), 4u);
    std::vector<int> twice = roots;
    twice.insert(twice.end(), roots.begin(), roots.end());
    for (const size_t figure : {1u, 2u, 4u, 8u}) {
        size_t run = 1, longest = 1;
        for (size_t bar = figure; bar + figure <= twice.size(); bar += figure) {
            const bool same = std::equal(twice.begin() + static_cast<std::ptrdiff_t>(bar),
                                         twice.begin() + static_cast<std::ptrdiff_t>(bar + figure),
                                         twice.begin() + static_cast<std::ptrdiff_t>(bar - figure));
            run = same ? run + 1 : 1;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, 4u) << "a figure of " << figure << " bars";
    }
    const double song = content::sound::SongSeconds(bytes);
    const std::vector<int8_t> pcm =
        content::sound::RenderAsKit(bytes, content::sound::kPartMixRate, song);
    std::vector<double> sound(pcm.begin(), pcm.end());
    for (double& x : sound)
        x /= 128.0;
    const content::sound::Form form =
        content::sound::MeasureForm(sound, content::sound::kPartMixRate);
    const size_t lag = form.FigureLag(4, 64);
    EXPECT_LT(form.ShareAlikeAtLag(lag), 0.4) << "the figure of " << lag << " s";
}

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

// review/ holds each module as the demo plays it (a WAV of a whole pass, at the part's rate)
// with its spectrogram, and the sheet of the openings.
TEST(SoundReview, HoldsEveryModulesRenderingSpectrogramAndTheSheet) {
    for (const ModuleCase& c : kModules) {
        const auto wav = ReadFile(kReview / (std::string(c.file) + ".wav"));
        ASSERT_GE(wav.size(), 44u) << c.file;
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        const uint32_t rate = wav[24] | wav[25] << 8 | wav[26] << 16 | wav[27] << 24;
        EXPECT_EQ(rate, static_cast<uint32_t>(c.mixRate)) << c.file;
        EXPECT_GE(static_cast<double>(wav.size() - 44) / rate, c.minSeconds) << c.file;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(host::ReadPngRgb(
            (kReview / (std::string(c.file) + ".spectrogram.png")).string(), px, w, h))
            << c.file;
        EXPECT_GE(w, 800) << c.file;
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(host::ReadPngRgb((kReview / "modules.png").string(), px, w, h));
    EXPECT_GE(h, 9 * 60) << "a strip for every module";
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
