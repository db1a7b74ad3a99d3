// The credits scroll: glyph lookup, planar copies, the page loop over the shipped text, the
// unfinished-page rule, presses during the scroll and the pause, and the music fade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/credits.h"
#include "parts/parts.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "sound/music.h"
#include "tests/support/machine_fixture.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// A font sheet whose every glyph byte names what it is: in cell (c, r), plane p, glyph row g
// the left byte is the cell number 20(r - 1) + c and the right byte 40h + 16p + g.
std::vector<uint8_t> FixtureFont() {
    std::vector<uint8_t> bytes(104 + 200 * 160, 0);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 20; ++c)
            for (int p = 0; p < 4; ++p)
                for (int g = 0; g < 16; ++g) {
                    const size_t at = 104 + (16 * (r - 1) + g) * 160 + 40 * p + 2 * (c - 1);
                    bytes[at] = static_cast<uint8_t>(20 * (r - 1) + c);
                    bytes[at + 1] = static_cast<uint8_t>(0x40 + 16 * p + g);
                }
    return bytes;
}

uint8_t Plane(int p, uint32_t offset) { return pc::Vga().planes[p][offset & 0xFFFF]; }

// The cell drawn with its top-left at pixel (x, y) of the 800-line column: its number, 0 when
// nothing that the fixture font could have written stands there, -1 when the 16 x 16 block
// is not one whole cell over all four planes.
int CellAt(uint16_t x, uint16_t y) {
    const uint32_t top = y * 40u + x / 8;
    const uint8_t id = Plane(0, top);
    if (Plane(0, top + 1) != 0x40)
        return 0;
    for (int p = 0; p < 4; ++p)
        for (int g = 0; g < 16; ++g)
            if (Plane(p, top + 40u * g) != id || Plane(p, top + 40u * g + 1) != 0x40 + 16 * p + g)
                return -1;
    return id;
}

bool IsBlank(const CreditsString& s) {
    for (int k = 0; k < s.Length; ++k)
        if (s.Chars[k] != ' ')
            return false;
    return true;
}

uint16_t StartLine() { return static_cast<uint16_t>(pc::CrtcStartAddress() / 40); }

class CreditsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        WriteFile("SCR.TAC", FixtureFont());
        WriteFile("CREDITS.TIT", std::vector<uint8_t>(1 + 768 + 64000, 0));
    }
    // The machine state a page pass needs, as RunCredits sets it up.
    void EnterPlanarMode() {
        SetVideoMode(0x0D);
        PlaneBuffer = pc::HeapAllocate(8000, "test");
        LoadCreditsFont("SCR.TAC");
    }
    // Counts page changes (the start address going back to 0) and the frames with the start
    // at line 199, the end of a scroll and the pause.
    void Watch(uint64_t n) {
        const uint16_t line = StartLine();
        if (line == 0 && lastLine != 0)
            ++pageChanges;
        atEnd = line == 199 ? atEnd + 1 : 0;
        lastLine = line;
        if (extra)
            extra(n);
    }
    void WatchFrames() {
        host.onFrame = [this](uint64_t n) { Watch(n); };
    }

    int pageChanges = 0;
    int atEnd = 0;
    uint16_t lastLine = 0;
    std::function<void(uint64_t)> extra;
};

TEST_F(CreditsTest, EveryCharacterDrawsItsTableCellAndTheBlankDrawsNothing) {
    const std::string_view rows[4] = {"ABCDEFGHIJKLMNOPQRST", "UVWXYZ1234567890&\"'(",
                                      "-_)+=/\\<>:!,;.*%?", "\xFD\x8A\x82\xB0\xB1\xB2\xFC\xFE"};
    EnterPlanarMode();
    for (int code = 0; code < 256; ++code) {
        int expected = 20 * 2 + 18; // the blank cell
        const char up = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
        for (int r = 0; r < 4; ++r)
            if (rows[r].find(up) != std::string_view::npos)
                expected = 20 * r + static_cast<int>(rows[r].find(up)) + 1;
        if (code == ' ')
            expected = 0;
        for (auto& plane : pc::Vga().planes)
            plane.fill(0x11);
        DrawCreditsChar(static_cast<uint8_t>(code), 24, 437, pc::kVideoSegment);
        EXPECT_EQ(CellAt(24, 437), expected) << "code " << code;
        if (code == ' ') {
            EXPECT_EQ(Plane(2, 437 * 40 + 3), 0x11);
        }
        EXPECT_EQ(Plane(1, 437 * 40 + 2), 0x11) << "left of the cell, code " << code;
        EXPECT_EQ(Plane(1, 437 * 40 + 5), 0x11) << "right of the cell, code " << code;
    }
}

