// Real-mode memory of the virtual PC: 64 KiB segments that cannot be overrun.
//
// Every segment the program addresses is a whole 64 KiB block and every offset into it is a
// 16-bit value, so offsets wrap modulo 65536 exactly as they do in real mode; a blitter that
// runs past the end of a page wraps inside the page instead of corrupting its neighbour.
//
// - A000h is video memory. In mode 13h it is a linear 64 KiB; in the planar modes 0Dh/0Eh
//   a CPU access goes through the sequencer's Map Mask (writes) and the graphics controller's
//   Read Map Select (reads), as write mode 0 / read mode 0 do.
// - B800h holds the text pages (32 KiB, eight pages of 4000 bytes).
// - 0040h is the BIOS data area; F000h holds the system ROM with the 8x8 font at FA6Eh.
// - Blocks handed out by the conventional-memory arena (DOS services 48h/49h and the
//   program's heap) each get a 64 KiB backing block of their own.
// - Any other segment reads as FFh and swallows writes, like an address with no memory.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint16_t kVideoSegment = 0xA000;
inline constexpr uint16_t kTextSegment = 0xB800;
inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kRomSegment = 0xF000;
inline constexpr uint16_t kRomFontOffset = 0xFA6E;
inline constexpr uint16_t kKeyboardFlagsOffset = 0x0017;

// A resolved segment. `linear` points at 65536 bytes, or is null for video memory in a planar
// mode, which must go through ReadByte/WriteByte. `video` says whether accesses cost bus time.
// Writes through `linear` must be skipped when `readOnly` is set.
struct Segment {
    uint8_t* linear = nullptr;
    bool video = false;
    bool readOnly = false; // the ROM, or no memory at all: writes are lost
};

Segment Resolve(uint16_t segment);

// One byte access with real-mode wrapping, charged at the video bus cost where it applies.
uint8_t ReadByte(uint16_t segment, uint16_t offset);
void WriteByte(uint16_t segment, uint16_t offset, uint8_t value);

// count bytes from src to dst in ascending order, each offset wrapping within its segment.
void CopyBytes(uint16_t dstSeg, uint16_t dstOff, uint16_t srcSeg, uint16_t srcOff, uint32_t count);
void FillBytes(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count);

// CPU access to A000h in the planar modes, write mode 0 / read mode 0: a write goes to every
// plane enabled in the Map Mask, a read comes from the plane the Read Map Select names. Not
// charged: callers that go through Segment charge with ChargeVideo.
uint8_t PlanarRead(uint16_t offset);
void PlanarWrite(uint16_t offset, uint8_t value);

// Charges the video bus for accesses that code made through Segment::linear directly.
void ChargeVideo(uint32_t reads, uint32_t writes);

// The conventional-memory arena. Sizes in paragraphs (16 bytes).
// Allocate returns the block's segment, or 0 when no free block is large enough.
uint16_t ArenaAllocate(uint32_t paragraphs);
// Returns false when segment is not the start of an allocated block.
bool ArenaFree(uint16_t segment);
uint32_t ArenaLargestFree();
uint32_t ArenaFreeTotal();

// Upper-memory link state (DOS service 58h, subfunction 03h).
void SetUpperMemoryLinked(bool linked);
bool UpperMemoryLinked();

} // namespace pc
