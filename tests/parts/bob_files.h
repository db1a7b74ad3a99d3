// Small content files for the tests of the bobs, the fire plasma and the shade lines.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

// A .TAC picture: palette all black, every pixel `fill`.
inline std::vector<uint8_t> FlatTac(uint8_t fill) {
    std::vector<uint8_t> bytes(1 + 768 + 64000, fill);
    bytes[0] = 0;
    std::fill(bytes.begin() + 1, bytes.begin() + 769, 0);
    return bytes;
}

// A .MOS path: the count N, then N little-endian columns, then N rows.
inline std::vector<uint8_t> Mos(uint16_t n, const std::vector<uint16_t>& xs,
                                const std::vector<uint8_t>& ys) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
    for (const uint16_t x : xs) {
        bytes.push_back(static_cast<uint8_t>(x & 0xFF));
        bytes.push_back(static_cast<uint8_t>(x >> 8));
    }
    bytes.insert(bytes.end(), ys.begin(), ys.end());
    return bytes;
}

inline std::vector<uint8_t> Mos(const std::vector<uint16_t>& xs, const std::vector<uint8_t>& ys) {
    return Mos(static_cast<uint16_t>(xs.size()), xs, ys);
}

} // namespace test
