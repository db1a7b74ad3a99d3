/*
 * Turns text into samples by running espeak-ng as a child process and parsing the WAV file it
 * writes. Speak spawns the program, waits for it to exit and only then hands the file to
 * ReadWav16, which walks the chunks through the bounds-checked reader Le. A missing program, a
 * failed run or an unsuitable file surfaces as std::runtime_error.
 */
#include "content/sound/speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace content::sound {
namespace {

// Reads a little-endian number of up to 4 bytes: 22 56 00 00 hex gives 5622 hex, 22050. Throws
// rather than read past the end.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    if (at + static_cast<size_t>(bytes) > b.size())
        throw std::runtime_error("WAV file is short");
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

const char* kInstallHint = "espeak-ng is needed to make the voices: apt-get install espeak-ng";

} // namespace

Recording ReadWav16(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAV file: " + file.string());
    Recording r;
    bool format = false;
    // Starts behind the 12-byte RIFF header. Other chunks are skipped, and so is a data chunk that
    // comes before fmt.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const size_t size = Le(b, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (Le(b, body, 2) != 1 || Le(b, body + 2, 2) != 1 || Le(b, body + 14, 2) != 16)
                throw std::runtime_error("WAV is not 16-bit mono PCM: " + file.string());
            r.rate = static_cast<int>(Le(b, body + 4, 4));
            format = true;
        } else if (id == "data" && format) {
            // espeak-ng writes the data size as unknown when it streams; take what is there.
            const size_t end = std::min(b.size(), size == 0xFFFFFFFFu ? b.size() : body + size);
            // Stopping at i + 1 < end drops an odd last byte. The int16_t cast restores the sign:
            // 8000 hex becomes -32768, so -1.0.
            for (size_t i = body; i + 1 < end; i += 2)
                r.samples.push_back(static_cast<int16_t>(Le(b, i, 2)) / 32768.0);
            return r;
        }
        // Chunk bodies are padded to even length: a size of 5 advances 6 bytes.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("WAV without format or data: " + file.string());
}

Recording Speak(const std::string& text, const std::string& voice, int wordsPerMinute, int pitch,
                const std::filesystem::path& workDir) {
    const std::filesystem::path wav = workDir / ("orv_speech_" + std::to_string(getpid()) + ".wav");
    const std::string speed = std::to_string(wordsPerMinute);
    const std::string pitchText = std::to_string(pitch);
    const std::string out = wav.string();
    // No shell parses these, so the quotes and angle brackets of SSML arrive intact; -- keeps a
    // text starting with a dash from being read as an option.
    std::vector<std::string> args = {"espeak-ng", "-m",  "-w", out,       "-v", voice,
                                     "-s",        speed, "-p", pitchText, "--", text};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The pointers lead into args, which must stay unchanged until the spawn.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ);
    if (spawned == ENOENT)
        throw std::runtime_error(kInstallHint);
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot run espeak-ng: ") + std::strerror(spawned));
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::filesystem::remove(wav);
        // A shell-less spawn reports a missing program as exit status 127 on some libcs.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            throw std::runtime_error(kInstallHint);
        throw std::runtime_error("espeak-ng failed speaking \"" + text + "\"");
    }
    Recording r = ReadWav16(wav);
    std::filesystem::remove(wav);
    return r;
}

} // namespace content::sound
