// Segments, their backing blocks, and the conventional-memory arena.
#include "platform/memory.h"

#include <algorithm>
#include <cstring>

#include "platform/machine_state.h"

namespace pc {

// Turns segment and offset accesses into reads and writes of backing arrays, and manages the
// blocks of conventional memory. The byte, copy and fill calls go through Resolve, which picks an
// array or, for planar video, a null pointer that sends them to PlanarRead and PlanarWrite; video
// accesses also cost clock time. The arena keeps its blocks sorted by segment with blockAt as the
// reverse index, and allocating or freeing must update both, since Resolve finds blocks through
// blockAt. ResetMemory has to run first: it sizes the store that blocks are filled from and saved
// back to.
Segment Resolve(uint16_t segment) {
    Machine& m = M();
    switch (segment) {
    case kVideoSegment:
        if (m.vga.mode == VideoMode::Linear320)
            return {m.vga.linear.data(), true, false};
        if (m.vga.mode == VideoMode::Text80)
            return {m.nowhere.data(), false, true};
        return {nullptr, true, false};
    case kTextSegment: return {m.vga.text.data(), true, false};
    case kBiosDataSegment: return {m.biosData.data(), false, false};
    case kRomSegment: return {m.rom.data(), false, true};
    default: break;
    }
    // Only a block's starting segment is mapped. With a block at 1000h, segment 1001h falls
    // through and reads as FFh.
    if (const int32_t index = m.blockAt[segment]; index > 0)
        return {m.blocks[static_cast<size_t>(index - 1)].memory.get(), false, false};
    return {m.nowhere.data(), false, true};
}

void ChargeVideo(uint32_t reads, uint32_t writes) {
    const MachineProfile& p = Profile();
    NoteOtherActivity();
    // Widened before multiplying, so that a large count times its cost cannot overflow 32 bits.
    Advance(static_cast<uint64_t>(reads) * p.videoReadNs +
            static_cast<uint64_t>(writes) * p.videoWriteNs);
}

uint8_t ReadByte(uint16_t segment, uint16_t offset) {
    const Segment s = Resolve(segment);
    if (s.video)
        ChargeVideo(1, 0);
    if (!s.linear)
        return PlanarRead(offset);
    return s.linear[offset];
}

void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    const Segment s = Resolve(segment);
    if (s.video)
        ChargeVideo(0, 1);
    if (!s.linear)
        PlanarWrite(offset, value);
    else if (!s.readOnly)
        s.linear[offset] = value;
}

void CopyBytes(uint16_t dstSeg, uint16_t dstOff, uint16_t srcSeg, uint16_t srcOff, uint32_t count) {
    const Segment src = Resolve(srcSeg);
    const Segment dst = Resolve(dstSeg);
    if (src.linear && dst.linear) {
        // The bytes are lost, but a video source is still charged for its reads below.
        if (dst.readOnly) {
        } else if (srcOff + count <= 65536u && dstOff + count <= 65536u &&
                   (src.linear != dst.linear || dstOff <= srcOff || dstOff >= srcOff + count)) {
            // No wrap and no overlap that an ascending copy would see differently.
            std::memmove(dst.linear + dstOff, src.linear + srcOff, count);
        } else {
            // One byte at a time, so that offsets wrap and an overlapping copy sees its own
            // output: four bytes from offset 0 to offset 1 spread byte 0 over offsets 1 to 4.
            for (uint32_t i = 0; i < count; ++i)
                dst.linear[static_cast<uint16_t>(dstOff + i)] =
                    src.linear[static_cast<uint16_t>(srcOff + i)];
        }
    } else {
        // At least one side is planar here, and each byte is written before the next is read,
        // which keeps the ascending order when both are.
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t so = static_cast<uint16_t>(srcOff + i);
            const uint16_t d = static_cast<uint16_t>(dstOff + i);
            const uint8_t b = src.linear ? src.linear[so] : PlanarRead(so);
            if (!dst.linear)
                PlanarWrite(d, b);
            else if (!dst.readOnly)
                dst.linear[d] = b;
        }
    }
    // Called even when neither side is video: the cost is then zero, but a polling streak still
    // ends.
    ChargeVideo(src.video ? count : 0, dst.video ? count : 0);
}

void FillBytes(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count) {
    const Segment s = Resolve(segment);
    if (!s.linear) {
        for (uint32_t i = 0; i < count; ++i)
            PlanarWrite(static_cast<uint16_t>(offset + i), value);
    } else if (!s.readOnly) {
        if (static_cast<uint32_t>(offset) + count <= 65536 && count <= 64) {
            // Short runs, as the scroller puts its letters in, eight bytes at a store.
            uint8_t* p = s.linear + offset;
            // The multiplication repeats the byte in all eight positions, 41h giving
            // 4141414141414141h, so the host's byte order does not matter.
            const uint64_t eight = value * 0x0101010101010101ull;
            uint32_t i = 0;
            for (; i + 8 <= count; i += 8)
                std::memcpy(p + i, &eight, 8);
            // The remainder after the whole stores: a run of 20 takes two stores and four single
            // bytes.
            for (; i < count; ++i)
                p[i] = value;
        } else if (static_cast<uint32_t>(offset) + count <= 65536) {
            std::fill_n(s.linear + offset, count, value);
        } else {
            for (uint32_t i = 0; i < count; ++i)
                s.linear[static_cast<uint16_t>(offset + i)] = value;
        }
    }
    if (s.video)
        ChargeVideo(0, count);
}

