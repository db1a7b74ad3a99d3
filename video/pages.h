// The three off-screen pages, the rectangle blitters, block copies and DOS memory services.
//
// A page is 64000 bytes, 320 x 200 one-byte pixels, addressed by a segment with the page at
// offset 0; video memory at A000h serves as a fourth page. Blitter arguments, in order:
// source x, source y, destination x, destination y, width, height, source pitch, source
// segment, destination segment, then transparent colour and amount where used. The
// destination pitch is always 320, rows are drawn bottom-up, and nothing is clipped: offsets
// wrap within their 64 KiB segment.
#pragma once

#include <cstdint>

// One off-screen page: its heap block and whether it is allocated.
struct PageRecord {
    uint16_t Block;    // heap block (its segment), kept for the release
    uint16_t Segment;  // 0 when the page does not exist
    uint8_t Allocated; // 1 = allocated
};

extern PageRecord Screen1, Screen2, Screen3; // the three pages

// The defaults (LoadDefaults): the three records zero, no page allocated.
void MarkPagesUnallocated();
// Allocates the page from the heap (64000 bytes; a failure is run-time error 203 naming the
// routine) and marks it allocated; its segment holds whatever the memory held before.
void AllocScreen1();
void AllocScreen2();
void AllocScreen3();
// Gives the page's block back to the heap; its segment and flag become 0.
void FreeScreen1();
void FreeScreen2();
void FreeScreen3();
// Each allocated page becomes 64000 zero bytes.
void ClearScreens();
// The 64000 bytes at segment:0 to video memory at A000h:0; no wait.
void CopyToScreen(uint16_t segment);

// The rectangle's bytes, except those equal to `transparent`, copied as they are.
void BlitTransparent(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                     uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                     uint8_t transparent);
// The rectangle copied whole, `width` 16-bit words (2 * width bytes) a row, no transparency.
void BlitWords(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
               uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg);
// Where the source byte is not `transparent`, the destination byte goes up by `amount`,
// modulo 256 (250 + 10 gives 4), unless it is exactly 255, which stays.
void BlitShadeAdd(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount);
// As BlitShadeAdd with no value spared: every destination byte under a non-transparent source
// byte goes up by `amount`, modulo 256.
void BlitAddColour(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                   uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                   uint8_t transparent, uint8_t amount);
// Where the source byte is not `transparent`, the destination byte goes down by `amount`,
// modulo 256 (5 - 10 gives 251), unless it is exactly 0, which stays.
void BlitShadeSub(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount);

// A far address, segment:offset.
struct FarPtr {
    uint16_t Segment;
    uint16_t Offset;
};

// `count` bytes from src to dst in ascending order (an overlap copies forward), each offset
// wrapping within its segment; nothing for 0.
void MoveBytes(FarPtr src, FarPtr dst, uint16_t count);
// WaitRetrace, then `count` words from srcSeg:offset to dstSeg:offset.
void CopyWordsAfterRetrace(uint16_t srcSeg, uint16_t dstSeg, uint16_t offset, uint16_t count);
// `count` words from `offset` on: where the even byte of the mask word at the same offset is
// exactly 1 the destination word takes the source word, elsewhere it becomes 0.
void CopyMaskedWords(uint16_t srcSeg, uint16_t maskSeg, uint16_t dstSeg, uint16_t count,
                     uint16_t offset);
// Moves runs of `count` words `step` bytes towards the start of the segment: the first run from
// base + 2 step to base + step, each following run from `step` bytes after the end of the one
// before, until a run ends at or past offset `limit`. (The scroller moves its mask 16 pixels
// left this way, one row a run.)
void ShiftRuns(uint16_t seg, uint16_t base, uint16_t step, uint16_t count, uint16_t limit);
// Exchanges a and b.
void SwapWords(uint16_t& a, uint16_t& b);

// A DOS memory block of size / 16 + 1 paragraphs (service 48h) at p, offset 0. Returns 0, or
// the DOS error code with p set to 0:0.
uint16_t DosAlloc(FarPtr& p, uint16_t size);
// The largest DOS block that could be allocated now, in bytes (asked by a request for FFFFh
// paragraphs, which fails and names it).
uint32_t DosMaxAvail();
// Unlinks the upper memory blocks from the DOS chain (service 5803h), as the program leaves.
void UnlinkUpperMemory();
