// BIOS teletype and string writes, keyboard, DOS files and memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/font.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::MachineTest;

class BiosDosTest : public MachineTest {};

uint8_t CharAt(int column, int row) {
    return pc::ReadByte(pc::kTextSegment, static_cast<uint16_t>((row * 80 + column) * 2));
}

TEST_F(BiosDosTest, TeletypeScrollsWhenALineFeedLeavesTheLastRow) {
    pc::BiosSetCursor(0, 24);
    for (const char c : std::string("abc\r\nxyz"))
        pc::BiosTeletype(static_cast<uint8_t>(c));
    EXPECT_EQ(CharAt(0, 23), 'a');
    EXPECT_EQ(CharAt(0, 24), 'x');
    EXPECT_EQ(pc::BiosCursorRow(), 24);
    EXPECT_EQ(pc::BiosCursorColumn(), 3);
}

TEST_F(BiosDosTest, StringWriteWrapsAndLeavesTheCursorOnRow25AfterTheLastCell) {
    pc::BiosWriteString("12345", 5, 77, 24, 0x1E);
    // The fourth character would land below row 24: the screen scrolls up first.
    EXPECT_EQ(CharAt(79, 23), '3');
    EXPECT_EQ(CharAt(0, 24), '4');
    EXPECT_EQ(CharAt(1, 24), '5');
    EXPECT_EQ(pc::ReadByte(pc::kTextSegment, (24 * 80) * 2 + 1), 0x1E);
    EXPECT_EQ(pc::BiosCursorRow(), 24);
    pc::BiosWriteString("ab", 2, 78, 24, 7);
    EXPECT_EQ(pc::BiosCursorRow(), 25); // nothing left to write: no scroll yet
}

TEST_F(BiosDosTest, GraphicsTeletypeDrawsFortyColumnsAndScrollsAtOnceAtTheLastCell) {
    pc::BiosSetMode(0x13);
    // The 8 x 8 cell (column, row) of the 40 x 25 screen holds glyph c in colour 15 on 0.
    auto cellHolds = [](int column, int row, uint8_t c) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint8_t pixel = pc::ReadByte(
                    pc::kVideoSegment, static_cast<uint16_t>((row * 8 + y) * 320 + column * 8 + x));
                if (pixel != ((pc::kFont8x8[c][y] & (0x80 >> x)) ? 15 : 0))
                    return false;
            }
        return true;
    };
    pc::BiosSetCursor(38, 24);
    pc::BiosTeletype('A');
    EXPECT_EQ(pc::BiosCursorColumn(), 39);
    // The last cell: drawn, then the wrap scrolls the screen up one row of cells at once.
    pc::BiosTeletype('B');
    EXPECT_TRUE(cellHolds(38, 23, 'A'));
    EXPECT_TRUE(cellHolds(39, 23, 'B'));
    EXPECT_TRUE(cellHolds(39, 24, ' '));
    EXPECT_EQ(pc::BiosCursorRow(), 24);
    EXPECT_EQ(pc::BiosCursorColumn(), 0);
    // BS stops at column 0, CR returns there, BEL does nothing, LF on the last row scrolls.
    for (const char c : std::string("\bxy\b\rz\a\n"))
        pc::BiosTeletype(static_cast<uint8_t>(c));
    EXPECT_TRUE(cellHolds(0, 23, 'z'));
    EXPECT_TRUE(cellHolds(1, 23, 'y'));
    EXPECT_TRUE(cellHolds(39, 22, 'B'));
    EXPECT_EQ(pc::BiosCursorRow(), 24);
    EXPECT_EQ(pc::BiosCursorColumn(), 1);
}

TEST_F(BiosDosTest, KeystrokesQueueAndPort60ShowsMakeAndBreak) {
    pc::InjectKeyDown(0x25, 'k');
    pc::InjectKeyDown(0x4B, 0);
    uint16_t key = 0;
    ASSERT_TRUE(pc::BiosCheckKey(&key));
    EXPECT_EQ(key, 0x2500 | 'k');
    EXPECT_EQ(pc::BiosReadKey(), 0x2500 | 'k');
    EXPECT_EQ(pc::BiosReadKey(), 0x4B00);
    EXPECT_FALSE(pc::BiosCheckKey(&key));
    EXPECT_LT(pc::In(0x60), 0x80);
    pc::InjectKeyUp(0x4B);
    EXPECT_EQ(pc::In(0x60), 0xCB);
}

TEST_F(BiosDosTest, TheLargestMotionAHostCanGiveStopsAtTheEdgesAndTheCountersLimits) {
    // A script's "move 2147483647 2147483647", twice: the pointer stops at the screen's edge
    // and the 16-bit counters hold the largest motion they can, wrapping as they add up.
    for (int i = 0; i < 2; ++i)
        pc::InjectMouseMotion(INT_MAX, INT_MAX);
    pc::MouseStatus status = pc::MouseGetStatus();
    EXPECT_EQ(status.x, 639);
    EXPECT_EQ(status.y, 199);
    int16_t h = 0, v = 0;
    pc::MouseReadMotion(&h, &v);
    EXPECT_EQ(h, static_cast<int16_t>(2 * 32767));
    EXPECT_EQ(v, static_cast<int16_t>(2 * 32767));
    pc::InjectMouseMotion(INT_MIN, INT_MIN);
    status = pc::MouseGetStatus();
    EXPECT_EQ(status.x, 0);
    EXPECT_EQ(status.y, 0);
    pc::MouseReadMotion(&h, &v);
    EXPECT_EQ(h, -32767);
    EXPECT_EQ(v, -32767);
}

