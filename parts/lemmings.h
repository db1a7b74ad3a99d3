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

// One sprite file and where it lies in the bank.
struct SpriteEntry {
    const char* File;
    uint16_t BankX, BankY; // top-left byte of the file in the bank
    uint16_t W, H;         // last column and last row: also the drawn width and height
};

inline constexpr int kSpriteCount = 39;                 // the sprite files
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

// The two walk cycles of eight frames: A sprites 1..7 (7 twice), B sprites 10..17.
enum class WalkSet : uint8_t { A, B };

inline constexpr int kLemmings = 7; // the cast
extern int16_t LemmingX[kLemmings]; // lemmings 1 to 7 at indices 0 to 6
extern uint16_t LemmingRow;         // top row of all seven sprites

// Which of lemmings 1 to 7 (indices 0 to 6) take part in a walk.
using Walkers = std::array<bool, kLemmings>;

// Reads the sprite file, byte by byte, into the page with its top-left at (x, y): w + 1
// columns of h + 1 bytes each, column by column, top to bottom. A short file is a run-time
// error.
void LoadSpriteFile(std::string_view name, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                    uint16_t page);
// Draws sprite 1..39 of the bank at (x, y) of the screen, colour 0 transparent.
void DrawSprite(uint8_t sprite, int16_t x, uint16_t y);
// The sprite at each LemmingX on LemmingRow; the fidget poses only at lemmings 1 to 5.
void DrawAllLemmings(uint8_t sprite);

// The background from Screen2 back onto the screen, 13 rows from `row` down; nothing at all
// when the row is below 243.
void RestoreBehindWalker(int16_t x, uint16_t row); // 8 columns from x
void RestoreWide(int16_t x, uint16_t row);         // 15 columns from x - 3
void RestoreUnderLemmings();                       // 15 columns from each LemmingX
// The background back onto the screen, width columns from x, rows y to y + extraRows.
void RestoreRect(int16_t x, uint16_t y, uint16_t width, uint16_t extraRows);

// The walkers walk `cycles` cycles of the walk set's eight frames, one pixel a frame (a
// WaitRetraceUnlessSlow each), right when `forward`, the column left behind restored each
// frame; a count of 0 does 65536. With `standAtEnd` all seven are then drawn standing.
void WalkLemmings(const Walkers& walkers, bool forward, uint16_t cycles, bool standAtEnd,
                  WalkSet set);
