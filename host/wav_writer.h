// Streaming writer of 16-bit PCM stereo WAV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace host {

// Samples go to path + ".tmp" as they arrive, through a buffer of their own that Open sets
// up once (a Write allocates nothing); Close() writes the rest, fills in the RIFF and data
// sizes and renames the file to path, so an unfinished or failed recording never sits at
// path. The destructor closes a writer that is still open.
struct WavWriter {
    std::ofstream file;
    std::string path;
    std::string tmpPath;
    uint64_t dataBytes = 0;
    std::string writeError;      // first failure seen by Write(), reported by Close()
    std::vector<uint8_t> buffer; // little-endian samples not yet handed to the file
    size_t buffered = 0;

    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool IsOpen() const { return file.is_open(); }

    // Starts a new file. Fails if this writer is already open or the file cannot be created.
    bool Open(const std::string& path, uint32_t sampleRate, std::string* err);

    // Appends frames stereo frames (2 * frames samples, left then right).
    void Write(const int16_t* interleaved, size_t frames);

    // Hands the buffered samples to the file; false, with writeError set, when that fails.
    bool Flush();

    // Finishes the file. Returns false, with the reason in err if it is not null, when any
    // write failed or the file cannot be completed; the temporary file is removed then.
    bool Close(std::string* err);
};

} // namespace host
