#include "host/formats/wav_writer.h"
#include "host/outputs/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "tests/support/fifo_reader.h"

namespace host {
namespace {

namespace fs = std::filesystem;

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orv_wav_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        for (int i = 0; i < 2 * 100; ++i)
            samples.push_back(static_cast<int16_t>(i * 331 - 30000));
    }
    void TearDown() override { fs::remove_all(dir); }

    // 100 stereo frames, in two writes.
    bool WriteTo(const std::string& path, std::string* error) {
        WavWriter wav;
        if (!wav.Open(path, 44100, error))
            return false;
        wav.Write(samples.data(), 60);
        wav.Write(samples.data() + 120, 40);
        return wav.Close(error);
    }
    void ExpectSamples(const std::string& bytes) {
        ASSERT_EQ(bytes.size(), 44u + 400u);
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
        EXPECT_EQ(bytes.compare(36, 4, "data"), 0);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) |
                                           static_cast<uint8_t>(bytes[45 + 2 * i]) << 8),
                      samples[i])
                << i;
    }

    fs::path dir;
    std::vector<int16_t> samples;
};

TEST_F(WavFile, AFileGetsItsSizesAndAPipeTheStreamingHeader) {
    std::string error;
    const std::string file = (dir / "a.wav").string();
    std::ofstream(file) << "an older recording";
    ASSERT_TRUE(WriteTo(file, &error)) << error;
    std::stringstream read;
    read << std::ifstream(file, std::ios::binary).rdbuf();
    ExpectSamples(read.str());
    EXPECT_EQ(Get32(read.str(), 4), 36u + 400u);
    EXPECT_EQ(Get32(read.str(), 40), 400u);
    EXPECT_FALSE(fs::exists(TemporaryName(file)));

    // A pipe cannot be written at its start again: its sizes stay at the maximum, which
    // readers take as "to the end of the stream", and the pipe stays a pipe.
    const std::string pipe = (dir / "p.wav").string();
    test::FifoReader reader(pipe);
    ASSERT_TRUE(reader.Made());
    ASSERT_TRUE(WriteTo(pipe, &error)) << error;
    const std::string streamed = reader.Finish();
    ExpectSamples(streamed);
    EXPECT_EQ(Get32(streamed, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(streamed, 40), 0xFFFFFFFFu);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(fs::exists(TemporaryName(pipe)));
}

TEST_F(WavFile, AFolderIsRefusedAtOpenAndNothingIsMade) {
    std::string error;
    WavWriter wav;
    EXPECT_FALSE(wav.Open(dir.string(), 44100, &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_FALSE(wav.Open((dir / "no" / "a.wav").string(), 44100, &error));
    EXPECT_NE(error.find("its folder does not exist"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(fs::exists(TemporaryName(dir.string())));
}

} // namespace
} // namespace host
