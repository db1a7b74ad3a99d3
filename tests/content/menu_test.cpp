// The menu group's files as the demo reads them: sizes and formats, the landscape's seam and
// colours, the UFO sheet's frames, the cycling ramps, and the generator's determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/common/content.h"
#include "content/menu/logo.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A .TAC picture with a zero-length header, as the generator writes it.
struct Tac {
    explicit Tac(const std::string& name) : bytes(ReadBytes(fs::path(ORV_DATA_DIR) / name)) {}
    std::vector<uint8_t> bytes;
    int Channel(int entry, int c) const { return bytes[1 + 3 * entry + c]; }
    uint8_t Pixel(int x, int y) const { return bytes[769 + y * 320 + x]; }
};

const std::array<const char*, 20> kPictures = {
    "CIRC1.TAC", "CIRC2.TAC",    "MAINSPR2.TAC", "CLOUDS.TAC",   "AmbCld.TAC",
    "Title.TAC", "FunPart.TIT",  "FirePlas.TIT", "PlasBars.TIT", "Marble.TIT",
    "Tekno.TIT", "RaySlide.TIT", "CREDITS.TIT",  "3DBALLS.TIT",  "HELP.TIT",
    "SHADE.TIT", "THEBOBS.TIT",  "MAINMENU.TIT", "Joke.TIT",     "Magma.TIT"};

TEST(MenuContent, EveryPictureHasTheTacLayoutAndSixBitColours) {
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        const Tac t(name);
        ASSERT_EQ(t.bytes.size(), 64769u);
        EXPECT_EQ(t.bytes[0], 0);
        EXPECT_TRUE(std::all_of(t.bytes.begin() + 1, t.bytes.begin() + 769,
                                [](uint8_t v) { return v <= 63; }));
    }
}

TEST(MenuContent, LandscapeHalvesJoinAndShareTheSpritePalette) {
    const Tac left("CIRC1.TAC"), right("CIRC2.TAC"), sprites("MAINSPR2.TAC");
    for (int y = 0; y < 200; ++y)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(right.Pixel(c, y), left.Pixel(316 + c, y)) << "row " << y << " col " << c;
    for (const Tac* half : {&left, &right}) {
        EXPECT_TRUE(std::equal(half->bytes.begin() + 1, half->bytes.begin() + 769,
                               sprites.bytes.begin() + 1));
        EXPECT_EQ(std::count(half->bytes.begin() + 769, half->bytes.end(), 255), 0);
    }
}

// The ranges the menu and the scroller rotate must be rings: the step from the last entry back
// to the first is no bigger than the steps between neighbours (at most half the ramp's span, or
// an explicit limit for the long cloud ramp), and the ramp does change.
TEST(MenuContent, CycledRangesAreSeamless) {
    struct Range {
        const char* file;
        int first, last, maxStep; // maxStep 0: half the span of each channel
    };
    const std::array<Range, 5> ranges = {{{"MAINSPR2.TAC", 137, 144, 0},
                                          {"MAINSPR2.TAC", 33, 47, 0},
                                          {"MAINSPR2.TAC", 209, 223, 0},
                                          {"MAINSPR2.TAC", 240, 248, 0},
                                          {"CLOUDS.TAC", 1, 63, 4}}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::string(r.file) + " " + std::to_string(r.first));
        const Tac t(r.file);
        int widest = 0;
        for (int c = 0; c < 3; ++c) {
            int lo = 63, hi = 0;
            for (int i = r.first; i <= r.last; ++i) {
                lo = std::min(lo, t.Channel(i, c));
                hi = std::max(hi, t.Channel(i, c));
            }
            widest = std::max(widest, hi - lo);
            const int limit = r.maxStep > 0 ? r.maxStep : std::max(1, (hi - lo) / 2);
            for (int i = r.first; i <= r.last; ++i) {
                const int next = i == r.last ? r.first : i + 1;
                EXPECT_LE(std::abs(t.Channel(i, c) - t.Channel(next, c)), limit)
                    << "entry " << i << " channel " << c;
            }
        }
        EXPECT_GE(widest, 20) << "a cycled range that does not change shows no motion";
    }
}

