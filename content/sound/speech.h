// Speech from espeak-ng, run at build time as a child process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content::sound {

struct Recording {
    int rate = 22050;
    std::vector<double> samples; // -1..1
};

// Speaks `text` with espeak-ng (voice, words a minute, pitch 0..99) into a temporary WAV
// (the text is SSML: plain words, or words in <prosody> and the other elements espeak-ng reads)
// in `workDir` and reads it back. Throws, naming `apt-get install espeak-ng`, when the program
// is missing. One call at a time: the temporary WAV is named after the process.
Recording Speak(const std::string& text, const std::string& voice, int wordsPerMinute, int pitch,
                const std::filesystem::path& workDir);

// A 16-bit PCM mono WAV file's samples (other formats are refused).
Recording ReadWav16(const std::filesystem::path& file);

} // namespace content::sound