TEST_F(CreditsTest, CopyPlanarLinesMovesAllFourPlanesAndRestoresTheRegisters) {
    EnterPlanarMode();
    auto& planes = pc::Vga().planes;
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < 3 * 40; ++i)
            planes[p][210 * 40 + i] = static_cast<uint8_t>(p * 60 + i % 57 + 1);
    for (int p = 0; p < 4; ++p)
        planes[p][53 * 40] = 0x77;
    CopyPlanarLines(210 * 40, 50 * 40, 3);
    for (int p = 0; p < 4; ++p) {
        for (uint32_t i = 0; i < 3 * 40; ++i)
            ASSERT_EQ(planes[p][50 * 40 + i], planes[p][210 * 40 + i]) << "plane " << p;
        EXPECT_EQ(planes[p][53 * 40], 0x77) << "the line after the copy";
    }
    // Map Mask 15: a CPU write reaches every plane; Read Map Select 0: reads come from plane 0.
    pc::WriteByte(pc::kVideoSegment, 7, 0x99);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(planes[p][7], 0x99);
    planes[0][8] = 1;
    planes[3][8] = 3;
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 8), 1);
}

TEST_F(CreditsTest, ShippedTextRunsThirtyFourPassesInAboutTenMinutes) {
    FillCreditsText();
    const uint32_t heap = pc::ArenaFreeTotal();
    // The first pause: page 1 holds lines 0 to 11, 16 lines apart; page 2 lines 11 to 22 at
    // the looser rows of later pages.
    int firstChecked = 0, drawnChecked = 0;
    const uint16_t laterRows[12] = {0, 17, 33, 50, 66, 83, 99, 116, 132, 149, 165, 182};
    auto firstCell = [](int line, uint16_t y) {
        const CreditsString& s = CreditsText[line];
        for (int k = 0; k < s.Length; ++k)
            if (s.Chars[k] != ' ')
                return CellAt(static_cast<uint16_t>(CreditsLineX[line] + 16 * k), y);
        return 0;
    };
    extra = [&](uint64_t) {
        if (atEnd != 5 || pageChanges != 0)
            return;
        for (int i = 0; i < 12; ++i) {
            const bool blank = IsBlank(CreditsText[i]);
            EXPECT_EQ(firstCell(i, static_cast<uint16_t>(200 + 16 * i)) > 0, !blank) << i;
            firstChecked += !blank;
            const int line = 11 + i;
            const bool laterBlank = IsBlank(CreditsText[line]);
            EXPECT_EQ(firstCell(line, static_cast<uint16_t>(400 + laterRows[i])) > 0, !laterBlank)
                << line;
            drawnChecked += !laterBlank;
        }
    };
    WatchFrames();
    const uint64_t before = pc::FrameNumber();
    Run(RunCredits);
    const uint64_t frames = pc::FrameNumber() - before;
    EXPECT_GT(firstChecked, 3);
    EXPECT_GT(drawnChecked, 3);
    EXPECT_EQ(pageChanges, 34);
    // Each pass: 66 retrace waits of the scroll and 1001 of the pause.
    EXPECT_GE(frames, 34u * (66 + 1001));
    EXPECT_LE(frames, 34u * (66 + 1001 + 3) + 300);
    EXPECT_EQ(pc::Vga().mode, pc::VideoMode::Planar320);
    EXPECT_EQ(pc::ArenaFreeTotal(), heap);
}

