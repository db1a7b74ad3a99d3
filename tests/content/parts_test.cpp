// The effect parts' content pack: file sizes and formats, the rules each picture, palette,
// path and sprite file must keep for the part that reads it, and determinism.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/common/content.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Data(const std::string& name) {
    return ReadFile(fs::path(ORV_DATA_DIR) / name);
}

constexpr size_t kTacSize = 1 + 768 + 64000;

// Palette entry i of a .TAC file (header length 0) or a .PAL file.
struct Rgb {
    int r, g, b;
};
Rgb Entry(const std::vector<uint8_t>& file, bool tac, int i) {
    const size_t at = (tac ? 1 : 0) + 3 * static_cast<size_t>(i);
    return {file[at], file[at + 1], file[at + 2]};
}
uint8_t Pixel(const std::vector<uint8_t>& tac, int x, int y) { return tac[769 + y * 320 + x]; }

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(PartsContent, FilesHaveTheirFormatSizesAndSixBitPalettes) {
    const std::vector<std::string> pictures = {
        "SPRTBNK2.TAC", "WATER2.TAC",  "TEKNO00.TAC", "TEKNO01.TAC",  "TEKNO02.TAC",
        "TEKNO03.TAC",  "TEKNO04.TAC", "TEKNO05.TAC", "LEMBACK2.TAC", "DOVIVEDA.TAC",
        "HEREWER3.TAC", "MARBRE4.TAC", "BALL0002.TAC"};
    const std::vector<std::string> palettes = {"Red2.PAL",     "GREEN2.PAL",   "BLUE2.PAL",
                                               "TEKNOFUN.PAL", "LEMMINGS.PAL", "Plasma.Pal",
                                               "RedLight.Pal"};
    for (const auto& name : pictures) {
        const auto file = Data(name);
        ASSERT_EQ(file.size(), kTacSize) << name;
        EXPECT_EQ(file[0], 0) << name;
        EXPECT_TRUE(std::all_of(file.begin() + 1, file.begin() + 769, [](uint8_t v) {
            return v <= 63;
        })) << name;
    }
    for (const auto& name : palettes) {
        const auto file = Data(name);
        ASSERT_EQ(file.size(), 768u) << name;
        EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](uint8_t v) { return v <= 63; }))
            << name;
    }
    EXPECT_EQ(Data("SCR.TAC").size(), 32104u);
}

// Every ramp that a part rotates must be seamless: its last entry flows into its first as
// smoothly as neighbours flow into each other.
TEST(PartsContent, CyclingRampsAreSeamless) {
    struct Case {
        const char* file;
        int low, high;
    };
    const Case cases[] = {{"WATER2.TAC", 1, 255},     {"TEKNO00.TAC", 1, 254},
                          {"TEKNO01.TAC", 1, 254},    {"TEKNO02.TAC", 1, 254},
                          {"TEKNO03.TAC", 1, 254},    {"TEKNOFUN.PAL", 82, 159},
                          {"TEKNO05.TAC", 1, 128},    {"MARBRE4.TAC", 1, 254},
                          {"HEREWER3.TAC", 201, 255}, {"Plasma.Pal", 0, 254}};
    for (const Case& c : cases) {
        const auto file = Data(c.file);
        const bool tac = std::string(c.file).ends_with(".TAC");
        int widest = 0;
        for (int i = c.low; i < c.high; ++i)
            widest = std::max(widest, Distance(Entry(file, tac, i), Entry(file, tac, i + 1)));
        EXPECT_LE(Distance(Entry(file, tac, c.high), Entry(file, tac, c.low)), widest) << c.file;
        EXPECT_GT(widest, 0) << c.file << " does not change colour at all";
    }
}

