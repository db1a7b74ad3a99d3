// Reading the text screen in tests: cells by 1-based screen column and row, as the console
// numbers them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/memory.h"

namespace test {

inline uint8_t CellChar(int column, int row) {
    return pc::ReadByte(pc::kTextSegment, static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2));
}

inline uint8_t CellAttr(int column, int row) {
    return pc::ReadByte(pc::kTextSegment,
                        static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1));
}

inline std::string CellText(int column, int row, int width) {
    std::string s;
    for (int c = column; c < column + width; ++c)
        s += static_cast<char>(CellChar(c, row));
    return s;
}

} // namespace test