// The lighthouse is zone 2, (72, 22)-(87, 78): its name runs down the tower in the tower's red
// (entry 250), one 5-row letter under the other, "THE", a wider gap, "BOBS", all strictly
// inside the zone and clear of the door at the foot.
TEST(MenuContent, LighthouseReadsTheBobsInsideItsZone) {
    const Tac t("CIRC1.TAC");
    constexpr int kTowerRed = 250;
    std::vector<std::pair<int, int>> letters; // first and last row of each run of red rows
    for (int y = 23; y <= 77; ++y) {
        bool red = false;
        for (int x = 73; x <= 86; ++x)
            red = red || t.Pixel(x, y) == kTowerRed;
        if (!red)
            continue;
        if (!letters.empty() && letters.back().second == y - 1)
            letters.back().second = y;
        else
            letters.emplace_back(y, y);
    }
    ASSERT_EQ(letters.size(), 7u);
    for (const auto& [first, last] : letters)
        EXPECT_EQ(last - first, 4) << "letter from row " << first;
    const int wordGap = letters[3].first - letters[2].second;
    for (size_t i = 1; i < letters.size(); ++i)
        if (i != 3) {
            EXPECT_LT(letters[i].first - letters[i - 1].second, wordGap) << "letter " << i;
        }
    EXPECT_LE(letters.back().second, 73) << "the last letter reaches the door";
    // Nothing of the name lies beside the zone, on the headland around the tower.
    for (int y = 23; y <= 77; ++y)
        for (int x = 40; x < 120; ++x)
            if (x <= 72 || x >= 87) {
                EXPECT_NE(t.Pixel(x, y), kTowerRed) << x << "," << y;
            }
}

TEST(MenuContent, CloudsUseOnlyTheCycledColours) {
    const Tac t("CLOUDS.TAC");
    EXPECT_TRUE(std::all_of(t.bytes.begin() + 769, t.bytes.end(),
                            [](uint8_t v) { return v >= 1 && v <= 63; }));
}

TEST(MenuContent, SpriteSheetIsTransparentOutsideItsEightFrames) {
    const Tac t("MAINSPR2.TAC");
    const std::array<std::array<int, 2>, 8> frames = {
        {{1, 1}, {80, 1}, {159, 1}, {238, 1}, {1, 28}, {80, 28}, {159, 28}, {238, 28}}};
    auto inFrame = [&](int x, int y) {
        return std::any_of(frames.begin(), frames.end(), [&](const auto& f) {
            return x >= f[0] && x < f[0] + 78 && y >= f[1] && y < f[1] + 26;
        });
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!inFrame(x, y)) {
                ASSERT_EQ(t.Pixel(x, y), 255) << x << "," << y;
            }
    for (const auto& f : frames) {
        EXPECT_NE(t.Pixel(f[0] + 38, f[1] + 12), 255) << "hot spot of frame at " << f[0];
        EXPECT_EQ(t.Pixel(f[0], f[1]), 255) << "corner of frame at " << f[0];
    }
}

