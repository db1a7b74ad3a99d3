// The lemming sprites and the walk engine of the fun part.
//
// A sprite file is a raw, headerless block of palette indices: with last column W and last
// row H it holds (W + 1) * (H + 1) bytes, column by column, top to bottom. The 39 files are
// loaded into the sprite bank in Screen1 at fixed positions and drawn from there W x H, colour
// 0 transparent, straight into video memory. A sprite is wiped by copying the background back
// from Screen2. Nothing is clipped.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct SpriteEntry {
    const char* File;
    uint16_t BankX, BankY; // top-left byte of the file in the bank
    uint16_t W, H;         // last column and last row: also the drawn width and height
};

inline constexpr int kSpriteCount = 39;
extern const SpriteEntry SpriteTable[kSpriteCount + 1]; // sprites 1..39, entry 0 unused

// Sprite numbers (the file's place in the table) of the poses the cartoon draws.
inline constexpr uint8_t kStandingPose = 3;
inline constexpr uint8_t kSlidingPose = 9;
inline constexpr uint8_t kBackingOffPose = 18;
inline constexpr uint8_t kFidgetPose1 = 22;
inline constexpr uint8_t kFidgetPose2 = 23;
inline constexpr uint8_t kRunningFrame1 = 24;
inline constexpr uint8_t kRunningFrame2 = 25;
inline constexpr uint8_t kFallingFrame2 = 28;
inline constexpr uint8_t kFallingFrame1 = 29;
inline constexpr uint8_t kStoppedPose = 30; // drawn one column right of the lemming's x

enum class WalkSet : uint8_t { A, B };

inline constexpr int kLemmings = 7;
extern int16_t LemmingX[kLemmings]; // lemmings 1 to 7 at indices 0 to 6
extern uint16_t LemmingRow;         // top row of all seven sprites

// Which of lemmings 1 to 7 (indices 0 to 6) take part in a walk.
using Walkers = std::array<bool, kLemmings>;

void LoadSpriteFile(std::string_view name, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                    uint16_t page);
void DrawSprite(uint8_t sprite, int16_t x, uint16_t y);
void DrawAllLemmings(uint8_t sprite); // the fidget poses only at lemmings 1 to 5

// 13 rows from `row` down; nothing at all when the row is above 243.
void RestoreBehindWalker(int16_t x, uint16_t row); // 8 columns from x
void RestoreWide(int16_t x, uint16_t row);         // 15 columns from x - 3
void RestoreUnderLemmings();                       // 15 columns from each LemmingX
// width columns from x, rows y to y + extraRows.
void RestoreRect(int16_t x, uint16_t y, uint16_t width, uint16_t extraRows);

// cycles of eight frames, one pixel a frame; a count of 0 does 65536.
void WalkLemmings(const Walkers& walkers, bool forward, uint16_t cycles, bool standAtEnd,
                  WalkSet set);
