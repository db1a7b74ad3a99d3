/*
 * Writes the same 100 stereo frames through WavWriter to a file, to a pipe and to a file past a
 * lowered size limit, then checks the raw bytes that come back. The fixture gives each test its
 * own folder and sample ramp. WriteTo runs one whole recording from Open to Close, and
 * ExpectSamples checks the layout and the sound, leaving the size fields to each test. For a pipe,
 * the reader has to be in place before WriteTo and is finished after it.
 */
#include "host/formats/wav_writer.h"
#include "host/outputs/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/fifo_reader.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Goes from the highest byte down, so 90 01 00 00 gives 0, 0, 1 and then 1 * 256 + 0x90 = 400. The
// cast to uint8_t keeps a byte such as 0x90 from being sign-extended over the bytes above it. The
// caller makes sure that at + size lies within the string.
uint64_t GetLe(const std::string& bytes, size_t at, int size) {
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

uint64_t Get32(const std::string& bytes, size_t at) { return GetLe(bytes, at, 4); }

// A file that cannot be opened reads as an empty string, which the size check in ExpectSamples
// then reports.
std::string ReadFile(const std::string& path) {
    std::stringstream read;
    read << std::ifstream(path, std::ios::binary).rdbuf();
    return read.str();
}

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("orv_wav_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The ramp passes 32767 at i = 190 and wraps, but all 200 values still differ, so a lost,
        // repeated or swapped sample shows.
        for (int i = 0; i < 2 * 100; ++i)
            samples.push_back(static_cast<int16_t>(i * 331 - 30000));
    }
    void TearDown() override { fs::remove_all(dir); }

    // 100 stereo frames, in two writes; a plain WAV holds at most plainLimit data bytes.
    bool WriteTo(const std::string& path, std::string* error,
                 uint64_t plainLimit = WavWriter{}.plainLimit) {
        WavWriter wav;
        wav.plainLimit = plainLimit;
        if (!wav.Open(path, 44100, error))
            return false;
        // Write counts frames, not samples: 60 frames are 120 values, which is where the second
        // write starts.
        wav.Write(samples.data(), 60);
        wav.Write(samples.data() + 120, 40);
        return wav.Close(error);
    }
    // The samples after a header of `header` bytes that ends with the data chunk's.
    void ExpectSamples(const std::string& bytes, size_t header = 44) {
        // Guards the indexing below; a failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(bytes.size(), header + 400u);
        EXPECT_EQ(bytes.compare(0, 4, header == 44 ? "RIFF" : "RF64"), 0);
        EXPECT_EQ(bytes.compare(header - 8, 4, "data"), 0);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(static_cast<int16_t>(static_cast<uint8_t>(bytes[header + 2 * i]) |
                                           static_cast<uint8_t>(bytes[header + 1 + 2 * i]) << 8),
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
    ExpectSamples(ReadFile(file));
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    EXPECT_EQ(Get32(ReadFile(file), 4), 36u + 400u);
    EXPECT_EQ(Get32(ReadFile(file), 40), 400u);
    EXPECT_FALSE(fs::exists(TemporaryName(file)));

    // A pipe cannot be written at its start again: its sizes stay at the maximum, which
    // readers take as "to the end of the stream", and the pipe stays a pipe.
    const std::string pipe = (dir / "p.wav").string();
    // Opening a FIFO for writing waits for a reader, so this one comes before WriteTo.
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

// Past the most a WAV's 32-bit sizes can say (4 GiB, here lowered to 396 bytes), a file becomes
// RF64, whose sizes sox and ffmpeg read from its ds64 chunk; at the limit itself it stays a
// plain WAV. A pipe goes on with the streaming header.
TEST_F(WavFile, PastFourGibAFileBecomesRf64AndAStreamGoesOn) {
    std::string error;
    const std::string plain = (dir / "plain.wav").string(), big = (dir / "big.wav").string();
    ASSERT_TRUE(WriteTo(plain, &error, 400)) << error;
    ExpectSamples(ReadFile(plain));
    EXPECT_EQ(Get32(ReadFile(plain), 40), 400u);

    // One 4-byte frame less than the 400 bytes written, the smallest step past the limit.
    ASSERT_TRUE(WriteTo(big, &error, 396)) << error;
    const std::string rf64 = ReadFile(big);
    // The ds64 chunk adds 8 + 28 = 36 bytes to the plain 44, and moves the fmt chunk from 12 to
    // 48.
    ExpectSamples(rf64, 80);
    EXPECT_EQ(Get32(rf64, 4), 0xFFFFFFFFu);
    EXPECT_EQ(rf64.compare(8, 8, "WAVEds64"), 0);
    EXPECT_EQ(Get32(rf64, 16), 28u);
    EXPECT_EQ(GetLe(rf64, 20, 8), 72u + 400u) << "the RIFF size";
    EXPECT_EQ(GetLe(rf64, 28, 8), 400u) << "the data size";
    EXPECT_EQ(GetLe(rf64, 36, 8), 100u) << "the frames";
    EXPECT_EQ(Get32(rf64, 44), 0u) << "no table";
    EXPECT_EQ(rf64.substr(48, 24), ReadFile(plain).substr(12, 24)) << "the fmt chunk";
    EXPECT_EQ(Get32(rf64, 76), 0xFFFFFFFFu);
    EXPECT_FALSE(fs::exists(TemporaryName(big)));
    if (test::RunCommand("command -v soxi ffprobe").out.find("ffprobe") != std::string::npos) {
        EXPECT_EQ(test::RunCommand("soxi -t " + big + " && soxi -s " + big).out, "wav\n100\n");
        EXPECT_EQ(test::RunCommand("ffprobe -v error -show_entries stream=codec_name,channels,"
                                   "sample_rate,duration_ts -of compact=p=0 " +
                                   big)
                      .out,
                  "codec_name=pcm_s16le|sample_rate=44100|channels=2|duration_ts=100\n");
    }

    const std::string pipe = (dir / "p.wav").string();
    test::FifoReader reader(pipe);
    ASSERT_TRUE(reader.Made());
    ASSERT_TRUE(WriteTo(pipe, &error, 396)) << error;
    const std::string streamed = reader.Finish();
    ExpectSamples(streamed);
    EXPECT_EQ(Get32(streamed, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(streamed, 40), 0xFFFFFFFFu);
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
