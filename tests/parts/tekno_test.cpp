// Tekno: the tint steps, the scene table played in order with its ranges and palettes, and a
// button held at the end of scene 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "parts/tekno.h"
#include "platform/host_link.h"
#include "platform/vga.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;
using Palette = std::array<pc::DacColour, 256>;

bool Same(pc::DacColour x, pc::DacColour y) { return x.r == y.r && x.g == y.g && x.b == y.b; }

// Every entry distinct, and different from picture to picture.
Palette PicturePalette(uint8_t id) {
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = {static_cast<uint8_t>(i & 63),
                                     static_cast<uint8_t>((i >> 6) * 16 + id), id};
    return p;
}

Palette FunPalette() {
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = {static_cast<uint8_t>(63 - (i & 63)),
                                     static_cast<uint8_t>((i >> 6) * 8), 40};
    return p;
}

std::vector<uint8_t> PaletteBytes(const Palette& p) {
    std::vector<uint8_t> bytes;
    for (const pc::DacColour c : p)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    return bytes;
}

// A picture whose pixels all carry its id, so that video memory tells which one is shown.
std::vector<uint8_t> Picture(uint8_t id) {
    std::vector<uint8_t> bytes{0};
    const std::vector<uint8_t> palette = PaletteBytes(PicturePalette(id));
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), 64000, id);
    return bytes;
}

constexpr uint8_t kWater = 9;

// What a scene picture's samples showed: the frames, and how far the range had rotated up
// (unwrapped) at each.
struct SceneTrace {
    std::vector<uint64_t> frames;
    std::vector<int> turns;
};

struct Trace {
    std::vector<uint8_t> order;          // pictures in the order they appeared
    std::map<uint8_t, SceneTrace> scene; // by picture id
};

class TeknoTest : public Mode13Test {
protected:
    void SetUp() override {
        Mode13Test::SetUp();
        WriteFile("WATER2.TAC", Picture(kWater));
        for (uint8_t id = 1; id <= 6; ++id)
            WriteFile("TEKNO0" + std::to_string(id - 1) + ".TAC", Picture(id));
        WriteFile("TEKNOFUN.PAL", PaletteBytes(FunPalette()));
    }

    // Runs TeknoMain and checks every frame of a scene picture whose palette is showing:
    // entries outside the scene's range hold the reference palette, the range holds the
    // reference's colours of that range, rotated.
    Trace Play(const std::function<void(uint64_t, uint8_t)>& input = nullptr) {
        Trace run;
        host.onFrame = [&](uint64_t n) {
            const pc::VgaState& vga = pc::Vga();
            const uint8_t id = vga.linear[0];
            if (input)
                input(n, id);
            if (id != 0 && (run.order.empty() || run.order.back() != id))
                run.order.push_back(id);
            if (id < 1 || id > 6)
                return;
            // Skip the frames where the palette is being blacked, applied or faded: those
            // have a black entry, or entries 0 and 255 (outside every range) not yet shown.
            const Palette ref = id == 5 ? FunPalette() : PicturePalette(id);
            bool shown = Same(vga.dac[0], ref[0]) && Same(vga.dac[255], ref[255]);
            for (const pc::DacColour c : vga.dac)
                shown = shown && !Same(c, {});
            if (!shown)
                return;
            const int a = id == 5 ? 82 : 1, b = id == 5 ? 159 : id == 6 ? 128 : 254;
            const int size = b - a + 1;
            int at = -1;
            for (int i = 0; i < 256; ++i) {
                const bool inside = i >= a && i <= b;
                if (!inside) {
                    EXPECT_TRUE(Same(vga.dac[static_cast<size_t>(i)], ref[static_cast<size_t>(i)]))
                        << "picture " << int(id) << " entry " << i << " frame " << n;
                    continue;
                }
                // In the middle of a rotation an end of the range briefly holds the colour
                // of its outside neighbour.
                bool fromRange = false;
                for (int j = a - 1; j <= b + 1; ++j)
                    fromRange = fromRange ||
                                Same(vga.dac[static_cast<size_t>(i)], ref[static_cast<size_t>(j)]);
                EXPECT_TRUE(fromRange) << "picture " << int(id) << " entry " << i << " frame " << n;
                if (at < 0 && Same(vga.dac[static_cast<size_t>(i)], ref[static_cast<size_t>(a)]))
                    at = i - a;
            }
            SceneTrace& trace = run.scene[id];
            int turns = at;
            if (!trace.turns.empty()) { // a frame holds a few steps at most: unwrap
                const int last = trace.turns.back();
                int delta = ((at - last) % size + size) % size;
                if (delta > size / 2)
                    delta -= size;
                turns = last + delta;
            }
            trace.frames.push_back(n);
            trace.turns.push_back(turns);
        };
        TeknoMain();
        host.onFrame = nullptr;
        return run;
    }
};