// The saucer's rim lights are entries of the warm range 209..223, which the menu rotates every
// frame: lamps of 3 x 3 pixels in at least three phases of it chase along the rim, every flying
// frame has them. Within a lamp the edges trail the centre by one entry and the corners by two,
// so that as a lamp comes on its centre is the brightest.
TEST(MenuContent, UfoRimLightsAreLampsOnTheRotatedWarmRange) {
    const Tac t("MAINSPR2.TAC");
    const std::array<std::array<int, 2>, 6> flying = {
        {{1, 1}, {80, 1}, {159, 1}, {1, 28}, {80, 28}, {159, 28}}};
    const auto warm = [](int c) { return c >= 209 && c <= 223; };
    const auto behind = [](int c, int centre) { return (c - centre + 15) % 15; };
    for (const auto& f : flying) {
        SCOPED_TRACE("frame at " + std::to_string(f[0]) + "," + std::to_string(f[1]));
        std::set<int> phases;
        int lamps = 0;
        for (int y = 1; y < 25; ++y)
            for (int x = 1; x < 77; ++x) {
                const int centre = t.Pixel(f[0] + x, f[1] + y);
                if (!warm(centre) || !warm(t.Pixel(f[0] + x - 1, f[1] + y)) ||
                    behind(t.Pixel(f[0] + x - 1, f[1] + y), centre) != 1)
                    continue;
                bool lamp = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int c = t.Pixel(f[0] + x + dx, f[1] + y + dy);
                        lamp = lamp && warm(c) && behind(c, centre) == std::abs(dx) + std::abs(dy);
                    }
                if (lamp) {
                    ++lamps;
                    phases.insert(centre);
                }
            }
        EXPECT_GE(lamps, 9);
        EXPECT_GE(phases.size(), 3u);
    }
}

TEST(MenuContent, MagmaTitleTurnsRedOnlyWhenItsRedAndBlueAreSwapped) {
    const Tac t("Magma.TIT");
    long red = 0, blue = 0; // as stored, weighted by how often each colour is used
    for (size_t p = 769; p < t.bytes.size(); ++p) {
        red += t.Channel(t.bytes[p], 0);
        blue += t.Channel(t.bytes[p], 2);
    }
    EXPECT_GT(blue, 2 * red);
}

// The titles' letters are painted from a signed distance field of their ink: it must measure
// true distances, inside and outside, for upright and for turned shapes.
TEST(LogoField, MeasuresDistancesToTheInksEdge) {
    using namespace content::menu;
    Ink disc;
    StampDisc(disc, 100, 100, 20);
    const Field f = ToField(disc, 20);
    // Pixel middles at (x + 0.5, y + 0.5): inside, on and outside the circle.
    for (const auto& [x, y] : {std::pair{100, 100},
                               {110, 100},
                               {100, 115},
                               {130, 100},
                               {100, 79},
                               {86, 86},
                               {115, 113}}) {
        const double expected = 20.0 - std::hypot(x + 0.5 - 100, y + 0.5 - 100);
        EXPECT_NEAR(f.At(x, y), expected, 0.5) << x << "," << y;
    }
    EXPECT_EQ(f.At(10, 10), -kFar) << "beyond the reach";

    // A 40 x 10 bar turned a quarter turn stands 10 wide and 40 tall.
    content::Mask bar;
    bar.width = 40 * kFine;
    bar.height = 10 * kFine;
    bar.cover.assign(static_cast<size_t>(bar.width) * bar.height, 255);
    Ink turned;
    Stamp(turned, bar, 160, 100, std::numbers::pi / 2);
    const Field g = ToField(turned, 8);
    EXPECT_NEAR(g.At(160, 100), 5.0, 0.6);
    EXPECT_NEAR(g.At(160, 118), 1.5, 0.6);
    EXPECT_NEAR(g.At(170, 100), -5.0, 0.6);
    EXPECT_LT(g.At(160, 124), 0.0);
}

TEST(MenuContent, GeneratesTheSameBytesEveryTime) {
    const fs::path root =
        fs::temp_directory_path() / ("orv_menu_test_" + std::to_string(::getpid()));
    std::array<content::Context, 2> runs;
    for (int i = 0; i < 2; ++i) {
        const fs::path dir = root / std::to_string(i);
        runs[i] = {dir / "data", dir / "review"};
        fs::create_directories(runs[i].data);
        fs::create_directories(runs[i].review);
        content::GenerateMenuContent(runs[i]);
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(runs[0].data)) {
        const fs::path other = runs[1].data / entry.path().filename();
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(other)) << entry.path().filename();
        ++files;
    }
    EXPECT_EQ(files, kPictures.size());
    fs::remove_all(root);
}

} // namespace
