// The users' converter: a picture to PNG and back gives the same picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Tacpng(const fs::path& a, const fs::path& b) {
    const std::string command =
        std::string(ORV_TACPNG) + " " + a.string() + " " + b.string() + " 2>/dev/null";
    return std::system(command.c_str());
}

TEST(Tacpng, PictureThroughPngComesBackTheSame) {
    const fs::path work = fs::temp_directory_path() / "orv-tacpng";
    fs::create_directories(work);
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
    fs::remove_all(work);
}

} // namespace
