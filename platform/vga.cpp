// The virtual VGA: DAC, CRTC, sequencer, graphics controller, attribute palette, video
// memory, and what the BIOS loads at a mode set.
#include "platform/vga.h"

#include <algorithm>

#include "platform/machine_state.h"
#include "platform/memory.h"

namespace pc {

VgaState& Vga() { return M().vga; }

namespace {

// The 64 colours of the EGA-compatible text palette: bits 0..2 are blue, green, red at two
// thirds, bits 3..5 add a third.
DacColour EgaColour(int i) {
    auto c = [&](int hi, int lo) {
        return static_cast<uint8_t>(42 * ((i >> hi) & 1) + 21 * ((i >> lo) & 1));
    };
    return {c(2, 5), c(1, 4), c(0, 3)};
}

// The 16 colours of the 200-line 16-colour modes: the CGA colours (bit 4 is intensity), with
// colour 6 darkened to brown as the CGA monitor did.
DacColour CgaColour(int i) {
    const int intensity = (i >> 4) & 1;
    auto c = [&](int bit) { return static_cast<uint8_t>(42 * ((i >> bit) & 1) + 21 * intensity); };
    DacColour colour{c(2), c(1), c(0)};
    if ((i & 0x17) == 0x06)
        colour.g = 21;
    return colour;
}

// The VGA BIOS's default 256-colour palette: the 16 CGA colours, a 16-step grey ramp, then
// nine blocks of 24 hues (three intensities, each at high, moderate and low saturation), and
// eight blacks.
void DefaultPalette256(std::array<DacColour, 256>& dac) {
    for (int i = 0; i < 16; ++i)
        dac[i] = CgaColour((i & 7) | ((i & 8) << 1));
    static constexpr uint8_t kGreys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                           28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i)
        dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    // Five levels from the weakest to the strongest component of each saturation/intensity.
    static constexpr uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // The hue circle in 24 steps from blue through magenta, red, yellow, green, cyan.
    auto hue = [](int h, const uint8_t* l) -> DacColour {
        const int seg = h / 4, k = h % 4;
        const uint8_t lo = l[0], hi = l[4], up = l[k], down = l[4 - k];
        switch (seg) {
        case 0: return {up, lo, hi};
        case 1: return {hi, lo, down};
        case 2: return {hi, up, lo};
        case 3: return {down, hi, lo};
        case 4: return {lo, hi, up};
        default: return {lo, down, hi};
        }
    };
    for (int block = 0; block < 9; ++block)
        for (int h = 0; h < 24; ++h)
            dac[32 + block * 24 + h] = hue(h, kLevels[block]);
    for (int i = 248; i < 256; ++i)
        dac[i] = {0, 0, 0};
}

} // namespace

void NoteDacChange(uint8_t index) {
    Machine& m = M();
    if (m.dacEvents.size() == m.dacEvents.capacity()) {
        m.dacEventsOverflow = true; // the frame then shows the last colours from here on
        return;
    }
    // A change made after the displayed lines (retrace or blanking) shows from the next
    // frame's first line, which the hand-off latches; it needs no event. The frame being
    // drawn began its first line a retrace start before its hand-off.
    const uint64_t firstLine = m.nextHandOff - kRetraceFirstLine * kLineNs;
    if (m.now < firstLine) {
        m.frameDac[index] = m.vga.dac[index]; // before this frame's first line
        return;
    }
    const uint32_t line = static_cast<uint32_t>((m.now - firstLine) / kLineNs);
    if (line < kDisplayLines)
        m.dacEvents.push_back({static_cast<uint16_t>(line), index, m.vga.dac[index]});
}

uint8_t PlanarRead(uint16_t offset) {
    VgaState& v = M().vga;
    return v.planes[v.gc[4] & 3][offset];
}

void PlanarWrite(uint16_t offset, uint8_t value) {
    VgaState& v = M().vga;
    const uint8_t mask = v.seq[2];
    for (int p = 0; p < 4; ++p)
        if (mask & (1 << p))
            v.planes[p][offset] = value;
}

uint16_t CrtcStartAddress() {
    const VgaState& v = M().vga;
    return static_cast<uint16_t>(v.crtc[0x0C] << 8 | v.crtc[0x0D]);
}

bool ScreenOff() { return (M().vga.seq[1] & 0x20) != 0; }

void VgaSetMode(VideoMode mode) {
    VgaState& v = M().vga;
    v.mode = mode;
    v.crtc.fill(0);
    v.crtc[0x18] = 0xFF; // line compare: no split screen
    v.seq.fill(0);
    v.seq[2] = 0x0F;
    v.gc.fill(0);
    v.dacWriteStep = v.dacReadStep = 0;
    switch (mode) {
    case VideoMode::Text80:
        v.crtc[0x09] = 0x4F; // 16 scan lines a character row
        v.crtc[0x0A] = 0x0D; // underline cursor
        v.crtc[0x0B] = 0x0E;
        for (int i = 0; i < 16; ++i)
            v.attrPalette[i] = static_cast<uint8_t>(i < 8 ? (i == 6 ? 0x14 : i) : 0x30 + i);
        for (int i = 0; i < 64; ++i)
            v.dac[i] = EgaColour(i);
        for (int i = 64; i < 256; ++i)
            v.dac[i] = {0, 0, 0};
        for (size_t i = 0; i < 0x8000; i += 2) {
            v.text[i] = 0x20;
            v.text[i + 1] = 0x07;
        }
        break;
    case VideoMode::Planar320:
    case VideoMode::Planar640:
        v.crtc[0x09] = 0xC0; // double scan
        for (int i = 0; i < 16; ++i)
            v.attrPalette[i] = static_cast<uint8_t>(i < 8 ? i : 0x10 + (i - 8));
        for (int i = 0; i < 64; ++i)
            v.dac[i] = CgaColour(i);
        for (int i = 64; i < 256; ++i)
            v.dac[i] = {0, 0, 0};
        for (auto& plane : v.planes)
            plane.fill(0);
        break;
    case VideoMode::Linear320:
        v.crtc[0x09] = 0x41; // two scan lines a pixel row
        for (int i = 0; i < 16; ++i)
            v.attrPalette[i] = static_cast<uint8_t>(i);
        DefaultPalette256(v.dac);
        v.linear.fill(0);
        break;
    }
    for (int i = 0; i < 256; ++i)
        NoteDacChange(static_cast<uint8_t>(i));
}

void ResetVga() {
    Machine& m = M();
    m.vga = VgaState{};
    VgaSetMode(VideoMode::Text80);
    m.frameDac = m.vga.dac;
}

} // namespace pc