namespace {

// The part of a block's 64 KiB window that is the block's own memory, as an offset into the
// conventional-memory contents and a length. (A page's window runs 1536 bytes past its
// 64000; those bytes are the block's private slack, not its neighbour's memory.)
struct Extent {
    size_t at;
    size_t bytes;
};

// The segment must lie inside the arena, or the offset is meaningless. A block of 4000 paragraphs
// at arenaFirst gives offset 0 and 64000 bytes; one above 4096 paragraphs keeps only its first 64
// KiB.
Extent OwnBytes(const Machine& m, uint16_t segment, uint32_t paragraphs) {
    const size_t at = static_cast<size_t>(segment - m.arenaFirst) * 16;
    const size_t bytes = std::min<size_t>(std::min<size_t>(paragraphs * size_t{16}, 65536),
                                          m.conventional.size() - at);
    return {at, bytes};
}

} // namespace

// The arena keeps its blocks in address order; allocation is first fit, as DOS does by
// default. A new block starts with what memory there held last: freeing the pages and
// allocating them again in the same order gives them back with their pictures.
uint16_t ArenaAllocate(uint32_t paragraphs) {
    Machine& m = M();
    // An empty block would let the next one start at the same segment and take over its blockAt
    // entry.
    if (paragraphs == 0)
        paragraphs = 1;
    uint32_t cursor = m.arenaFirst;
    const uint32_t end = m.arenaFirst + m.arenaParagraphs;
    size_t insertAt = 0;
    // Index size() stands for the gap after the last block; running past it means that nothing
    // fits. With 100h paragraphs used at 1000h and a block at 1200h, a request for 100h stops at
    // index 1 with cursor 1100h.
    for (; insertAt <= m.blocks.size(); ++insertAt) {
        const uint32_t gapEnd = insertAt < m.blocks.size() ? m.blocks[insertAt].segment : end;
        if (gapEnd >= cursor && gapEnd - cursor >= paragraphs)
            break;
        if (insertAt < m.blocks.size())
            cursor = m.blocks[insertAt].segment + m.blocks[insertAt].paragraphs;
    }
    if (insertAt > m.blocks.size() || cursor > 0xFFFF)
        return 0;
    ArenaBlock block;
    block.segment = static_cast<uint16_t>(cursor);
    block.paragraphs = paragraphs;
    // Always a full window, zeroed, so that no 16-bit offset can leave it whatever the block's
    // size.
    block.memory = std::make_unique<uint8_t[]>(65536);
    const Extent own = OwnBytes(m, block.segment, paragraphs);
    std::memcpy(block.memory.get(), m.conventional.data() + own.at, own.bytes);
    // Moving the blocks along leaves their memory where it is, so pointers already resolved stay
    // valid.
    m.blocks.insert(m.blocks.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(block));
    // Later blocks have shifted by one, so their entries are rewritten along with the new one.
    for (size_t i = insertAt; i < m.blocks.size(); ++i)
        m.blockAt[m.blocks[i].segment] = static_cast<int32_t>(i + 1);
    return static_cast<uint16_t>(cursor);
}

bool ArenaFree(uint16_t segment) {
    Machine& m = M();
    const int32_t index = m.blockAt[segment];
    // Zero marks a segment where no block starts, so a second free of the same block is refused.
    if (index <= 0)
        return false;
    m.blockAt[segment] = 0;
    const ArenaBlock& block = m.blocks[static_cast<size_t>(index - 1)];
    const Extent own = OwnBytes(m, block.segment, block.paragraphs);
    // Must come before the erase, which destroys the memory and invalidates the reference to the
    // block.
    std::memcpy(m.conventional.data() + own.at, block.memory.get(), own.bytes);
    m.blocks.erase(m.blocks.begin() + (index - 1));
    for (size_t i = static_cast<size_t>(index - 1); i < m.blocks.size(); ++i)
        m.blockAt[m.blocks[i].segment] = static_cast<int32_t>(i + 1);
    return true;
}

uint32_t ArenaLargestFree() {
    const Machine& m = M();
    uint32_t cursor = m.arenaFirst, largest = 0;
    for (const ArenaBlock& b : m.blocks) {
        // Address order keeps this unsigned difference from going below zero.
        largest = std::max(largest, b.segment - cursor);
        cursor = b.segment + b.paragraphs;
    }
    // The gap after the last block counts too: in 9000h paragraphs from 1000h, a block of 1000h at
    // 3000h leaves gaps of 2000h and 6000h, and the result is 6000h.
    return std::max(largest, m.arenaFirst + m.arenaParagraphs - cursor);
}

// The sum over all gaps, so a single allocation of this size can fail when the free space is
// split.
uint32_t ArenaFreeTotal() {
    const Machine& m = M();
    uint32_t used = 0;
    for (const ArenaBlock& b : m.blocks)
        used += b.paragraphs;
    return m.arenaParagraphs - used;
}

// Only records the state; the arena does not consult it.
void SetUpperMemoryLinked(bool linked) { M().umbLinked = linked; }
bool UpperMemoryLinked() { return M().umbLinked; }

void ResetMemory(uint32_t arenaParagraphs) {
    Machine& m = M();
    m.blocks.clear();
    m.blockAt.fill(0);
    m.arenaFirst = 0x1000;
    // Capped at 9000h paragraphs, so the arena ends at or below video memory at A000h.
    m.arenaParagraphs = std::min<uint32_t>(arenaParagraphs, 0xA000 - m.arenaFirst);
    m.conventional.assign(static_cast<size_t>(m.arenaParagraphs) * 16, 0);
    // Resolve hands this array out for unmapped segments, marked read-only, so the fill must hold
    // for every later read.
    m.nowhere.fill(0xFF);
    m.biosData.fill(0);
    m.umbLinked = true;
}

} // namespace pc