TEST_F(TeknoTest, TintStepsMoveOneLevelUpToTheirLimitsAndSpareTheFirst16Entries) {
    struct Case {
        uint8_t mode;
        pc::DacColour from, to;
    };
    const Case cases[] = {
        {1, {10, 30, 40}, {63, 30, 0}},
        {2, {63, 30, 0}, {20, 20, 63}},
        {2, {5, 10, 0}, {5, 10, 63}}, // already below 20: stays
    };
    for (const Case& c : cases) {
        SetDacEntry(15, c.from.r, c.from.g, c.from.b);
        SetDacEntry(16, c.from.r, c.from.g, c.from.b);
        SetDacEntry(255, c.from.r, c.from.g, c.from.b);
        for (int i = 0; i < 64; ++i)
            TeknoTint(c.mode);
        EXPECT_TRUE(Same(pc::Vga().dac[16], c.to)) << "mode " << int(c.mode);
        EXPECT_TRUE(Same(pc::Vga().dac[255], c.to)) << "mode " << int(c.mode);
        EXPECT_TRUE(Same(pc::Vga().dac[15], c.from)) << "mode " << int(c.mode);
    }
    // One step moves a component by one level only.
    SetDacEntry(20, 10, 30, 40);
    TeknoTint(1);
    EXPECT_TRUE(Same(pc::Vga().dac[20], {11, 30, 39}));
}

TEST_F(TeknoTest, ScenesPlayInTableOrderWithTheirRangesAndScene6GoesBackFromScene5) {
    const Trace run = Play();
    EXPECT_EQ(run.order, (std::vector<uint8_t>{kWater, 1, 2, 3, 4, 5, 6}));
    for (uint8_t id = 1; id <= 6; ++id) {
        const std::vector<int>& turns = run.scene.at(id).turns;
        EXPECT_LE(turns.front(), 2) << int(id);
        if (id == 5) {
            // 250 steps up under TEKNOFUN.PAL, then 250 back down from there, not from the
            // picture's own palette.
            EXPECT_GE(*std::max_element(turns.begin(), turns.end()), 246);
            EXPECT_GE(*std::min_element(turns.begin(), turns.end()), 0);
            EXPECT_LE(turns.back(), 4);
        } else {
            EXPECT_GE(turns.back(), 246) << int(id);
            EXPECT_LE(turns.back(), 250) << int(id);
        }
    }
    // The palette ends black.
    for (const pc::DacColour c : pc::Vga().dac)
        EXPECT_TRUE(Same(c, {}));
}

TEST_F(TeknoTest, AButtonHeldWhenScene5EndsStopsThePartUntilItIsReleased) {
    uint64_t release = 0;
    const Trace run = Play([&](uint64_t n, uint8_t id) {
        if (id == 2 && release == 0) { // held from scene 2 to long after scene 5
            pc::InjectMouseButton(true);
            release = n + 1500;
        }
        if (release != 0 && n == release)
            pc::InjectMouseButton(false);
    });
    ASSERT_NE(release, 0u);
    // The scenes under the button still ran all their steps.
    for (uint8_t id = 2; id <= 4; ++id)
        EXPECT_GE(run.scene.at(id).turns.back(), 246) << int(id);
    // Scene 5 ended before the release; its palette stood still until then, and scene 6 went
    // back from there afterwards.
    const SceneTrace& five = run.scene.at(5);
    int heldTurns = -1, heldFrames = 0;
    for (size_t i = 0; i < five.frames.size(); ++i)
        if (five.frames[i] + 200 < release && five.frames[i] + 100 > release - 200) {
            EXPECT_TRUE(heldTurns < 0 || heldTurns == five.turns[i]) << five.frames[i];
            heldTurns = five.turns[i];
            ++heldFrames;
        }
    EXPECT_GE(heldFrames, 50);
    EXPECT_GE(heldTurns, 246);
    EXPECT_LE(five.turns.back(), 4);
    EXPECT_GT(run.scene.at(6).frames.front(), release);
}

} // namespace
