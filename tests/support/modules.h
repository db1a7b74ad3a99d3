// Modules of our own for the tests: ProTracker MODs of any channel count, a Scream Tracker 3
// module and an Impulse Tracker one, every channel sounding from the first row on, so that a
// channel the player leaves at the wrong volume is heard in the mix.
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

// An Impulse Tracker module (IT) of one channel whose own channel volume is `channelVolume`
// (0..64): one looped square-wave sample (signed), one pattern whose first row starts it at
// C-5, at full global, mixing and sample volume; then the pattern loops for ever.
inline std::vector<uint8_t> ImpulseTrackerModule(uint8_t channelVolume) {
    auto put = [](std::vector<uint8_t>& m, size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            m[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::vector<uint8_t> m(0xC0, 0);
    std::memcpy(m.data(), "IMPM", 4);
    put(m, 0x20, 2, 2);      // orders
    put(m, 0x24, 1, 2);      // samples (no instruments)
    put(m, 0x26, 1, 2);      // patterns
    put(m, 0x28, 0x0214, 2); // made by and for Impulse Tracker 2.14
    put(m, 0x2A, 0x0214, 2);
    put(m, 0x2C, 1 | 8, 2); // stereo, linear slides
    m[0x30] = 128;          // global volume
    m[0x31] = 128;          // mixing volume
    m[0x32] = 6;            // speed
    m[0x33] = 125;          // tempo
    m[0x34] = 128;          // panning separation
    for (size_t c = 0; c < 64; ++c) {
        m[0x40 + c] = 32; // centre
        m[0x80 + c] = c == 0 ? channelVolume : 64;
    }
    m.insert(m.end(), {0, 255}); // the order list: pattern 0, then the end
    const size_t pointers = m.size(), sample = pointers + 8, pattern = sample + 80;
    m.resize(pattern + 8, 0);
    put(m, pointers, static_cast<uint32_t>(sample), 4);
    put(m, pointers + 4, static_cast<uint32_t>(pattern), 4);
    const int sampleBytes = 32;
    std::memcpy(m.data() + sample, "IMPS", 4);
    m[sample + 0x11] = 64;     // the sample's global volume
    m[sample + 0x12] = 1 | 16; // present, looped
    m[sample + 0x13] = 64;     // volume
    m[sample + 0x2E] = 1;      // signed
    put(m, sample + 0x30, sampleBytes, 4);
    put(m, sample + 0x38, sampleBytes, 4); // loop end (loop start 0)
    put(m, sample + 0x3C, 8363, 4);        // C-5 plays at 8363 Hz
    // The pattern, packed: channel 1, note and sample on row 0, then 63 empty rows.
    std::vector<uint8_t> rows = {0x81, 3, 60, 1, 0};
    rows.insert(rows.end(), 63, 0);
    put(m, pattern, static_cast<uint32_t>(rows.size()), 2);
    put(m, pattern + 2, 64, 2);
    m.insert(m.end(), rows.begin(), rows.end());
    put(m, sample + 0x48, static_cast<uint32_t>(m.size()), 4);
    for (int i = 0; i < sampleBytes; ++i)
        m.push_back(static_cast<uint8_t>(i < sampleBytes / 2 ? 100 : -100));
    return m;
}

} // namespace test