TEST(PartsContent, PicturesStayInsideTheirCyclingRanges) {
    struct Case {
        const char* file;
        int low, high;
        bool dark_centre; // a tunnel's far end or a spiral's eye may stay colour 0
    };
    const Case cases[] = {{"WATER2.TAC", 1, 255, false}, {"TEKNO00.TAC", 1, 254, true},
                          {"TEKNO01.TAC", 1, 254, true}, {"TEKNO02.TAC", 1, 254, true},
                          {"TEKNO03.TAC", 1, 254, true}, {"TEKNO04.TAC", 82, 159, true},
                          {"TEKNO05.TAC", 1, 128, true}, {"MARBRE4.TAC", 1, 254, false}};
    for (const Case& c : cases) {
        const auto file = Data(c.file);
        int inside = 0;
        for (size_t i = 769; i < file.size(); ++i) {
            const int v = file[i];
            if (v >= c.low && v <= c.high)
                ++inside;
            else
                EXPECT_TRUE(c.dark_centre && v == 0)
                    << c.file << " pixel " << i - 769 << " = " << v;
        }
        EXPECT_GT(inside, 60000) << c.file;
    }
}

double Luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// Standard deviation of the luminance (in DAC levels) over the pixels of a picture shown with
// the given palette.
double LuminanceSpread(const std::vector<uint8_t>& tac, const std::vector<Rgb>& palette) {
    double sum = 0, squares = 0;
    for (size_t i = 769; i < tac.size(); ++i) {
        const double l = Luminance(palette[tac[i]]);
        sum += l;
        squares += l * l;
    }
    const double n = static_cast<double>(tac.size() - 769);
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

// The tekno part fades the water in from black while it cycles it: 64 times a fade step of the
// DAC towards the picture's palette, then a rotation of entries 1..255 upwards; the colours it
// leaves on the DAC are the ones that travel for the whole water phase. A colour only climbs,
// so if the wave is short every colour meets the foam on its way and the sea turns pale.
TEST(PartsContent, WaterKeepsItsWavesThroughTheCyclingFadeIn) {
    const auto water = Data("WATER2.TAC");
    std::vector<Rgb> target(256), dac(256, Rgb{0, 0, 0});
    for (int i = 0; i < 256; ++i)
        target[i] = Entry(water, true, i);
    for (int step = 0; step < 64; ++step) {
        for (int i = 0; i < 256; ++i) {
            dac[i].r += dac[i].r < target[i].r;
            dac[i].g += dac[i].g < target[i].g;
            dac[i].b += dac[i].b < target[i].b;
        }
        const Rgb last = dac[255];
        for (int i = 255; i > 1; --i)
            dac[i] = dac[i - 1];
        dac[1] = last;
    }
    const double in_file = LuminanceSpread(water, target);
    const double on_screen = LuminanceSpread(water, dac);
    EXPECT_GT(in_file, 10.0);
    EXPECT_GT(on_screen, 10.0) << "the file's spread is " << in_file;
    // Dark troughs and bright crests both survive.
    int dark = 0, bright = 0;
    for (size_t i = 769; i < water.size(); ++i) {
        const double l = Luminance(dac[water[i]]);
        dark += l < 12;
        bright += l > 40;
    }
    EXPECT_GT(dark, 64000 / 5);
    EXPECT_GT(bright, 64000 / 10);
}

// Each shade line adds 2 to the index of its pixels: entry 2 is one line, 4 two lines. One line
// must already glow red, two full red; the glow turns yellow by 10 and white by 16, and never
// jumps from one entry to the next.
TEST(PartsContent, RedLightGlowsFromTheFirstLineToWhite) {
    const auto pal = Data("RedLight.Pal");
    const Rgb two = Entry(pal, false, 2), four = Entry(pal, false, 4);
    const Rgb ten = Entry(pal, false, 10), sixteen = Entry(pal, false, 16);
    EXPECT_GE(two.r, 36);
    EXPECT_LE(two.g + two.b, 6);
    EXPECT_EQ(four.r, 63);
    EXPECT_LE(four.g + four.b, 12);
    EXPECT_GE(ten.r + ten.g, 118);
    EXPECT_LE(ten.b, 16);
    EXPECT_GE(std::min({sixteen.r, sixteen.g, sixteen.b}), 60);
    for (int i = 1; i < 256; ++i) {
        const Rgb a = Entry(pal, false, i - 1), b = Entry(pal, false, i);
        if (i <= 16) {
            EXPECT_GE(Luminance(b), Luminance(a)) << "entry " << i;
        }
        EXPECT_LE(Distance(a, b), 30) << "entry " << i;
    }
}

TEST(PartsContent, LogoLeavesRowColoursAroundItAndJokeLightsOnlyThreeEntries) {
    const auto logo = Data("HEREWER3.TAC");
    int logo_pixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = Pixel(logo, x, y);
            if (v >= 201)
                ++logo_pixels;
            else
                ASSERT_TRUE(v == y || v == 200) << "(" << x << ", " << y << ") = " << v;
        }
    EXPECT_GT(logo_pixels, 3000);

    const auto joke = Data("DOVIVEDA.TAC");
    int used[256] = {};
    for (size_t i = 769; i < joke.size(); ++i)
        ++used[joke[i]];
    for (int v = 1; v < 252; ++v)
        EXPECT_EQ(used[v], 0) << "colour " << v;
    EXPECT_EQ(used[255], 0);
    for (const int v : {252, 253, 254})
        EXPECT_GT(used[v], 200) << "colour " << v;
}

