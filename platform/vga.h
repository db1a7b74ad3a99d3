// The state of the virtual VGA card, shared by the ports, the BIOS and the renderer.
// Programs reach it only through ports.h, memory.h and the BIOS; hosts only through render.h.
#pragma once

#ifdef ORV_DEMO_UNIT
#error "the hosts' side of the virtual PC, not for the demo"
#endif

#include <array>
#include <cstdint>

namespace pc {

struct DacColour {
    uint8_t r = 0, g = 0, b = 0; // 6-bit components, as the DAC keeps them
};

enum class VideoMode : uint8_t {
    Text80 = 0x03,
    Planar320 = 0x0D,
    Planar640 = 0x0E,
    Linear320 = 0x13
};

struct VgaState {
    VideoMode mode = VideoMode::Text80;
    std::array<DacColour, 256> dac{};
    uint8_t dacWriteIndex = 0, dacReadIndex = 0;
    uint8_t dacWriteStep = 0, dacReadStep = 0; // which component of the triple comes next
    uint8_t dacLatch[3] = {0, 0, 0};           // components written so far
    bool dacReading = false;
    uint8_t crtcIndex = 0;
    std::array<uint8_t, 32> crtc{};
    uint8_t seqIndex = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t gcIndex = 0;
    std::array<uint8_t, 16> gc{};
    // The attribute controller's palette registers: text and 16-colour attribute -> DAC entry.
    std::array<uint8_t, 16> attrPalette{};
    // Video memory: the linear 64 KiB of mode 13h, the four planes of 0Dh/0Eh, text at B800h.
    std::array<uint8_t, 65536> linear{};
    std::array<std::array<uint8_t, 65536>, 4> planes{};
    std::array<uint8_t, 65536> text{};
};

VgaState& Vga();

// The DAC entry has changed (called after the third component write): lets the renderer
// apply the new colour from the beam's current line on.
void NoteDacChange(uint8_t index);

// BIOS mode set: registers, default palette and cleared memory of the mode.
void VgaSetMode(VideoMode mode);

uint16_t CrtcStartAddress();

// Sequencer clocking mode bit 5: the screen shows black, whatever the memory holds.
bool ScreenOff();

} // namespace pc
