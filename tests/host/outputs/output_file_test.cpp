/*
 * Checks how an output path is classified and then written. One test runs HowToWrite and
 * OutputProblem over a table of paths; the other calls WriteTextOutput on a regular file and again
 * through a symbolic link to it. Both work in a scratch folder that the fixture builds before each
 * test and removes afterwards.
 */
#include "host/outputs/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("orv_output_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sub");
        fs::create_directories(dir / "ro");
        // Without the write bit, names in here can be looked up but not created.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    }
    void TearDown() override {
        fs::permissions(dir / "ro", fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string At(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(OutputFile, OnlyANewNameOrARegularFileIsReplaced) {
    std::ofstream(At("old.wav")) << "x";
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "old.wav", dir / "link");
    fs::create_symlink(dir / "sub", dir / "link-to-folder");
    // Both this link and the next dangle; they differ in whether the target's folder exists, which
    // decides if writing through them could create the file.
    fs::create_symlink(dir / "sub" / "new.wav", dir / "link-to-nothing");
    fs::create_symlink(dir / "no" / "new.wav", dir / "link-into-nothing");
    struct Case {
        std::string path;
        OutputWay way;
        std::string problem;
    } cases[] = {
        {"-", OutputWay::StandardOutput, ""},
        {At("new.wav"), OutputWay::Replace, ""},
        {At("old.wav"), OutputWay::Replace, ""},
        {At("no/new.wav"), OutputWay::Replace, "its folder does not exist"},
        {At("old.wav/x"), OutputWay::Replace, "Not a directory"},
        {At("sub"), OutputWay::Into, "it is a folder"},
        {At("pipe"), OutputWay::Into, ""},
        {"/dev/null", OutputWay::Into, ""},
        {At("link"), OutputWay::Into, ""},
        {At("link-to-folder"), OutputWay::Into, "it is a folder"},
        {At("link-to-nothing"), OutputWay::Into, ""},
        {At("link-into-nothing"), OutputWay::Into, "its folder does not exist"},
        // File modes do not hold back root.
        {At("ro/new.wav"), OutputWay::Replace, geteuid() == 0 ? "" : "its folder is not writable"},
    };
    // The two answers are independent: "no/new.wav" is still Replace although it has a problem.
    for (const Case& c : cases) {
        EXPECT_EQ(HowToWrite(c.path), c.way) << c.path;
        EXPECT_EQ(OutputProblem(c.path), c.problem) << c.path;
    }
}

TEST_F(OutputFile, TextReplacesAFileWholeAndIsWrittenThroughALink) {
    std::string error;
    // Longer than its replacement (24 bytes against 4), so a write without truncation would leave
    // a visible tail.
    std::ofstream(At("t.txt")) << "an older and longer text";
    ASSERT_TRUE(WriteTextOutput(At("t.txt"), "new\n", &error)) << error;
    std::stringstream read;
    read << std::ifstream(At("t.txt")).rdbuf();
    EXPECT_EQ(read.str(), "new\n");
    EXPECT_FALSE(fs::exists(TemporaryName(At("t.txt"))));

    fs::create_symlink(dir / "t.txt", dir / "link");
    ASSERT_TRUE(WriteTextOutput(At("link"), "through\n", &error)) << error;
    // Renaming a temporary over the link would turn it into a regular file and leave t.txt at
    // "new".
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    std::stringstream through;
    through << std::ifstream(At("t.txt")).rdbuf();
    EXPECT_EQ(through.str(), "through\n");
}

} // namespace
} // namespace host
