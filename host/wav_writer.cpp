/*
 * Writes a stereo 16-bit WAV whose length is unknown until the end. Open puts out a header with
 * zero sizes, Write gathers samples in a fixed buffer that Flush empties into the file, and Close
 * goes back to patch the sizes before renaming. The first failure is kept in writeError, which
 * turns later Writes into no-ops and makes Close discard the temporary file. dataBytes carries the
 * running length from Write to Close.
 */
#include "host/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBytesPerSample = 2;
constexpr size_t kHeaderBytes = 44;
// The RIFF size field counts everything after itself: 36 header bytes plus the data.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
// Samples are handed to the file in pieces of this size: a few frames' worth at once.
constexpr size_t kBufferBytes = 64 * 1024;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Its constant false lets a caller store the reason and return in one statement; a null err drops
// the message.
bool Fail(std::string* err, const std::string& message) {
    if (err)
        *err = message;
    return false;
}

} // namespace

// Passing null means a failure here goes unreported, so a caller who needs the outcome must call
// Close itself.
WavWriter::~WavWriter() {
    if (IsOpen())
        Close(nullptr);
}

bool WavWriter::Open(const std::string& target, uint32_t sampleRate, std::string* err) {
    if (IsOpen())
        return Fail(err, "cannot open '" + target + "': '" + path + "' is still being written");
    // The bound keeps the header's bytes-per-second field within 32 bits: 44100 Hz gives 44100 * 4
    // = 176400.
    if (sampleRate == 0 || sampleRate > 0xFFFFFFFFu / (kChannels * kBytesPerSample))
        return Fail(err, "cannot open '" + target + "': bad sample rate");
    path = target;
    tmpPath = target + ".tmp";
    dataBytes = 0;
    writeError.clear();
    buffer.assign(kBufferBytes, 0);
    buffered = 0;
    // Error bits left by an earlier recording must not make this one look failed.
    file.clear();
    file.open(tmpPath, std::ios::binary | std::ios::trunc);
    if (!file)
        return Fail(err, "cannot create '" + tmpPath + "': " + std::strerror(errno));

    // The two size fields stay zero until Close() knows them.
    uint8_t h[kHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16); // fmt chunk size
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, sampleRate);
    Put32(h + 28, sampleRate * kChannels * kBytesPerSample); // bytes per second
    Put16(h + 32, kChannels * kBytesPerSample);              // bytes per frame
    Put16(h + 34, 8 * kBytesPerSample);                      // bits per sample
    std::memcpy(h + 36, "data", 4);
    file.write(reinterpret_cast<const char*>(h), kHeaderBytes);
    if (!file) {
        // The reason is taken first, since close and remove may change errno.
        std::string reason = std::strerror(errno);
        file.close();
        std::remove(tmpPath.c_str());
        return Fail(err, "cannot write '" + tmpPath + "': " + reason);
    }
    return true;
}

void WavWriter::Write(const int16_t* interleaved, size_t frames) {
    if (!IsOpen() || !writeError.empty() || frames == 0)
        return;
    const size_t samples = frames * kChannels;
    // Checked before any sample is copied, so a block that would pass the limit is dropped whole.
    if (dataBytes + samples * kBytesPerSample > kMaxDataBytes) {
        writeError = "audio too long for a WAV file (4 GiB)";
        return;
    }
    // WAV samples are little-endian whatever the host's byte order.
    for (size_t done = 0; done < samples;) {
        // The buffer size is even and samples take two bytes, so the buffer fills exactly and n
        // below is at least 1. A full one holds 65536 / 4 = 16384 frames.
        if (buffered == buffer.size() && !Flush())
            return;
        const size_t n = std::min(samples - done, (buffer.size() - buffered) / kBytesPerSample);
        uint8_t* out = buffer.data() + buffered;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, interleaved + done, n * kBytesPerSample);
        } else {
            for (size_t i = 0; i < n; ++i)
                Put16(out + i * kBytesPerSample, static_cast<uint16_t>(interleaved[done + i]));
        }
        buffered += n * kBytesPerSample;
        done += n;
    }
    dataBytes += samples * kBytesPerSample;
}

bool WavWriter::Flush() {
    file.write(reinterpret_cast<const char*>(buffer.data()),
               static_cast<std::streamsize>(buffered));
    buffered = 0;
    if (!file) {
        writeError = std::string("write failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool WavWriter::Close(std::string* err) {
    if (!IsOpen())
        return Fail(err, "no WAV file is open");
    // The result can be ignored: a failed Flush sets writeError, which the next test reads.
    if (writeError.empty() && buffered > 0)
        Flush();
    if (writeError.empty()) {
        uint8_t size[4];
        // One second at 44100 Hz has 176400 data bytes, so 176436 goes at offset 4 and 176400 at
        // offset 40. The limit in Write keeps both within 32 bits.
        Put32(size, static_cast<uint32_t>(36 + dataBytes));
        file.seekp(4);
        file.write(reinterpret_cast<const char*>(size), 4);
        Put32(size, static_cast<uint32_t>(dataBytes));
        file.seekp(40);
        file.write(reinterpret_cast<const char*>(size), 4);
        file.flush();
        if (!file)
            writeError = std::string("cannot finish the file: ") + std::strerror(errno);
    }
    // Closing comes before the rename because it may still write out data and fail, and it makes
    // IsOpen false, so the writer can be opened again.
    file.close();
    if (writeError.empty() && file.fail())
        writeError = std::string("cannot close the file: ") + std::strerror(errno);
    if (writeError.empty() && std::rename(tmpPath.c_str(), path.c_str()) != 0)
        writeError = "cannot rename to '" + path + "': " + std::strerror(errno);
    if (!writeError.empty()) {
        std::remove(tmpPath.c_str());
        return Fail(err, "'" + tmpPath + "': " + writeError);
    }
    return true;
}

} // namespace host