TEST(PartsContent, BallSheetHoldsNineBallsAndNestedEraseShapes) {
    struct Ball {
        int sheet_x, erase_x, w, h;
    };
    const Ball balls[] = {{1, 286, 33, 28},   {37, 289, 30, 27},  {70, 290, 29, 24},
                          {102, 292, 27, 22}, {132, 295, 24, 20}, {159, 299, 20, 17},
                          {182, 302, 17, 15}, {202, 305, 14, 13}, {219, 308, 11, 12}};
    const auto sheet = Data("BALL0002.TAC");
    std::vector<bool> claimed(64000, false);
    for (const Ball& b : balls) {
        EXPECT_EQ(b.erase_x + b.w - 1, 318);
        int ink = 0;
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                claimed[(1 + y) * 320 + b.sheet_x + x] = true;
                claimed[(1 + y) * 320 + b.erase_x + x] = true;
                const int drawn = Pixel(sheet, b.sheet_x + x, 1 + y);
                const int erase = Pixel(sheet, b.erase_x + x, 1 + y);
                EXPECT_TRUE(erase == 0 || erase == 254);
                if (drawn != 0) {
                    ++ink;
                    EXPECT_EQ(erase, 0)
                        << "ball " << b.sheet_x << " pixel (" << x << ", " << y << ")";
                }
            }
        EXPECT_GT(ink, b.w * b.h / 2) << "ball at " << b.sheet_x;
    }
    for (int i = 0; i < 64000; ++i) {
        if (!claimed[i]) {
            ASSERT_EQ(sheet[769 + i], 0) << "stray pixel at (" << i % 320 << ", " << i / 320 << ")";
        }
    }
}

