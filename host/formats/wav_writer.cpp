#include "host/formats/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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

bool Fail(std::string* err, const std::string& message) {
    if (err)
        *err = message;
    return false;
}

} // namespace

WavWriter::~WavWriter() {
    if (IsOpen())
        Close(nullptr);
}

bool WavWriter::Open(const std::string& target, uint32_t sampleRate, std::string* err) {
    if (IsOpen())
        return Fail(err, "cannot open '" + target + "': '" + path + "' is still being written");
    if (sampleRate == 0 || sampleRate > 0xFFFFFFFFu / (kChannels * kBytesPerSample))
        return Fail(err, "cannot open '" + target + "': bad sample rate");
    if (const std::string problem = OutputProblem(target); !problem.empty())
        return Fail(err, "cannot write '" + target + "': " + problem);
    path = target;
    way = HowToWrite(target);
    openName = OpenName(target, way);
    dataBytes = 0;
    writeError.clear();
    // Standard output is written through a descriptor of its own, so that closing the WAV
    // leaves the process's standard output as it was.
    if (way == OutputWay::StandardOutput) {
        const int fd = dup(STDOUT_FILENO);
        file = fd < 0 ? nullptr : fdopen(fd, "wb");
        if (!file && fd >= 0)
            close(fd);
    } else {
        file = std::fopen(openName.c_str(), "wb");
    }
    buffer.assign(kBufferBytes, 0);
    buffered = 0;
    if (!file)
        return Fail(err, "cannot create '" + openName + "': " + std::strerror(errno));
    seekable = IsSeekable(fileno(file));

    // The two size fields stay at their maximum until Close() knows them, so that a stream
    // that cannot be written at its start again is read to its end.
    uint8_t h[kHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 0xFFFFFFFFu);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16); // fmt chunk size
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, sampleRate);
    Put32(h + 28, sampleRate * kChannels * kBytesPerSample); // bytes per second
    Put16(h + 32, kChannels * kBytesPerSample);              // bytes per frame
    Put16(h + 34, 8 * kBytesPerSample);                      // bits per sample
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, 0xFFFFFFFFu);
    if (std::fwrite(h, 1, kHeaderBytes, file) != kHeaderBytes) {
        std::string reason = std::strerror(errno);
        std::fclose(file);
        file = nullptr;
        FinishOutput(path, way, false, nullptr);
        return Fail(err, "cannot write '" + openName + "': " + reason);
    }
    return true;
}

void WavWriter::Write(const int16_t* interleaved, size_t frames) {
    if (!IsOpen() || !writeError.empty() || frames == 0)
        return;
    const size_t samples = frames * kChannels;
    if (dataBytes + samples * kBytesPerSample > kMaxDataBytes) {
        writeError = "audio too long for a WAV file (4 GiB)";
        return;
    }
    // WAV samples are little-endian whatever the host's byte order.
    for (size_t done = 0; done < samples;) {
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
    const size_t n = buffered;
    buffered = 0;
    if (n && std::fwrite(buffer.data(), 1, n, file) != n) {
        writeError = std::string("write failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool WavWriter::Close(std::string* err) {
    if (!IsOpen())
        return Fail(err, "no WAV file is open");
    if (writeError.empty() && buffered > 0)
        Flush();
    if (writeError.empty() && seekable) {
        uint8_t size[4];
        Put32(size, static_cast<uint32_t>(36 + dataBytes));
        bool ok = std::fseek(file, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
        Put32(size, static_cast<uint32_t>(dataBytes));
        ok = ok && std::fseek(file, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
        if (!ok)
            writeError = std::string("cannot finish the file: ") + std::strerror(errno);
    }
    if (writeError.empty() && std::fflush(file) != 0)
        writeError = std::string("cannot finish the file: ") + std::strerror(errno);
    if (std::fclose(file) != 0 && writeError.empty())
        writeError = std::string("cannot close the file: ") + std::strerror(errno);
    file = nullptr;
    std::string renameError;
    if (!FinishOutput(path, way, writeError.empty(), &renameError) && writeError.empty())
        writeError = renameError;
    if (!writeError.empty())
        return Fail(err, "'" + openName + "': " + writeError);
    return true;
}

} // namespace host
