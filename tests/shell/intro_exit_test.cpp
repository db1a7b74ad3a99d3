// The intro and exit screens and the raster gradient they share: the gradient's colours and
// timing, what the viewer sees slide in and out, the hold, and the goodbye text with its count.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/render.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "shell/exit_screen.h"
#include "shell/intro.h"
#include "tests/support/machine_fixture.h"
#include "video/pictures.h"

namespace {

using test::MachineTest;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Gradient(int i) {
    return {TargetPalette[3 * i], TargetPalette[3 * i + 1], TargetPalette[3 * i + 2]};
}

// A row of text memory (not necessarily displayed) as UTF-8 without trailing blanks. Reads the
// memory directly, so it costs no machine time and may run inside a frame hand-off.
std::string MemoryRow(int row) {
    const uint8_t* text = pc::Resolve(pc::kTextSegment).linear;
    std::string s;
    for (int c = 0; c < 80; ++c)
        s += static_cast<char>(text[(row * 80 + c) * 2]);
    s = pc::Cp437ToUtf8(s);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
uint8_t MemoryAttr(int column, int row) {
    return pc::Resolve(pc::kTextSegment).linear[(row * 80 + column) * 2 + 1];
}

// Display start rows, frame by frame, collapsed into runs of equal rows.
struct Runs {
    std::vector<uint16_t> rows;
    std::vector<int> lengths;
    void Add(uint16_t row) {
        if (rows.empty() || rows.back() != row) {
            rows.push_back(row);
            lengths.push_back(0);
        }
        ++lengths.back();
    }
};

std::vector<uint16_t> Sequence(std::initializer_list<std::pair<int, int>> spans) {
    std::vector<uint16_t> out;
    for (const auto& [from, to] : spans)
        for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1)
            out.push_back(static_cast<uint16_t>(v));
    return out;
}

// Each row strictly between 0 and 25 lasted exactly one frame: one step per retrace.
void ExpectOneFramePerStep(const Runs& runs) {
    for (size_t i = 0; i < runs.rows.size(); ++i)
        if (runs.rows[i] != 0 && runs.rows[i] != 25) {
            EXPECT_EQ(runs.lengths[i], 1) << "row " << runs.rows[i] << " at run " << i;
        }
}

Rgb DacEntry(uint8_t index) {
    pc::Out(0x3C7, index);
    const int r = pc::In(0x3C9), g = pc::In(0x3C9), b = pc::In(0x3C9);
    return {r, g, b};
}

class IntroExitTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
    }
    // Calls `each` at every frame hand-off; ends the run if it goes on for too long.
    void OnFrames(const std::function<void(uint64_t)>& each) {
        host.onFrame = [each](uint64_t frame) {
            each(frame);
            if (frame > 5000)
                throw pc::ProgramEnd{-1, "the screen never ended"};
        };
    }
};

TEST(GradientTable, YellowBlueYellowInRoundedSteps) {
    BuildGradientTable();
    EXPECT_EQ(Gradient(0), (Rgb{63, 63, 0}));
    EXPECT_EQ(Gradient(120), (Rgb{63, 63, 0}));
    EXPECT_EQ(Gradient(60), (Rgb{0, 0, 63}));
    EXPECT_EQ(Gradient(10), (Rgb{53, 53, 10})); // 52.5 rounds up
    EXPECT_EQ(Gradient(30), (Rgb{32, 32, 31})); // 31.5 rounds up
    for (int i = 0; i <= 120; ++i) {
        const Rgb c = Gradient(i);
        EXPECT_EQ(c.g, c.r) << i;
        EXPECT_EQ(c.b, 63 - c.r) << i;
        EXPECT_EQ(c, Gradient(120 - i)) << i;
        if (i > 0 && i <= 60) {
            const int step = Gradient(i - 1).r - c.r; // down towards blue, a step or two
            EXPECT_TRUE(step == 1 || step == 2) << i;
        }
    }
}

TEST_F(IntroExitTest, SetDacOnBlankCompletesTheColourAtTheThirdBlankingInterval) {
    struct Case {
        uint32_t startLine; // the start of a visible line, or a line of the vertical blank
        uint32_t endLine;
    };
    // From a visible line: its own blank and two more. From the vertical blank (bit 0 already
    // 1): no first wait, then the blanks of lines 0 and 1 of the next frame.
    for (const Case c : {Case{100, 102}, Case{430, 1}}) {
        const uint64_t frameStart = pc::Now() - pc::Now() % pc::kFrameNs + pc::kFrameNs;
        pc::Advance(frameStart + c.startLine * pc::kLineNs - pc::Now());
        SetDacOnBlank(63, 10, 20, 30);
        EXPECT_EQ(pc::BeamLine(), c.endLine) << c.startLine;
        EXPECT_EQ(pc::InputStatus1() & 1, 1) << c.startLine; // still in that line's blank
        EXPECT_EQ(DacEntry(63), (Rgb{10, 20, 30}));
    }
}