TEST(PartsContent, SpriteBankCellsAreFilledAndFramed) {
    struct Cell {
        int x, y, w, h;
    };
    const Cell cells[] = {{1, 1, 59, 69},    {61, 1, 59, 69},   {121, 1, 59, 69}, {181, 1, 59, 69},
                          {241, 1, 59, 69},  {1, 71, 59, 69},   {61, 71, 59, 69}, {121, 71, 59, 69},
                          {181, 71, 59, 69}, {241, 71, 59, 69}, {1, 141, 16, 16}};
    const auto bank = Data("SPRTBNK2.TAC");
    for (const Cell& c : cells) {
        int ink = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ink += Pixel(bank, c.x + x, c.y + y) != 0;
        EXPECT_GT(ink, c.w * c.h / 5) << "cell at (" << c.x << ", " << c.y << ")";
    }
    // The small bob is a disc that fills its cell: its corners are outside the shape, and the
    // rows through its middle are solid from edge to edge, so that its trail is a ribbon as wide
    // as the cell.
    EXPECT_EQ(Pixel(bank, 1, 141), 0);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ink += Pixel(bank, 1 + x, 141 + y) != 0;
    EXPECT_GE(ink, 16 * 16 * 3 / 4);
    for (int y = 5; y < 11; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_NE(Pixel(bank, 1 + x, 141 + y), 0) << "row " << y << " column " << x;
}

// The lemming files: names, sizes (W + 1) x (H + 1) from the name, column-major blocks
// whose last loaded column and row are transparent, and the rows the feet stand on.
TEST(PartsContent, LemmingSpritesMatchTheirNamesAndStandOnTheGround) {
    const std::vector<std::string> files = {
        "5-12.L1",   "5-12.L2",    "5-12.L3",   "5-12.L4",   "5-12.L5",   "5-12.L6",   "5-12.L7",
        "5-12.L8",   "10-12.L9",   "5-12.L10",  "5-12.L11",  "5-12.L12",  "7-12.L13",  "7-12.L14",
        "7-12.L15",  "7-12.L16",   "7-12.L17",  "12-12.L18", "15-20.L19", "15-20.L20", "17-20.L21",
        "10-11.L22", "10-12.L23",  "7-12.RN1",  "7-12.RN2",  "83-51.BUL", "10-14.L24", "10-16.L25",
        "10-16.L26", "5-10-2.STP", "16-20.L28", "16-20.L29", "16-20.L30", "16-20.L31", "16-20.L32",
        "16-20.L33", "17-20.L34",  "17-20.L35", "16-20.L36"};
    ASSERT_EQ(files.size(), 39u);
    for (const auto& name : files) {
        const int w = std::stoi(name);
        const int h = std::stoi(name.substr(name.find('-') + 1));
        const auto bytes = Data(name);
        ASSERT_EQ(bytes.size(), static_cast<size_t>((w + 1) * (h + 1))) << name;
        auto at = [&](int col, int row) { return bytes[col * (h + 1) + row]; };
        int ink = 0;
        for (int col = 0; col <= w; ++col)
            for (int row = 0; row <= h; ++row) {
                if (col == w || row == h) {
                    EXPECT_EQ(at(col, row), 0)
                        << name << " undrawn edge (" << col << ", " << row << ")";
                }
                ink += at(col, row) != 0;
            }
        EXPECT_GT(ink, w * h / 6) << name;
    }
    // Lowest inked row of a pose drawn at its cartoon row must reach the ground (row 183):
    // walkers, runners, sliders and fidgets at row 172, the faller ending at row 169.
    struct Foot {
        const char* file;
        int w, h, top, feet_row;
    };
    const Foot feet[] = {{"5-12.L1", 5, 12, 172, 183},    {"5-12.L3", 5, 12, 172, 183},
                         {"5-12.L7", 5, 12, 172, 183},    {"5-12.L10", 5, 12, 172, 183},
                         {"7-12.L14", 7, 12, 172, 183},   {"10-12.L9", 10, 12, 172, 183},
                         {"12-12.L18", 12, 12, 172, 183}, {"10-12.L23", 10, 12, 172, 183},
                         {"7-12.RN1", 7, 12, 172, 183},   {"7-12.RN2", 7, 12, 172, 183},
                         {"10-16.L25", 10, 16, 169, 183}, {"10-16.L26", 10, 16, 169, 183}};
    for (const Foot& f : feet) {
        const auto bytes = Data(f.file);
        int lowest = -1;
        for (int col = 0; col < f.w; ++col)
            for (int row = 0; row < f.h; ++row)
                if (bytes[col * (f.h + 1) + row] != 0)
                    lowest = std::max(lowest, row);
        EXPECT_EQ(f.top + lowest, f.feet_row) << f.file;
    }
}

TEST(PartsContent, LemmingPaletteIsTheBackgroundsAndGroundIsUnderTheFeet) {
    const auto back = Data("LEMBACK2.TAC");
    const auto pal = Data("LEMMINGS.PAL");
    ASSERT_EQ(pal.size(), 768u);
    EXPECT_TRUE(std::equal(pal.begin(), pal.end(), back.begin() + 1));
    // Row 184 is ground across the whole width: one colour family, unlike the sky above.
    const int ground = Pixel(back, 100, 184);
    for (int x = 0; x < 320; ++x)
        EXPECT_NEAR(Pixel(back, x, 184), ground, 16) << "column " << x;
}

struct MosFile {
    std::vector<int> x, y;
};
MosFile ReadMos(const std::string& name) {
    const auto bytes = Data(name);
    MosFile m;
    if (bytes.size() < 2)
        return m;
    const size_t n = bytes[0] | bytes[1] << 8;
    if (bytes.size() != 2 + 3 * n)
        return m;
    for (size_t i = 0; i < n; ++i) {
        m.x.push_back(bytes[2 + 2 * i] | bytes[3 + 2 * i] << 8);
        m.y.push_back(bytes[2 + 2 * n + i]);
    }
    return m;
}

// Positions in range, counts in range, and the wrap from the last position to the first no
// longer than the longest step along the path.
void ExpectClosedPath(const std::string& name, size_t min_count, size_t max_count) {
    const MosFile m = ReadMos(name);
    ASSERT_GT(m.x.size(), min_count) << name;
    ASSERT_LE(m.x.size(), max_count) << name;
    double longest = 0;
    for (size_t i = 0; i < m.x.size(); ++i) {
        EXPECT_LE(m.x[i], 319) << name;
        EXPECT_LE(m.y[i], 199) << name;
        if (i > 0)
            longest = std::max(longest, std::hypot(m.x[i] - m.x[i - 1], m.y[i] - m.y[i - 1]));
    }
    EXPECT_LE(std::hypot(m.x.back() - m.x.front(), m.y.back() - m.y.front()), longest) << name;
}

TEST(PartsContent, PathsAreClosedAndLongEnoughForTheirTrails) {
    const std::vector<std::string> bobs = {
        "EX-BALL.MOS",  "EX-FUN.MOS",  "EX-HEAD.MOS", "EX-RIX.MOS",  "EX-MOTH.MOS",
        "EX-BRAMB.MOS", "EX-QUIL.MOS", "EX-VOLT.MOS", "EX-TAC!.MOS", "EX-CAR2.MOS",
        "EX-SPRT2.MOS", "EX-TRY2.MOS", "EX-TRY1.MOS", "EX-CAR.MOS"};
    std::vector<std::vector<int>> seen;
    for (const auto& name : bobs) {
        ExpectClosedPath(name, 180, 1024); // over 180, so the trail is removed again
        const MosFile m = ReadMos(name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), m.x), 0) << name << " repeats a figure";
        seen.push_back(m.x);
    }
    for (const char* shape : {"E", "F", "G"}) {
        const std::string first = std::string(shape) + "1.MOS";
        const std::string second = std::string(shape) + "2.MOS";
        ExpectClosedPath(first, 26, 1024); // over 26, so the line trail is removed again
        ExpectClosedPath(second, 26, 1024);
        EXPECT_EQ(ReadMos(first).x.size(), ReadMos(second).x.size()) << shape;
    }
}

