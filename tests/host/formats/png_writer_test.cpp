#include "host/formats/png_writer.h"
#include "host/outputs/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/support/fifo_reader.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class PngFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orv_png_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(PngFile, RoundTripKeepsColoursAndDropsAlpha) {
    // Non-square, with every channel distinct, so swapped axes or channels show up.
    const int w = 3, h = 2;
    const std::vector<uint32_t> pixels = {0x00112233, 0xFF445566, 0x80778899,
                                          0x12AABBCC, 0xFFDDEEFF, 0x00FF0001};
    const std::string path = PathOf("frame.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, pixels.data(), w, h, &error)) << error;
    EXPECT_FALSE(fs::exists(TemporaryName(path)));

    std::vector<uint32_t> got;
    int gw = 0, gh = 0;
    ASSERT_TRUE(ReadPngRgb(path, got, gw, gh));
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    std::vector<uint32_t> want;
    for (uint32_t p : pixels)
        want.push_back(0xFF000000u | (p & 0xFFFFFF));
    EXPECT_EQ(got, want);
}

TEST_F(PngFile, OverwritesAnExistingFile) {
    const std::string path = PathOf("frame.png");
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    ASSERT_TRUE(WritePng(path, &red, 1, 1, nullptr));
    ASSERT_TRUE(WritePng(path, &blue, 1, 1, nullptr));
    std::vector<uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPngRgb(path, got, w, h));
    EXPECT_EQ(got, std::vector<uint32_t>{blue});
}

TEST_F(PngFile, FailureLeavesNothingBehind) {
    const uint32_t pixel = 0xFF123456;
    std::string error;

    // The directory does not exist: the temporary file cannot even be created.
    EXPECT_FALSE(WritePng(PathOf("no/such/dir/a.png"), &pixel, 1, 1, &error));
    EXPECT_NE(error, "");

    // The target is a directory: refused, and no temporary file is left.
    const std::string blocked = PathOf("blocked");
    fs::create_directory(blocked);
    error.clear();
    EXPECT_FALSE(WritePng(blocked, &pixel, 1, 1, &error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(fs::exists(TemporaryName(blocked)));
    EXPECT_TRUE(fs::is_directory(blocked));

    // Nothing to write.
    EXPECT_FALSE(WritePng(PathOf("empty.png"), &pixel, 0, 1, &error));
    EXPECT_FALSE(WritePng(PathOf("null.png"), nullptr, 1, 1, &error));

    std::vector<fs::path> left{fs::directory_iterator(dir), {}};
    EXPECT_EQ(left, std::vector<fs::path>{blocked});
}

TEST_F(PngFile, APipeIsWrittenIntoAndKeptWhenTheWriteFails) {
    const uint32_t pixel = 0xFF123456;
    std::string error;
    const std::string pipe = PathOf("shot.png");
    {
        test::FifoReader reader(pipe);
        ASSERT_TRUE(reader.Made());
        ASSERT_TRUE(WritePng(pipe, &pixel, 1, 1, &error)) << error;
        std::ofstream(PathOf("copy.png"), std::ios::binary) << reader.Finish();
    }
    std::vector<uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPngRgb(PathOf("copy.png"), got, w, h));
    EXPECT_EQ(got, std::vector<uint32_t>{pixel});
    EXPECT_TRUE(fs::is_fifo(pipe));

    // A reader that goes away after the first byte: the write fails, and the pipe is neither
    // replaced nor removed (libpng removes a file it fails to write: never one not ours).
    fs::remove(pipe);
    std::vector<uint32_t> noise(640 * 400); // more than a pipe holds, however it is packed
    uint32_t x = 1;
    for (uint32_t& p : noise)
        p = x = x * 1664525u + 1013904223u;
    std::signal(SIGPIPE, SIG_IGN);
    test::FifoReader gone(pipe, 1);
    ASSERT_TRUE(gone.Made());
    EXPECT_FALSE(WritePng(pipe, noise.data(), 640, 400, &error));
    gone.Finish();
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(fs::exists(TemporaryName(pipe)));
}

TEST_F(PngFile, ReadRejectsMissingAndNonPngFiles) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(ReadPngRgb(PathOf("missing.png"), pixels, w, h));
    std::ofstream(PathOf("text.png")) << "not a png at all";
    EXPECT_FALSE(ReadPngRgb(PathOf("text.png"), pixels, w, h));
}

} // namespace
} // namespace host
