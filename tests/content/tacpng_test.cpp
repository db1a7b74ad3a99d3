// The users' converter: a picture to PNG and back gives the same picture, and the PNGs people
// have (16-bit, with alpha, at twice the size) become the picture a viewer shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Tacpng(const std::string& args) {
    const std::string command = std::string(ORV_TACPNG) + " " + args + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

int Tacpng(const fs::path& a, const fs::path& b) { return Tacpng(a.string() + " " + b.string()); }

// A PNG written with libpng's own writer, so that nothing is added: no gAMA, no sRGB chunk.
// `samples` holds width x height x channels values (3 RGB, 4 RGBA) of `depth` bits.
void WritePng(const fs::path& path, int width, int height, int channels, int depth,
              const std::vector<uint16_t>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t perRow = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> row(perRow * (depth / 8));
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < perRow; ++i) {
            const uint16_t v = samples[y * perRow + i];
            if (depth == 16) {
                row[2 * i] = static_cast<uint8_t>(v >> 8); // PNG samples are big-endian
                row[2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                row[i] = static_cast<uint8_t>(v);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// A .TAC picture's pixel as 8-bit sRGB, the way a VGA DAC value is shown.
struct Picture {
    std::string bytes;
    int Channel(int x, int y, int c) const {
        const uint8_t index = static_cast<uint8_t>(bytes.at(769 + 320 * y + x));
        const int dac = static_cast<uint8_t>(bytes.at(1 + 3 * index + c));
        return (dac * 255 + 31) / 63;
    }
    int Dac(int x, int y, int c) const {
        const uint8_t index = static_cast<uint8_t>(bytes.at(769 + 320 * y + x));
        return static_cast<uint8_t>(bytes.at(1 + 3 * index + c));
    }
};

int SixBits(int v8) { return (v8 * 63 + 127) / 255; }

class TacpngTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               (std::string("orv-tacpng-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }
    Picture Convert(const std::string& options, const fs::path& png) {
        EXPECT_EQ(Tacpng(options + " " + png.string() + " " + (work / "OUT.TAC").string()), 0);
        return {Bytes(work / "OUT.TAC")};
    }
    fs::path work;
};

TEST_F(TacpngTest, PictureThroughPngComesBackTheSame) {
    for (const char* name : {"Title.TAC", "QUILLA01.TAC", "CIRC1.TAC"}) {
        const fs::path in = fs::path(ORV_DATA_DIR) / name;
        ASSERT_EQ(Tacpng(in, work / "a.png"), 0) << name;
        ASSERT_EQ(Tacpng(work / "a.png", work / "B.TAC"), 0) << name;
        ASSERT_EQ(Tacpng(work / "B.TAC", work / "b.png"), 0) << name;
        EXPECT_EQ(Bytes(work / "a.png"), Bytes(work / "b.png")) << name;
        EXPECT_EQ(fs::file_size(work / "B.TAC"), 64769u);
    }
    EXPECT_NE(Tacpng(work / "missing.TAC", work / "c.png"), 0);
    EXPECT_FALSE(fs::exists(work / "c.png"));
    // A PNG of the wrong size cannot become a picture: nothing is written.
    ASSERT_EQ(Tacpng(fs::path(ORV_DATA_DIR) / "Red2.PAL", work / "pal.png"), 0); // 256 x 256
    EXPECT_NE(Tacpng(work / "pal.png", work / "D.TAC"), 0);
    EXPECT_FALSE(fs::exists(work / "D.TAC"));
    EXPECT_NE(Tacpng("--background 12345 " + (work / "pal.png").string() + " " +
                     (work / "D.TAC").string()),
              0);
}

// A 16-bit PNG without a gAMA chunk holds sRGB values, as every viewer shows it: grey 128 is
// DAC 32, not the 46 of grey 128 taken as linear light.
TEST_F(TacpngTest, SixteenBitPngWithoutGammaReadsAsSrgb) {
    const int greys[4] = {32, 64, 128, 200};
    std::vector<uint16_t> samples;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c)
                samples.push_back(static_cast<uint16_t>(greys[x / 80] * 257));
    WritePng(work / "deep.png", 320, 200, 3, 16, samples);
    const Picture p = Convert("", work / "deep.png");
    for (int band = 0; band < 4; ++band)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p.Dac(80 * band + 40, 100, c), SixBits(greys[band])) << greys[band];
}

// Alpha is composed in sRGB values, over black or the background asked for: white at alpha
// 128 shows as grey 128 (DAC 32), as viewers show it, not the 187 of composing in linear light.
TEST_F(TacpngTest, AlphaIsComposedInSrgbOverTheBackground) {
    // Left third opaque orange, middle half-transparent white, right third transparent.
    std::vector<uint16_t> samples;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::vector<uint16_t> px = x < 107   ? std::vector<uint16_t>{255, 128, 0, 255}
                                             : x < 214 ? std::vector<uint16_t>{255, 255, 255, 128}
                                                       : std::vector<uint16_t>{90, 10, 200, 0};
            samples.insert(samples.end(), px.begin(), px.end());
        }
    WritePng(work / "edge.png", 320, 200, 4, 8, samples);
    struct Case {
        const char* options;
        int opaque[3], half[3], clear[3]; // DAC values expected
    } cases[] = {
        {"", {63, 32, 0}, {32, 32, 32}, {0, 0, 0}},
        {"--background 0000FF", {63, 32, 0}, {32, 32, 63}, {0, 0, 63}},
        {"--background '#FFFFFF'", {63, 32, 0}, {63, 63, 63}, {63, 63, 63}},
    };
    for (const Case& k : cases)
        for (int c = 0; c < 3; ++c) {
            const Picture p = Convert(k.options, work / "edge.png");
            EXPECT_EQ(p.Dac(50, 100, c), k.opaque[c]) << k.options;
            EXPECT_EQ(p.Dac(160, 100, c), k.half[c]) << k.options;
            EXPECT_EQ(p.Dac(300, 100, c), k.clear[c]) << k.options;
        }
}

// A 640x400 picture with detail finer than the demo's pixels (a photo, or a drawing scaled up
// smoothly) becomes the average of each 2x2 block: a fine checker over smooth gradients shows
// as the gradients, not as one of its two colours (taking one pixel of each block aliases).
TEST_F(TacpngTest, A640x400PictureIsAveragedOverEach2x2Block) {
    auto base = [](int x, int y, int c) {
        const double v[3] = {60 + 140.0 * x / 319, 40 + 160.0 * y / 199,
                             128 + 80 * std::sin(x / 23.0 + y / 17.0)};
        return v[c];
    };
    std::vector<uint16_t> samples;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) {
                const int checker = (x + y) % 2 ? 40 : -40;
                samples.push_back(
                    static_cast<uint16_t>(std::lround(base(x / 2, y / 2, c)) + checker));
            }
    WritePng(work / "photo.png", 640, 400, 3, 8, samples);
    const Picture p = Convert("", work / "photo.png");
    // Compared over 4x4 tiles, where the dither's own noise averages out.
    double error = 0;
    for (int ty = 0; ty < 200; ty += 4)
        for (int tx = 0; tx < 320; tx += 4)
            for (int c = 0; c < 3; ++c) {
                double shown = 0, wanted = 0;
                for (int y = ty; y < ty + 4; ++y)
                    for (int x = tx; x < tx + 4; ++x) {
                        shown += p.Channel(x, y, c);
                        wanted += base(x, y, c);
                    }
                error += std::abs(shown - wanted) / 16;
            }
    error /= 80 * 50 * 3;
    EXPECT_LT(error, 3.0) << "mean error per channel over 4x4 tiles, in 8-bit units";
}

TEST_F(TacpngTest, HelpSaysWhatHappensToEachKindOfPng) {
    const fs::path out = work / "help.txt";
    ASSERT_EQ(std::system((std::string(ORV_TACPNG) + " --help >" + out.string()).c_str()), 0);
    const std::string help = Bytes(out);
    for (const char* kind :
         {"16-bit", "gAMA", "alpha", "--background", "640x400", "320x200", "palette", "dither"})
        EXPECT_NE(help.find(kind), std::string::npos) << kind;
}

} // namespace