TEST_F(IntroExitTest, IntroSlidesHoldsFor501PassesAndSlidesOut) {
    Runs runs;
    OnFrames([&runs](uint64_t) {
        const uint16_t start = pc::CrtcStartAddress();
        if (start == 2000 || !runs.rows.empty())
            runs.Add(start / 80);
    });
    EXPECT_EQ(Run(ShowIntro), 0);
    EXPECT_EQ(runs.rows, Sequence({{25, 0}, {1, 24}}));
    ExpectOneFramePerStep(runs);
    EXPECT_EQ(pc::CrtcStartAddress(), 2000);
    // 26 + 501 + 26 passes, each moving the gradient one entry on: 553 = 69 (mod 121).
    std::array<Rgb, 121> after;
    for (int i = 0; i <= 120; ++i)
        after[i] = Gradient(i);
    BuildGradientTable();
    for (int i = 0; i <= 120; ++i)
        EXPECT_EQ(after[(i + 69) % 121], Gradient(i)) << i;
    EXPECT_EQ(DacEntry(63), (Rgb{0, 0, 0}));
    EXPECT_EQ(MemoryRow(8), "║       AND    NOW   PREPARE   YOURSELF   FOR   A   (SECOND)   HELL"
                            "           ║");
    EXPECT_EQ(MemoryRow(10), "║" + std::string(31, ' ') + "OF   SHOW" + std::string(37, ' ') + "║");
    EXPECT_EQ(MemoryRow(7), "╔╝" + std::string(75, ' ') + "╚╗");
    pc::Out(0x3D4, 0x0A);
    EXPECT_EQ(pc::In(0x3D5), 0x26); // cursor hidden
}

TEST_F(IntroExitTest, IntroWaitsForAHeldButtonAndAClickEndsTheHold) {
    constexpr uint64_t kRelease = 30, kClick = 120;
    pc::InjectMouseButton(true);
    Runs afterClick;
    bool drawnWhileHeld = false;
    OnFrames([&](uint64_t frame) {
        if (frame < kRelease && !MemoryRow(8).empty())
            drawnWhileHeld = true;
        if (frame == kRelease)
            pc::InjectMouseButton(false);
        if (frame == kClick)
            pc::InjectMouseButton(true);
        if (frame == kClick + 2)
            pc::InjectMouseButton(false);
        if (frame > kClick)
            afterClick.Add(pc::CrtcStartAddress() / 80);
    });
    EXPECT_EQ(Run(ShowIntro), 0);
    EXPECT_FALSE(drawnWhileHeld);
    // The hold ended with the click; the slide out ran in full.
    EXPECT_LE(host.frames, kClick + 30);
    EXPECT_EQ(afterClick.rows, Sequence({{0, 24}}));
    ExpectOneFramePerStep(afterClick);
}

TEST_F(IntroExitTest, GradientLightsTheIntroLettersLineByLine) {
    auto frame = std::make_unique<pc::FrameImage>();
    bool rendered = false, blankShown = false;
    OnFrames([&](uint64_t) {
        // The first frame of the slide that finds the display start at row 0 was drawn with
        // the start at row 1 and the gradient run from the top of the frame.
        blankShown = blankShown || pc::CrtcStartAddress() == 2000;
        if (!rendered && blankShown && pc::CrtcStartAddress() == 0) {
            pc::RenderFrame(*frame);
            rendered = true;
        }
    });
    Run(ShowIntro);
    ASSERT_TRUE(rendered);
    // The letter colours of one text row (16 lines): all on the yellow-blue axis.
    const auto letters = [&frame](int row, double& meanBlue) {
        int lit = 0;
        double blue = 0;
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = 0; x < frame->width; ++x) {
                const uint32_t p = frame->pixels[y * frame->width + x];
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                if (r + g + b == 0)
                    continue;
                ++lit;
                blue += b;
                EXPECT_EQ(r, g) << "line " << y;
                EXPECT_NEAR(r + b, 255, 1) << "line " << y;
            }
        meanBlue = lit ? blue / lit : 0;
        return lit;
    };
    double blueTop = 0, blueLow = 0, unused = 0;
    EXPECT_GT(letters(7, blueTop), 100); // "AND NOW ...", memory row 8
    EXPECT_GT(letters(9, blueLow), 20);  // "OF SHOW", memory row 10
    EXPECT_GT(blueLow, blueTop);         // further down, nearer the blue of entry 60
    EXPECT_EQ(letters(2, unused), 0);    // no text there
}

