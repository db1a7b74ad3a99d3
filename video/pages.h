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

struct PageRecord {
    uint16_t Block;    // heap block (its segment), kept for the release
    uint16_t Segment;  // 0 when the page does not exist
    uint8_t Allocated; // 1 = allocated
};

extern PageRecord Screen1, Screen2, Screen3;

void MarkPagesUnallocated(); // the defaults: three segments and flags 0
void AllocScreen1();
void AllocScreen2();
void AllocScreen3();
void FreeScreen1();
void FreeScreen2();
void FreeScreen3();
void ClearScreens();
void CopyToScreen(uint16_t segment);

void BlitTransparent(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                     uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                     uint8_t transparent);
void BlitWords(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
               uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg);
void BlitShadeAdd(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount);
void BlitAddColour(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                   uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                   uint8_t transparent, uint8_t amount);
void BlitShadeSub(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount);

// A far address, segment:offset.
struct FarPtr {
    uint16_t Segment;
    uint16_t Offset;
};

void MoveBytes(FarPtr src, FarPtr dst, uint16_t count);
void CopyWordsAfterRetrace(uint16_t srcSeg, uint16_t dstSeg, uint16_t offset, uint16_t count);
void CopyMaskedWords(uint16_t srcSeg, uint16_t maskSeg, uint16_t dstSeg, uint16_t count,
                     uint16_t offset);
void ShiftRuns(uint16_t seg, uint16_t base, uint16_t step, uint16_t count, uint16_t limit);
void SwapWords(uint16_t& a, uint16_t& b);

uint16_t DosAlloc(FarPtr& p, uint16_t size); // 0 or the DOS error code; p nil on failure
uint32_t DosMaxAvail();
void UnlinkUpperMemory();
