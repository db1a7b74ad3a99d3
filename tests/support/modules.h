// Modules of our own for the tests: ProTracker MODs of any channel count, every channel
// sounding from the first row on, so that a channel the player leaves at the wrong volume is
// heard in the mix.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test {

// A MOD of `channels` channels (4 "M.K.", 2..9 "nCHN", 10..32 "nnCH"): one looped square-wave
// sample at volume 32, one pattern whose first row starts it on every channel, each channel a
// note of its own (C-2 upwards in whole tones), then the pattern loops for ever.
inline std::vector<uint8_t> ChannelModule(int channels) {
    constexpr int kPeriods[] = {428, 381, 339, 302, 269, 240, 214, 190,
                                170, 151, 135, 120, 113, 127, 143, 160};
    std::vector<uint8_t> m(1084, 0);
    const std::string title = std::to_string(channels) + " channels";
    std::memcpy(m.data(), title.data(), title.size());
    const int sampleWords = 16;
    m[20 + 23] = sampleWords; // length in words
    m[20 + 25] = 32;          // volume
    m[20 + 29] = sampleWords; // loop length in words (loop start 0)
    for (int i = 1; i < 31; ++i)
        m[20 + 30 * i + 29] = 1; // empty samples: loop length 1
    m[950] = 1;                  // song length
    m[951] = 127;
    const std::string tag = channels == 4   ? "M.K."
                            : channels < 10 ? std::to_string(channels) + "CHN"
                                            : std::to_string(channels) + "CH";
    std::memcpy(m.data() + 1080, tag.data(), 4);
    std::vector<uint8_t> pattern(static_cast<size_t>(64 * channels * 4), 0);
    for (int c = 0; c < channels; ++c) {
        const int period = kPeriods[c % 16];
        pattern[4 * c] = static_cast<uint8_t>(period >> 8);
        pattern[4 * c + 1] = static_cast<uint8_t>(period & 0xFF);
        pattern[4 * c + 2] = 0x10; // sample 1
    }
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 2 * sampleWords; ++i)
        m.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : -100));
    return m;
}

} // namespace test