TEST(PartsContent, OverlapPalettesStartFromBlack) {
    for (const char* name : {"Red2.PAL", "GREEN2.PAL", "BLUE2.PAL", "RedLight.Pal"}) {
        const auto pal = Data(name);
        const Rgb zero = Entry(pal, false, 0);
        EXPECT_EQ(zero.r + zero.g + zero.b, 0) << name;
        // One or two overlaps already glow.
        const Rgb two = Entry(pal, false, 2);
        EXPECT_GT(two.r + two.g + two.b, 6) << name;
    }
}

// The small bob's trail is one or two copies deep (more where it crosses itself): in the bobs'
// palettes a single copy is already a bright colour, two are nearly white and three white, the
// ribbon of light with its bright core.
TEST(PartsContent, BobsPalettesLightTheSmallBobsRibbon) {
    for (const char* name : {"Red2.PAL", "GREEN2.PAL", "BLUE2.PAL"}) {
        const auto pal = Data(name);
        const auto top = [&](int i) {
            const Rgb c = Entry(pal, false, i);
            return std::max({c.r, c.g, c.b});
        };
        const auto least = [&](int i) {
            const Rgb c = Entry(pal, false, i);
            return std::min({c.r, c.g, c.b});
        };
        EXPECT_GE(top(1), 40) << name;
        EXPECT_GE(least(2), 30) << name;
        EXPECT_EQ(least(3), 63) << name;
    }
}

