// The lemming sprite bank, the sprite drawing, the background restores and the walk sequencer.
#include "parts/lemmings.h"

#include "platform/memory.h"
#include "platform/runtime.h"
#include "video/pages.h"
#include "video/vga_core.h"

// Some load areas overlap (file 10 starts on file 9's last column, files 36 to 38 cover the
// bottom rows of 19 to 21): only undrawn bytes are overwritten.
const SpriteEntry SpriteTable[kSpriteCount + 1] = {
    {"", 0, 0, 0, 0},
    {"5-12.L1", 0, 0, 5, 12},
    {"5-12.L2", 6, 0, 5, 12},
    {"5-12.L3", 12, 0, 5, 12},
    {"5-12.L4", 18, 0, 5, 12},
    {"5-12.L5", 24, 0, 5, 12},
    {"5-12.L6", 30, 0, 5, 12},
    {"5-12.L7", 36, 0, 5, 12},
    {"5-12.L8", 42, 0, 5, 12},
    {"10-12.L9", 48, 0, 10, 12},
    {"5-12.L10", 58, 0, 5, 12},
    {"5-12.L11", 64, 0, 5, 12},
    {"5-12.L12", 70, 0, 5, 12},
    {"7-12.L13", 76, 0, 7, 12},
    {"7-12.L14", 84, 0, 7, 12},
    {"7-12.L15", 92, 0, 7, 12},
    {"7-12.L16", 100, 0, 7, 12},
    {"7-12.L17", 108, 0, 7, 12},
    {"12-12.L18", 116, 0, 12, 12},
    {"15-20.L19", 130, 0, 15, 20},
    {"15-20.L20", 146, 0, 15, 20},
    {"17-20.L21", 162, 0, 17, 20},
    {"10-11.L22", 180, 0, 10, 11},
    {"10-12.L23", 192, 0, 10, 12},
    {"7-12.RN1", 204, 0, 7, 12},
    {"7-12.RN2", 212, 0, 7, 12},
    {"83-51.BUL", 220, 0, 83, 51},
    {"10-14.L24", 304, 0, 10, 14},
    {"10-16.L25", 0, 14, 10, 16},
    {"10-16.L26", 12, 14, 10, 16},
    {"5-10-2.STP", 24, 14, 5, 10},
    {"16-20.L28", 30, 14, 16, 20},
    {"16-20.L29", 50, 14, 16, 20},
    {"16-20.L30", 70, 14, 16, 20},
    {"16-20.L31", 90, 14, 16, 20},
    {"16-20.L32", 110, 14, 16, 20},
    {"16-20.L33", 130, 16, 16, 20},
    {"17-20.L34", 150, 14, 17, 20},
    {"17-20.L35", 170, 14, 17, 20},
    {"16-20.L36", 190, 17, 16, 20},
};

int16_t LemmingX[kLemmings]{};
uint16_t LemmingRow = 0;

namespace {

constexpr uint16_t kLowestRestoredRow = 243;

// Walk set A repeats its frame 7 as frame 8 (file 8 is loaded but never drawn).
constexpr uint8_t kWalkFrames[2][8] = {{1, 2, 3, 4, 5, 6, 7, 7}, {10, 11, 12, 13, 14, 15, 16, 17}};

uint16_t ScreenOffset(int16_t x, uint16_t row) {
    return static_cast<uint16_t>(320u * row + static_cast<uint16_t>(x));
}

// rows row to row + rows - 1, width columns from x, from Screen2 to the same offsets on screen.
void RestoreRows(int16_t x, uint16_t row, uint16_t width, uint16_t rows) {
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t offset = ScreenOffset(x, static_cast<uint16_t>(row + r));
        MoveBytes(FarPtr{Screen2.Segment, offset}, FarPtr{pc::kVideoSegment, offset}, width);
    }
}

// The three restores of a lemming's 13 rows all skip rows below the screen's reach.
void RestoreLemmingRows(int16_t x, uint16_t row, uint16_t width) {
    if (row > kLowestRestoredRow)
        return;
    RestoreRows(x, row, width, 13);
}

} // namespace

void LoadSpriteFile(std::string_view name, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                    uint16_t page) {
    pc::CheckedFile file = pc::OpenChecked(name, "LoadSpriteFile", pc::OpenMode::Read);
    for (uint16_t i = 0; i <= w; ++i)
        for (uint16_t j = 0; j <= h; ++j) {
            uint8_t b = 0;
            pc::ReadChecked(file, &b, 1);
            pc::WriteByte(page, static_cast<uint16_t>(320u * (y + j) + x + i), b);
        }
    pc::CloseChecked(file);
}

void DrawSprite(uint8_t sprite, int16_t x, uint16_t y) {
    const SpriteEntry& s = SpriteTable[sprite];
    const int16_t at = sprite == kStoppedPose ? static_cast<int16_t>(x + 1) : x;
    BlitTransparent(s.BankX, s.BankY, static_cast<uint16_t>(at), y, s.W, s.H, 320, Screen1.Segment,
                    pc::kVideoSegment, 0);
}

void DrawAllLemmings(uint8_t sprite) {
    const int count = sprite == kFidgetPose1 || sprite == kFidgetPose2 ? 5 : kLemmings;
    for (int i = 0; i < count; ++i)
        DrawSprite(sprite, LemmingX[i], LemmingRow);
}

void RestoreBehindWalker(int16_t x, uint16_t row) { RestoreLemmingRows(x, row, 8); }

void RestoreWide(int16_t x, uint16_t row) {
    RestoreLemmingRows(static_cast<int16_t>(x - 3), row, 15);
}

void RestoreUnderLemmings() {
    for (int i = 0; i < kLemmings; ++i)
        RestoreLemmingRows(LemmingX[i], LemmingRow, 15);
}

void RestoreRect(int16_t x, uint16_t y, uint16_t width, uint16_t extraRows) {
    RestoreRows(x, y, width, static_cast<uint16_t>(extraRows + 1));
}

void WalkLemmings(const Walkers& walkers, bool forward, uint16_t cycles, bool standAtEnd,
                  WalkSet set) {
    const uint8_t* frames = kWalkFrames[set == WalkSet::A ? 0 : 1];
    const int16_t step = forward ? 1 : -1;
    uint16_t cycle = 0;
    do { // a count of 0 wraps round to 65536 cycles
        for (int k = 0; k < 8; ++k) {
            for (int i = 0; i < kLemmings; ++i)
                if (walkers[i])
                    DrawSprite(frames[k], LemmingX[i], LemmingRow);
            WaitRetraceUnlessSlow();
            for (int i = 0; i < kLemmings; ++i)
                if (walkers[i])
                    LemmingX[i] = static_cast<int16_t>(LemmingX[i] + step);
            // The column just left behind: one back from the new position.
            for (int i = 0; i < kLemmings; ++i)
                if (walkers[i])
                    RestoreBehindWalker(static_cast<int16_t>(LemmingX[i] - step), LemmingRow);
        }
        ++cycle;
    } while (cycle != cycles);
    if (standAtEnd)
        for (int i = 0; i < kLemmings; ++i)
            DrawSprite(kStandingPose, LemmingX[i], LemmingRow);
}