TEST_F(BiosDosTest, FileNamesMatchWithoutCaseAndOnlyInTheCurrentFolder) {
    WriteFile("FUNPART.TIT", {1, 2, 3});
    std::filesystem::create_directories(dataDir / "sub");
    WriteFile("sub/INNER.DAT", {4});
    struct Case {
        const char* name;
        uint16_t error;
    } cases[] = {
        {"FunPart.TIT", 0},
        {"funpart.tit", 0},
        {"FUNPART.TI", pc::kErrFileNotFound},
        {"sub/INNER.DAT", pc::kErrFileNotFound},
        {"..", pc::kErrFileNotFound},
        {"../etc", pc::kErrFileNotFound},
        {"C:FUNPART.TIT", pc::kErrFileNotFound},
        {"sub", pc::kErrFileNotFound},
        {"", pc::kErrFileNotFound},
    };
    for (const Case& c : cases) {
        const pc::DosResult r = pc::DosOpen(c.name, pc::OpenMode::Read);
        EXPECT_EQ(r.error, c.error) << c.name;
        if (r.error == 0)
            pc::DosClose(static_cast<uint16_t>(r.value));
    }
}

TEST_F(BiosDosTest, ReadWriteOpenOfAReadOnlyFileIsDenied) {
    WriteFile("TAC.CFG", {7, 0, 0x20, 2, 0xFF, 0});
    std::filesystem::permissions(dataDir / "TAC.CFG", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
    EXPECT_EQ(pc::DosOpen("TAC.CFG", pc::OpenMode::ReadWrite).error, pc::kErrAccessDenied);
    const pc::DosResult r = pc::DosOpen("tac.cfg", pc::OpenMode::Read);
    EXPECT_EQ(r.error, 0);
    pc::DosClose(static_cast<uint16_t>(r.value));
}

TEST_F(BiosDosTest, ReadIntoASegmentWrapsAtItsEnd) {
    std::vector<uint8_t> bytes(32, 0x5A);
    WriteFile("W.BIN", bytes);
    const uint16_t seg = pc::ArenaAllocate(4096);
    const pc::DosResult f = pc::DosOpen("W.BIN", pc::OpenMode::Read);
    const pc::DosResult r = pc::DosReadToSegment(static_cast<uint16_t>(f.value), seg, 0xFFF0, 40);
    EXPECT_EQ(r.value, 32u); // a short read is not a DOS error
    EXPECT_EQ(pc::ReadByte(seg, 0xFFFF), 0x5A);
    EXPECT_EQ(pc::ReadByte(seg, 0x000F), 0x5A);
    EXPECT_EQ(pc::ReadByte(seg, 0x0010), 0x00);
}

// Reads of every size, seeks from every origin, reads past the end and, with the file open for
// writing too, writes between the reads, against a model of the file: the program gets what
// it asked for from where it stands (the host reads a buffer ahead of it), writes land there,
// and each read or seek costs a DOS call and the bytes it moved.
TEST_F(BiosDosTest, FileReadsAndSeeksGiveTheFilesBytesFromWhereTheProgramStands) {
    std::vector<uint8_t> bytes(150000);
    uint32_t seed = 7;
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    WriteFile("DATA.BIN", bytes);
    const pc::MachineProfile& p = pc::Profile();
    struct Step {
        char op; // 'r' read count, 's' seek (offset, origin), 'w' write count
        int32_t a;
        uint8_t origin;
    } steps[] = {{'r', 1, 0},      {'r', 1, 0},         {'r', 3, 0},      {'s', -2, 1},
                 {'r', 4095, 0},   {'r', 4096, 0},      {'r', 4097, 0},   {'s', 100, 1},
                 {'r', 70000, 0},  {'s', 10, 0},        {'r', 1, 0},      {'s', -5, 2},
                 {'r', 9, 0},      {'r', 1, 0},         {'s', 149990, 0}, {'r', 4000, 0},
                 {'s', -40000, 1}, {'r', 2, 0},         {'w', 5, 0},      {'r', 3, 0},
                 {'s', 0, 1},      {'r', 65536 + 3, 0}, {'s', 3, 0},      {'r', 1, 0},
                 {'w', 6000, 0},   {'r', 7, 0},         {'s', -6010, 1},  {'r', 7000, 0}};
    for (const pc::OpenMode mode : {pc::OpenMode::Read, pc::OpenMode::ReadWrite}) {
        const pc::DosResult open = pc::DosOpen("DATA.BIN", mode);
        ASSERT_EQ(open.error, 0);
        const uint16_t handle = static_cast<uint16_t>(open.value);
        int64_t at = 0;
        std::vector<uint8_t> got(100000);
        std::vector<uint8_t> file = bytes;
        for (Step step : steps) {
            const uint64_t before = pc::Now();
            if (step.op == 'w' && mode == pc::OpenMode::Read)
                step = {'s', step.a, 1}; // over what the other file writes
            if (step.op == 'w') {
                const std::vector<uint8_t> put(static_cast<size_t>(step.a),
                                               static_cast<uint8_t>(step.a));
                ASSERT_EQ(pc::DosWrite(handle, put.data(), static_cast<uint32_t>(step.a)).value,
                          static_cast<uint32_t>(step.a));
                std::copy(put.begin(), put.end(), file.begin() + at);
                at += step.a;
                continue;
            }
            if (step.op == 's') {
                at = (step.origin == 0 ? 0 : step.origin == 1 ? at : int64_t(file.size())) + step.a;
                const pc::DosResult r = pc::DosSeek(handle, step.a, step.origin);
                EXPECT_EQ(r.value, static_cast<uint64_t>(at));
                EXPECT_EQ(pc::Now() - before, p.dosCallNs);
                continue;
            }
            const size_t want = std::min<size_t>(step.a, file.size() - static_cast<size_t>(at));
            const pc::DosResult r = pc::DosRead(handle, got.data(), static_cast<uint32_t>(step.a));
            ASSERT_EQ(r.error, 0);
            ASSERT_EQ(r.value, want) << "a read of " << step.a << " at " << at;
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<ptrdiff_t>(want),
                                   file.begin() + at))
                << "a read of " << step.a << " at " << at;
            EXPECT_EQ(pc::Now() - before, p.dosCallNs + want * p.fileByteNs);
            at += static_cast<int64_t>(want);
        }
        pc::DosClose(handle);
        std::ifstream stored(dataDir / "DATA.BIN", std::ios::binary);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), std::istreambuf_iterator<char>(stored),
                               [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
        WriteFile("DATA.BIN", bytes);
    }
}

