// The joke: three DAC entries animated over a picture drawn in black.
#include <gtest/gtest.h>

#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"

namespace {

using test::MachineTest;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Entries 254, 253, 252 at step s = 0..191 of the joke (phase s / 64, k = s % 64).
std::array<Rgb, 3> Expected(int s) {
    const int k = s % 64, down = 63 - k;
    switch (s / 64) {
    case 0: return {Rgb{0, 0, k}, Rgb{0, 0, 0}, Rgb{0, 0, k}};
    case 1: return {Rgb{0, 0, down}, Rgb{k, 0, 0}, Rgb{k, 0, down}};
    default: return {Rgb{0, 0, 0}, Rgb{down, 0, 0}, Rgb{down, 0, 0}};
    }
}

std::vector<uint8_t> Tac(uint8_t (*pixel)(int)) {
    std::vector<uint8_t> bytes{0};
    for (int i = 0; i < 768; ++i)
        bytes.push_back(static_cast<uint8_t>(20 + i % 40)); // a palette that would show
    for (int p = 0; p < 64000; ++p)
        bytes.push_back(pixel(p));
    return bytes;
}

class JokeTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        DemoSettings.LittleMusic = 0;
        LoadRomFont();
        WriteFile("CLOUDS.TAC", Tac([](int) -> uint8_t { return 5; }));
        WriteFile("Joke.TIT", Tac([](int) -> uint8_t { return 0; }));
        WriteFile("DOVIVEDA.TAC", Tac([](int p) { return static_cast<uint8_t>(p); }));
    }
};

TEST_F(JokeTest, OnlyEntries252To254LightUpFor192Retraces) {
    // Each hand-off with the picture on screen after a step's writes: the DAC's write index
    // then stands after entry 252, the last entry a step writes (BlackPalette leaves it at 0).
    // The three entries, and whether any other entry shows a colour.
    std::vector<std::array<Rgb, 3>> seen;
    int othersLit = 0;
    host.onFrame = [&](uint64_t) {
        if (pc::Vga().linear[63999] != 255 || pc::Vga().linear[63998] != 254 ||
            pc::Vga().dacWriteIndex != 253)
            return;
        const auto& dac = pc::Vga().dac;
        const auto rgb = [&](int i) { return Rgb{dac[i].r, dac[i].g, dac[i].b}; };
        seen.push_back({rgb(254), rgb(253), rgb(252)});
        for (int i = 0; i < 252; ++i)
            othersLit += rgb(i) != Rgb{0, 0, 0};
        othersLit += rgb(255) != Rgb{0, 0, 0};
    };
    RunJoke();
    ASSERT_EQ(seen.size(), 192u);
    for (int s = 0; s < 192; ++s)
        ASSERT_EQ(seen[s], Expected(s)) << "step " << s;
    EXPECT_EQ(othersLit, 0);
    for (const pc::DacColour& d : pc::Vga().dac)
        EXPECT_EQ(d.r + d.g + d.b, 0);
}

} // namespace
