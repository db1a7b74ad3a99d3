// Modules of our own for the tests: ProTracker MODs of any channel count and a Scream Tracker 3
// module, every channel sounding from the first row on, so that a channel the player leaves at
// the wrong volume is heard in the mix.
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

// The same tune as a Scream Tracker 3 module (S3M) of `channels` channels (1..16): one looped
// square-wave instrument at volume 32 (unsigned 8-bit samples), one pattern whose first row
// starts it on every channel, each channel a note of its own (C-4 upwards in semitones), the
// channels alternately left and right; then the pattern loops for ever.
inline std::vector<uint8_t> ScreamTrackerModule(int channels) {
    auto put16 = [](std::vector<uint8_t>& m, size_t at, uint32_t v) {
        m[at] = static_cast<uint8_t>(v);
        m[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    constexpr size_t kInstrument = 112, kPattern = 192; // paragraph-aligned offsets
    std::vector<uint8_t> m(kPattern, 0);
    const std::string title = std::to_string(channels) + " channels S3M";
    std::memcpy(m.data(), title.data(), title.size());
    m[28] = 0x1A;
    m[29] = 16;           // a Scream Tracker 3 module
    put16(m, 32, 2);      // orders
    put16(m, 34, 1);      // instruments
    put16(m, 36, 1);      // patterns
    put16(m, 40, 0x1320); // made by Scream Tracker 3.20
    put16(m, 42, 2);      // unsigned samples
    std::memcpy(m.data() + 44, "SCRM", 4);
    m[48] = 64;                  // global volume
    m[49] = 6;                   // speed
    m[50] = 125;                 // tempo
    m[51] = 0x80 | 48;           // stereo, master volume 48
    for (int c = 0; c < 32; ++c) // channels 0..7 left, 8..15 right, 255 unused
        m[64 + static_cast<size_t>(c)] =
            c < channels ? static_cast<uint8_t>(c % 2 == 0 ? c / 2 : 8 + c / 2) : 255;
    m[96] = 0; // the order list: pattern 0, then the end
    m[97] = 255;
    put16(m, 98, kInstrument / 16);
    put16(m, 100, kPattern / 16);
    // The instrument, its samples after the pattern.
    uint8_t* in = m.data() + kInstrument;
    in[0] = 1; // a sample
    const int sampleBytes = 32;
    in[16] = sampleBytes; // length
    in[24] = sampleBytes; // loop end (loop start 0)
    in[28] = 32;          // volume
    in[31] = 1;           // looped
    in[32] = 8363 & 0xFF; // C-4 plays at 8363 Hz
    in[33] = 8363 >> 8;
    std::memcpy(in + 76, "SCRS", 4);
    // The pattern, packed: row 0 holds a note and the instrument on every channel.
    std::vector<uint8_t> rows;
    for (int c = 0; c < channels; ++c)
        rows.insert(rows.end(), {static_cast<uint8_t>(0x20 | c),
                                 static_cast<uint8_t>(0x40 + (c / 12) * 16 + c % 12), 1});
    rows.insert(rows.end(), 64, 0); // the end of each of the 64 rows
    m.push_back(static_cast<uint8_t>(rows.size() + 2));
    m.push_back(static_cast<uint8_t>((rows.size() + 2) >> 8));
    m.insert(m.end(), rows.begin(), rows.end());
    m.resize((m.size() + 15) / 16 * 16, 0);
    const size_t samples = m.size() / 16;
    in = m.data() + kInstrument;
    in[13] = static_cast<uint8_t>(samples >> 16);
    in[14] = static_cast<uint8_t>(samples);
    in[15] = static_cast<uint8_t>(samples >> 8);
    for (int i = 0; i < sampleBytes; ++i)
        m.push_back(static_cast<uint8_t>(i < sampleBytes / 2 ? 228 : 28));
    return m;
}

} // namespace test