// The bytes of a read arrive when its time is over: a frame handed off during the call, from
// the read-ahead or not, still sees the destination as it was.
TEST_F(BiosDosTest, AFrameHandedOffDuringAReadSeesTheBytesNotYetArrived) {
    WriteFile("B.BIN", {1, 2, 3, 4});
    const uint16_t handle = static_cast<uint16_t>(pc::DosOpen("B.BIN", pc::OpenMode::Read).value);
    const pc::MachineProfile& p = pc::Profile();
    uint8_t b[2] = {0xEE, 0xEE};
    int seen = -1;
    host.onFrame = [&](uint64_t) { seen = b[0]; };
    for (const bool ahead : {false, true}) { // the first read fills the read-ahead
        pc::JumpToNextFrame();
        b[0] = 0xEE;
        seen = -1;
        pc::Advance(pc::UntilHandOff() - p.dosCallNs - p.fileByteNs / 2); // inside the byte
        ASSERT_EQ(pc::DosRead(handle, b, 1).value, 1u);
        EXPECT_EQ(seen, 0xEE) << ahead;
        EXPECT_EQ(b[0], ahead ? 2 : 1) << ahead;
    }
    pc::DosClose(handle);
}

// A read of no bytes (an empty file read whole into an empty buffer) costs the call, moves
// nothing, and leaves the next read where it was.
TEST_F(BiosDosTest, AReadOfNoBytesIntoNoBufferIsACallAndNothingElse) {
    WriteFile("Z.BIN", {7, 8});
    const uint16_t handle = static_cast<uint16_t>(pc::DosOpen("Z.BIN", pc::OpenMode::Read).value);
    uint8_t b = 0;
    for (const bool ahead : {false, true}) { // before and after the read-ahead holds bytes
        const uint64_t before = pc::Now();
        const pc::DosResult r = pc::DosRead(handle, nullptr, 0);
        EXPECT_EQ(r.value, 0u);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(pc::Now() - before, pc::Profile().dosCallNs);
        ASSERT_EQ(pc::DosRead(handle, &b, 1).value, 1u);
        EXPECT_EQ(b, ahead ? 8 : 7);
    }
    pc::DosClose(handle);
}

TEST_F(BiosDosTest, FailedAllocationReportsTheLargestBlock) {
    const uint32_t largest = pc::ArenaLargestFree();
    const pc::DosResult r = pc::DosAllocate(0xFFFF);
    EXPECT_EQ(r.error, pc::kErrInsufficientMemory);
    EXPECT_EQ(r.value, largest);
}

TEST_F(BiosDosTest, CookedLineInputEditsWithBackspace) {
    host.onFrame = [](uint64_t frame) {
        if (frame == 0) {
            for (const auto& [scan, ascii] :
                 {std::pair<uint8_t, uint8_t>{0x2D, 'x'}, {0x0E, 8}, {0x12, 'e'}, {0x1C, 13}})
                pc::InjectKeyDown(scan, ascii);
        }
    };
    EXPECT_EQ(pc::DosReadLine(), "e");
}

} // namespace