// The small bob sweeps the screen: each of its paths reaches across most of it, and moves the
// bob 6 to 11 pixels a frame, so that its 180 copies, each overlapping the last, make a
// ribbon over 1000 pixels long.
TEST(PartsContent, TheSmallBobsPathsSweepTheScreen) {
    for (const char* name :
         {"EX-RIX.MOS", "EX-MOTH.MOS", "EX-BRAMB.MOS", "EX-QUIL.MOS", "EX-VOLT.MOS"}) {
        const MosFile m = ReadMos(name);
        ASSERT_GT(m.x.size(), 180u) << name;
        double length = 0;
        for (size_t i = 0; i < m.x.size(); ++i) {
            const size_t j = (i + 1) % m.x.size();
            // As the part scales the positions for the 16 x 16 cell.
            length += std::hypot((m.x[j] - m.x[i]) * 304.0 / 320, (m.y[j] - m.y[i]) * 184.0 / 200);
        }
        const double step = length / static_cast<double>(m.x.size());
        EXPECT_GE(step, 6.0) << name;
        EXPECT_LE(step, 11.0) << name;
        const auto [x0, x1] = std::minmax_element(m.x.begin(), m.x.end());
        const auto [y0, y1] = std::minmax_element(m.y.begin(), m.y.end());
        EXPECT_GE(*x1 - *x0, 250) << name;
        EXPECT_GE(*y1 - *y0, 150) << name;
    }
}

// SCR.TAC: 104 unused bytes, then 200 rows of four 40-byte planes; glyph cells of 16 x 16.
TEST(PartsContent, CreditsFontHasEveryGlyphAndABlankCell) {
    const auto font = Data("SCR.TAC");
    ASSERT_EQ(font.size(), 32104u);
    auto cell_ink = [&](int c, int r) {
        int ink = 0;
        for (int g = 0; g < 16; ++g)
            for (int p = 0; p < 4; ++p)
                for (int k = 0; k < 2; ++k)
                    ink += font[104 + (16 * r + g) * 160 + 40 * p + 2 * c + k] != 0;
        return ink;
    };
    const int cells_in_row[4] = {20, 20, 17, 8};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < cells_in_row[r]; ++c)
            EXPECT_GT(cell_ink(c, r), 0) << "glyph cell " << c + 1 << " of row " << r + 1;
    EXPECT_EQ(cell_ink(17, 2), 0) << "the blank cell";
}

TEST(PartsContent, GenerationIsDeterministic) {
    const fs::path root =
        fs::temp_directory_path() / ("orv_parts_determinism_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const content::Context a{root / "a" / "data", root / "a" / "review"};
    const content::Context b{root / "b" / "data", root / "b" / "review"};
    for (const auto& ctx : {a, b}) {
        fs::create_directories(ctx.data);
        fs::create_directories(ctx.review);
        content::GeneratePartsContent(ctx);
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(a.data)) {
        const auto name = entry.path().filename();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(b.data / name)) << name;
        ++files;
    }
    EXPECT_GE(files, 79);
    fs::remove_all(root);
}

} // namespace
