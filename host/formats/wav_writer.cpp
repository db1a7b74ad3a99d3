#include "host/formats/wav_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBytesPerSample = 2;
constexpr size_t kHeaderBytes = 44;
// An RF64 file's header: "RF64", the ds64 chunk of 28 bytes (the RIFF and data sizes and the
// sample count in 64 bits, a table of no other chunk sizes), then fmt and data as in a WAV.
constexpr size_t kDs64Bytes = 8 + 28;
constexpr size_t kRf64HeaderBytes = kHeaderBytes + kDs64Bytes;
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

void Put64(uint8_t* p, uint64_t v) {
    Put32(p, static_cast<uint32_t>(v));
    Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

bool PreadAll(int fd, uint8_t* to, size_t n, uint64_t at) {
    for (size_t done = 0; done < n;) {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(at + done));
        if (got <= 0 && !(got < 0 && errno == EINTR))
            return false;
        done += got > 0 ? static_cast<size_t>(got) : 0;
    }
    return true;
}

bool PwriteAll(int fd, const uint8_t* from, size_t n, uint64_t at) {
    for (size_t done = 0; done < n;) {
        const ssize_t put = ::pwrite(fd, from + done, n - done, static_cast<off_t>(at + done));
        if (put <= 0 && !(put < 0 && errno == EINTR))
            return false;
        done += put > 0 ? static_cast<size_t>(put) : 0;
    }
    return true;
}

// A file of more data than a WAV's sizes can say becomes RF64 (EBU Tech 3306): its samples
// move on by the ds64 chunk's size, from the end back through `buffer` (the space for them is
// taken first, so that a full disk stops this before a byte moves), and the header before
// them is written anew with the 64-bit sizes. `fd` was opened for writing only: the file is
// opened again by its name to be read, and must be the same file. Empty on success, else the
// reason.
std::string MakeRf64(const std::string& name, int fd, uint64_t dataBytes,
                     std::vector<uint8_t>& buffer) {
    struct stat written {
    }, opened{};
    const int rw = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (rw < 0 || fstat(fd, &written) != 0 || fstat(rw, &opened) != 0 ||
        written.st_dev != opened.st_dev || written.st_ino != opened.st_ino) {
        const std::string reason = rw < 0 ? std::strerror(errno) : "it was replaced";
        if (rw >= 0)
            ::close(rw);
        return "cannot make it RF64: " + reason;
    }
    std::string error;
    uint8_t h[kRf64HeaderBytes] = {};
    const uint64_t end = kHeaderBytes + dataBytes;
    if (!PreadAll(rw, h + 12 + kDs64Bytes, 24, 12)) // the fmt chunk as it stands
        error = std::string("cannot make it RF64: ") + std::strerror(errno);
    else if (const int full = ::posix_fallocate(rw, static_cast<off_t>(end), kDs64Bytes))
        error = std::string("no room to make it RF64: ") + std::strerror(full);
    for (uint64_t at = end; error.empty() && at > kHeaderBytes;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), at - kHeaderBytes));
        at -= n;
        if (!PreadAll(rw, buffer.data(), n, at) ||
            !PwriteAll(rw, buffer.data(), n, at + kDs64Bytes))
            error = std::string("cannot make it RF64: ") + std::strerror(errno);
    }
    std::memcpy(h, "RF64", 4);
    Put32(h + 4, 0xFFFFFFFFu); // the sizes are in ds64
    std::memcpy(h + 8, "WAVEds64", 8);
    Put32(h + 16, kDs64Bytes - 8);
    Put64(h + 20, kRf64HeaderBytes - 8 + dataBytes);          // the RIFF size
    Put64(h + 28, dataBytes);                                 // the data size
    Put64(h + 36, dataBytes / (kChannels * kBytesPerSample)); // frames
    Put32(h + 44, 0);                                         // no table of other sizes
    std::memcpy(h + kRf64HeaderBytes - 8, "data", 4);
    Put32(h + kRf64HeaderBytes - 4, 0xFFFFFFFFu);
    if (error.empty() && !PwriteAll(rw, h, sizeof h, 0))
        error = std::string("cannot make it RF64: ") + std::strerror(errno);
    if (::close(rw) != 0 && error.empty())
        error = std::string("cannot make it RF64: ") + std::strerror(errno);
    return error;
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
    if (writeError.empty() && seekable && dataBytes <= plainLimit) {
        uint8_t size[4];
        Put32(size, static_cast<uint32_t>(36 + dataBytes));
        bool ok = std::fseek(file, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
        Put32(size, static_cast<uint32_t>(dataBytes));
        ok = ok && std::fseek(file, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file) == 4;
        if (!ok)
            writeError = std::string("cannot finish the file: ") + std::strerror(errno);
    } else if (writeError.empty() && seekable) {
        // Longer than a WAV's sizes can say: a file becomes RF64; a device keeps the streaming
        // header, whose sizes read as "to the end".
        struct stat st {};
        if (std::fflush(file) != 0)
            writeError = std::string("cannot finish the file: ") + std::strerror(errno);
        else if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
            writeError = MakeRf64(openName, fileno(file), dataBytes, buffer);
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
