#include "parts/bob_path.h"

#include <algorithm>

#include "platform/runtime.h"

uint16_t PathX[kMaxPathPositions]{};
uint8_t PathY[kMaxPathPositions]{};
uint16_t PathCount = 0;

uint16_t ReadPathFile(std::string_view name, const char* routine, uint16_t (&xs)[kMaxPathPositions],
                      uint8_t (&ys)[kMaxPathPositions]) {
    pc::CheckedFile file = pc::OpenChecked(name, routine, pc::OpenMode::Read);
    uint8_t count[2] = {};
    pc::ReadChecked(file, count, 2);
    const uint16_t n = static_cast<uint16_t>(count[0] | count[1] << 8);
    const uint16_t used = std::min(n, kMaxPathPositions);

    // A short column read leaves the file at its end, so the row read then delivers nothing.
    uint8_t bytes[2 * kMaxPathPositions];
    const uint32_t gotX = pc::ReadUpTo(file, bytes, 2u * used);
    for (uint32_t i = 0; i < gotX / 2; ++i)
        xs[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (used < n) // the rows follow all N columns
        pc::SeekChecked(file, 2u + 2u * n);
    const uint32_t gotY = pc::ReadUpTo(file, ys, used);
    pc::CloseChecked(file);
    return static_cast<uint16_t>(gotY);
}