TEST_F(CreditsTest, APassMovesPageOneUpAndAnUnfinishedPageRestartsItsLine) {
    // Twelve full lines of 20 letters are 240 characters, more than the 197 drawing steps:
    // lines 0 to 8 and 17 characters of line 9 are drawn. Line i is made of letter i mod 20.
    for (int i = 0; i < kCreditsLines; ++i) {
        CreditsText[i].Length = 20;
        CreditsText[i].Chars.fill(static_cast<uint8_t>('A' + i % 20));
        CreditsLineX[i] = 0;
    }
    EnterPlanarMode();
    auto& planes = pc::Vga().planes;
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < 8000; ++i) {
            planes[p][i] = 0xEE; // left over on the displayed page and the drawing page
            planes[p][16000 + i] = 0xEE;
            planes[p][8000 + i] = static_cast<uint8_t>(i / 40 + p + 1);
        }
    // A press during the pause skips to the next page at once.
    extra = [this](uint64_t) { pc::InjectMouseButton(atEnd == 2); };
    WatchFrames();
    LineCounter = 0;
    uint64_t before = pc::FrameNumber();
    ASSERT_TRUE(CreditsPagePass());
    EXPECT_LT(pc::FrameNumber() - before, 66u + 10);
    EXPECT_EQ(StartLine(), 0);
    EXPECT_EQ(LineCounter, 9);
    // Page 0 shows lines 0 to 197 of the old page 1, lines 198 and 199 blank.
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < 8000; ++i)
            ASSERT_EQ(planes[p][i], i < 198 * 40 ? i / 40 + p + 1 : 0) << p << " " << i;
    // After the page change page 1 holds the drawn page.
    EXPECT_EQ(CellAt(0, 200 + 132), 9);        // row 9, line 8
    EXPECT_EQ(CellAt(16 * 16, 200 + 149), 10); // row 10, character 17 of line 9
    EXPECT_EQ(CellAt(17 * 16, 200 + 149), 0);  // character 18 is missing
    for (int p = 0; p < 4; ++p)                // rows 11 and 12 stay empty
        for (uint32_t i = 165 * 40; i < 8000; ++i)
            ASSERT_EQ(planes[p][8000 + i], 0) << p << " " << i;

    before = pc::FrameNumber();
    ASSERT_TRUE(CreditsPagePass());
    EXPECT_LT(pc::FrameNumber() - before, 66u + 10);
    EXPECT_EQ(LineCounter, 18);
    EXPECT_EQ(CellAt(0, 200), 10); // line 9 from its first character
    EXPECT_EQ(CellAt(19 * 16, 200), 10);
    EXPECT_EQ(CellAt(0, 200 + 149), 19); // line 18 begun on row 10
}

struct PressCase {
    uint16_t kitError;
    uint64_t fadeFrames;
};

class CreditsPressTest : public CreditsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(CreditsPressTest, PressWhileScrollingEndsThePartAndFadesOnlyAPlayingKit) {
    // The menu's click is still held when the part starts; only a new press ends it.
    DemoSettings.MusicDevice = 7;
    DemoSettings.MusicOn = 0; // no module is loaded; KitError keeps the value set here
    KitError = GetParam().kitError;
    const uint32_t heap = pc::ArenaFreeTotal();
    uint64_t pressedAt = 0;
    pc::InjectMouseButton(true);
    extra = [&](uint64_t n) {
        if (n == 600)
            pc::InjectMouseButton(false);
        if (pageChanges == 1 && StartLine() > 60 && pressedAt == 0) {
            pc::InjectMouseButton(true);
            pressedAt = pc::FrameNumber();
        }
    };
    WatchFrames();
    Run(RunCredits);
    ASSERT_NE(pressedAt, 0u);
    EXPECT_EQ(pageChanges, 1);
    const uint64_t after = pc::FrameNumber() - pressedAt;
    EXPECT_GE(after, GetParam().fadeFrames);
    EXPECT_LE(after, GetParam().fadeFrames + 2);
    EXPECT_EQ(PlaneBuffer, 0);
    EXPECT_EQ(CreditsFont, 0);
    EXPECT_EQ(pc::ArenaFreeTotal(), heap);
    EXPECT_EQ(pc::Vga().mode, pc::VideoMode::Planar320);
}

INSTANTIATE_TEST_SUITE_P(CreditsKit, CreditsPressTest,
                         ::testing::Values(PressCase{0, 256}, PressCase{1, 0}));

TEST_F(CreditsTest, MissingOrShortFontSheetEndsTheProgram) {
    std::vector<uint8_t> shortSheet = FixtureFont();
    shortSheet.resize(32103);
    WriteFile("SHORT.TAC", shortSheet);
    EXPECT_EQ(Run([] { LoadCreditsFont("NONE.TAC"); }), 2);
    EXPECT_EQ(Run([] { LoadCreditsFont("SHORT.TAC"); }), 100);
}

TEST_F(CreditsTest, ShippedLinesAreCentredSaveTenAndEndWithTheMarkAndBlanks) {
    FillCreditsText();
    int byHand = 0, unpadded = 0;
    for (int i = 0; i < kCreditsLines; ++i) {
        const CreditsString& s = CreditsText[i];
        unpadded += s.Length != 20;
        int n = s.Length;
        while (n > 0 && s.Chars[n - 1] == ' ')
            --n;
        if (i >= 413) {
            EXPECT_EQ(n, 0) << i;
        }
        if (n == 0)
            continue;
        const int left = 160 - 8 * n - CreditsLineX[i];
        EXPECT_TRUE(left == 0 || left == 8 || left == 16) << i;
        byHand += left != 0;
    }
    EXPECT_GE(byHand, 8);
    EXPECT_LE(byHand, 12);
    EXPECT_EQ(unpadded, 1);
    const CreditsString& mark = CreditsText[412];
    for (int k = 0; k < mark.Length; ++k)
        EXPECT_EQ(mark.Chars[k], 254);
}

} // namespace