TEST_F(IntroExitTest, ExitScreenCountsTheWatchedParts) {
    struct Case {
        std::vector<int> slots;
        const char* verdict;
    };
    const std::vector<int> fifteen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<int> sixteen = fifteen;
    sixteen.push_back(20);
    // Every part of a FAST run: the scroller, the menu, the FAST picture part, the menu parts,
    // the help scroll.
    const std::vector<int> fastRun{1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20};
    const Case cases[] = {{{}, "Watch all parts! Run it again."},
                          {fifteen, "Watch all parts! Run it again."},
                          {sixteen, "OK! You've watched all.Good job."},
                          {fastRun, "OK! You've watched all.Good job."}};
    for (const Case& c : cases) {
        pc::PowerOn(pc::MachineConfig{}, &host);
        LoadDefaults();
        pc::SetUpperMemoryLinked(true);
        for (const int slot : c.slots)
            DemoSettings.Watched[slot] = 1;
        OnFrames([](uint64_t) {});
        SCOPED_TRACE(testing::Message() << c.slots.size() << " watched");
        EXPECT_EQ(Run(ShowExitScreen), 0);
        const std::string rows[] = {"You've watched " + std::to_string(c.slots.size()) + " parts.",
                                    "There are 20 parts :",
                                    " 14  for both FAST and SLOW modes.",
                                    " 3   especially for FAST mode.",
                                    " 3   especially for SLOW mode.",
                                    c.verdict,
                                    "Back to Dad Azor..."};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(MemoryRow(11 + i), rows[i]);
        EXPECT_EQ(MemoryAttr(0, 11), 9);
        EXPECT_EQ(MemoryAttr(0, 16), 9);
        EXPECT_EQ(MemoryAttr(0, 17), 7);
        EXPECT_EQ(MemoryRow(18), "");
        // The prompt comes below the text, with the underline cursor; upper memory unlinked.
        EXPECT_EQ(pc::BiosCursorRow(), 18);
        EXPECT_EQ(pc::BiosCursorColumn(), 0);
        pc::Out(0x3D4, 0x0A);
        EXPECT_EQ(pc::In(0x3D5), 0x06);
        EXPECT_FALSE(pc::UpperMemoryLinked());
        EXPECT_EQ(pc::CrtcStartAddress(), 0);
    }
}

TEST_F(IntroExitTest, ExitScreenFlashesTheLogoThenSlidesTheGoodbyeBoxIn) {
    Runs logo, goodbye;
    std::vector<std::string> logoRows;
    std::vector<uint8_t> logoAttrs;
    bool resultsBeforeSlide = false;
    OnFrames([&](uint64_t) {
        const uint16_t row = pc::CrtcStartAddress() / 80;
        if (MemoryRow(4).find("█") != std::string::npos) {
            if (logoRows.empty() && row == 0)
                for (int r = 0; r < 25; ++r) {
                    const auto* cells = pc::Resolve(pc::kTextSegment).linear + r * 160;
                    std::string chars;
                    for (int c = 0; c < 80; ++c)
                        chars += static_cast<char>(cells[2 * c]);
                    logoRows.push_back(chars);
                    logoAttrs.push_back(MemoryAttr(0, r));
                }
            logo.Add(row);
        } else if (MemoryRow(0).find("┌") != std::string::npos) {
            goodbye.Add(row);
            if (!MemoryRow(11).empty())
                resultsBeforeSlide = true; // the count is written only after the slide in
        }
    });
    EXPECT_EQ(Run(ShowExitScreen), 0);

    // The logo: in and straight out again, no pause at row 0 beyond the turn.
    if (!logo.rows.empty() && logo.rows.back() == 25)
        logo.rows.pop_back(); // the last step may end just as the next mode set clears it
    EXPECT_EQ(logo.rows, Sequence({{25, 0}, {1, 24}}));
    ExpectOneFramePerStep(logo);
    ASSERT_EQ(logoRows.size(), 25u);
    // Rows 4 to 24: solid blocks (219) and blanks, within the first 71 columns.
    for (int r = 0; r < 25; ++r) {
        const size_t last = logoRows[r].find_last_of('\xDB');
        EXPECT_EQ(last != std::string::npos, r >= 4) << r;
        if (r >= 4) {
            EXPECT_LE(last, 70u) << r;
        }
        EXPECT_EQ(logoRows[r].find_first_not_of("\xDB "), std::string::npos) << r;
        EXPECT_EQ(logoAttrs[r], 0x0F) << r;
    }

    EXPECT_EQ(goodbye.rows, Sequence({{25, 0}}));
    ExpectOneFramePerStep(goodbye);
    EXPECT_FALSE(resultsBeforeSlide);
    const std::string h = "─";
    const auto rep = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    EXPECT_EQ(MemoryRow(0), std::string(30, ' ') + "┌" + rep(h, 16) + "┐");
    EXPECT_EQ(MemoryRow(1), std::string(30, ' ') + "│ ORVELANDE v1.0 │");
    EXPECT_EQ(MemoryRow(2), "┌" + rep(h, 29) + "┴" + rep(h, 16) + "┴" + rep(h, 30) + "┐");
    EXPECT_EQ(MemoryRow(10), "└" + rep(h, 77) + "┘");
    const uint8_t* text = pc::Resolve(pc::kTextSegment).linear;
    for (int r = 3; r <= 9; ++r) {
        EXPECT_EQ(text[r * 160], 0xB3) << r;          // │
        EXPECT_EQ(text[r * 160 + 78 * 2], 0xB3) << r; // │
        EXPECT_EQ(MemoryAttr(0, r), 9);
        EXPECT_EQ(MemoryAttr(40, r), 15); // the goodbye text
        EXPECT_GT(MemoryRow(r).size(), 20u) << r;
    }
    EXPECT_EQ(MemoryAttr(31, 1), 4);
    EXPECT_EQ(MemoryAttr(30, 1), 9);
}

} // namespace
