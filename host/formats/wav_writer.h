// Streaming writer of 16-bit PCM stereo WAV files.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/outputs/output_file.h"

namespace host {

// Samples are written as they arrive, through a buffer of their own that Open sets up once
// (a Write allocates nothing). A new name or a regular file is written as path + ".tmp"
// and Close() fills in the RIFF and data sizes and renames it to path, so an unfinished or
// failed recording never sits at path. A pipe, a device or standard output ("-") is written
// into directly with the streaming header of piped WAVs: both sizes at their maximum, which
// readers take as "up to the end of the stream"; Close() puts the real sizes in only where the
// target can be written at its start again. A stream goes on past 4 GiB (6.8 hours) with that
// header; a file longer than a WAV's 32-bit sizes can say becomes RF64 at Close() (EBU Tech
// 3306: the 64-bit sizes in a ds64 chunk, its samples moved on by that chunk's 36 bytes), one
// below stays a plain WAV with its 44-byte header. The destructor closes a writer that is still
// open.
struct WavWriter {
    std::FILE* file = nullptr;
    std::string path;
    std::string openName; // what was opened: path + ".tmp", path itself, or "/dev/stdout"
    OutputWay way = OutputWay::Replace;
    bool seekable = false;
    uint64_t dataBytes = 0;
    std::string writeError;      // first failure seen by Write(), reported by Close()
    std::vector<uint8_t> buffer; // little-endian samples not yet handed to the file
    size_t buffered = 0;
    // The most data bytes a plain WAV holds: its RIFF size counts them and 36 header bytes.
    // Lower only in tests, which make RF64 files without writing 4 GiB.
    uint64_t plainLimit = 0xFFFFFFFFull - 36;

    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool IsOpen() const { return file != nullptr; }

    // Starts a new file. Fails if this writer is already open or the file cannot be created.
    bool Open(const std::string& target, uint32_t sampleRate, std::string* err);

    // Appends frames stereo frames (2 * frames samples, left then right).
    void Write(const int16_t* interleaved, size_t frames);

    // Hands the buffered samples to the file; false, with writeError set, when that fails.
    bool Flush();

    // Finishes the file. Returns false, with the reason in err if it is not null, when any
    // write failed or the file cannot be completed; a temporary file is removed then.
    bool Close(std::string* err);
};

} // namespace host
