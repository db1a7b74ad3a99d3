// Segments, wrapping offsets, planar video memory and the conventional-memory arena.
#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::MachineTest;

class MemoryTest : public MachineTest {};

TEST_F(MemoryTest, OffsetsWrapInsideTheSegment) {
    const uint16_t seg = pc::ArenaAllocate(4000);
    ASSERT_NE(seg, 0);
    pc::FillBytes(seg, 0, 0, 65535);
    pc::FillBytes(seg, 0xFFFE, 7, 4); // FFFEh, FFFFh, 0000h, 0001h
    EXPECT_EQ(pc::ReadByte(seg, 0xFFFF), 7);
    EXPECT_EQ(pc::ReadByte(seg, 0x0001), 7);
    EXPECT_EQ(pc::ReadByte(seg, 0x0002), 0);
    // A second block is untouched by the first one's wrapped writes.
    const uint16_t other = pc::ArenaAllocate(4000);
    pc::FillBytes(other, 0, 1, 16);
    pc::CopyBytes(seg, 0xFFF8, other, 0, 16);
    EXPECT_EQ(pc::ReadByte(seg, 0x0007), 1);
    EXPECT_EQ(pc::ReadByte(other, 16), 0);
}

TEST_F(MemoryTest, SegmentsWithoutMemoryReadFFAndSwallowWrites) {
    pc::WriteByte(0x5555, 10, 1);
    EXPECT_EQ(pc::ReadByte(0x5555, 10), 0xFF);
    pc::WriteByte(pc::kRomSegment, pc::kRomFontOffset, 0x12);
    EXPECT_NE(pc::ReadByte(pc::kRomSegment, pc::kRomFontOffset), 0x12);
}

TEST_F(MemoryTest, PlanarWritesFollowMapMaskAndReadsReadMapSelect) {
    pc::BiosSetMode(0x0D);
    pc::Out(0x3C4, 2);
    pc::Out(0x3C5, 0x05); // planes 0 and 2
    pc::WriteByte(pc::kVideoSegment, 100, 0xAB);
    const uint8_t expect[4] = {0xAB, 0x00, 0xAB, 0x00};
    for (int p = 0; p < 4; ++p) {
        pc::Out(0x3CE, 4);
        pc::Out(0x3CF, static_cast<uint8_t>(p));
        EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 100), expect[p]) << "plane " << p;
    }
    // A byte copy through the processor reads plane 0 and writes every enabled plane.
    pc::Out(0x3CE, 4);
    pc::Out(0x3CF, 0);
    pc::Out(0x3C4, 2);
    pc::Out(0x3C5, 0x0F);
    pc::CopyBytes(pc::kVideoSegment, 200, pc::kVideoSegment, 100, 1);
    pc::Out(0x3CE, 4);
    pc::Out(0x3CF, 3);
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 200), 0xAB);
}

TEST_F(MemoryTest, ArenaIsFirstFitAndReportsTheLargestFreeBlock) {
    const uint32_t total = pc::ArenaLargestFree();
    const uint16_t a = pc::ArenaAllocate(4000);
    const uint16_t b = pc::ArenaAllocate(4000);
    const uint16_t c = pc::ArenaAllocate(100);
    EXPECT_EQ(b, a + 4000);
    EXPECT_EQ(c, b + 4000);
    EXPECT_TRUE(pc::ArenaFree(b));
    EXPECT_FALSE(pc::ArenaFree(b));
    EXPECT_EQ(pc::ArenaAllocate(3000), b); // the hole is reused
    EXPECT_EQ(pc::ArenaLargestFree(), total - 8100);
    EXPECT_EQ(pc::ArenaAllocate(total), 0);
}

TEST_F(MemoryTest, FreedMemoryKeepsWhatWasWrittenUntilItIsAllocatedAgain) {
    // Two blocks written, freed, then memory taken again at a different split: each byte of
    // conventional memory comes back with its last value, as a real heap hands it out.
    const uint16_t a = pc::ArenaAllocate(4000);
    const uint16_t b = pc::ArenaAllocate(4000);
    pc::WriteByte(a, 0, 0x11);
    pc::WriteByte(a, 63999, 0x22);
    pc::WriteByte(b, 5, 0x33);
    pc::WriteByte(a, 64500, 0x44); // the window's slack past the block: not the block's memory
    ASSERT_TRUE(pc::ArenaFree(a));
    ASSERT_TRUE(pc::ArenaFree(b));
    EXPECT_EQ(pc::ArenaAllocate(4000), a);
    EXPECT_EQ(pc::ReadByte(a, 0), 0x11);
    EXPECT_EQ(pc::ReadByte(a, 63999), 0x22);
    EXPECT_EQ(pc::ReadByte(a, 64500), 0x00);
    const uint16_t c = pc::ArenaAllocate(10);
    EXPECT_EQ(c, b);
    EXPECT_EQ(pc::ReadByte(c, 5), 0x33);
    EXPECT_EQ(pc::ReadByte(c, 160), 0x00); // beyond c's 10 paragraphs lies free memory
}

TEST_F(MemoryTest, ModeSetClearsTheModesMemory) {
    pc::BiosSetMode(0x13);
    pc::FillBytes(pc::kVideoSegment, 0, 9, 64000);
    pc::BiosSetMode(0x13);
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 31999), 0);
    pc::BiosSetMode(0x03);
    EXPECT_EQ(pc::ReadByte(pc::kTextSegment, 0), 0x20);
    EXPECT_EQ(pc::ReadByte(pc::kTextSegment, 1), 0x07);
}

} // namespace
