// Display modes, retrace waits and DAC access. Every wait is a busy loop on Input Status 1
// (3DAh): bit 3 is set while the vertical retrace is in progress, bit 0 while the beam is
// outside the visible part of a line.
#include "video/vga_core.h"

#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "settings/demo_settings.h"

void SetVideoMode(uint8_t mode) { pc::BiosSetMode(mode & 0x7F); }

// The polls go through pc::PollStatus: the same reads as the loops
// `while ((PortIn(0x3DA) & mask) != want) {}`, without making each one.
void WaitRetrace() {
    pc::PollStatus(0x08, 0x08);
    pc::PollStatus(0x08, 0x00);
}

void WaitRetraceUnlessSlow() {
    if (DemoSettings.SlowMode != 0)
        return;
    WaitRetrace();
}

void WaitDisplayEnable() { pc::PollStatus(0x01, 0x00); }

void WaitFrames(int32_t n) {
    for (int32_t i = 0; i <= n; ++i)
        WaitRetrace();
}

void CollapseTextScreen() {
    // The whole maximum-scan-line register is written, so its bits 5 to 7 become 0.
    for (int v = 15; v >= 0; --v) {
        WaitRetraceUnlessSlow();
        PortOut(0x3D4, 9);
        PortOut(0x3D5, static_cast<uint8_t>(v));
    }
}

// The index to 3C8h, then red, green and blue to 3C9h, in one platform call.
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::WriteDacEntry(index, red, green, blue);
}

void PortOut(uint16_t port, uint8_t value) { pc::Out(port, value); }

uint8_t PortIn(uint16_t port) { return pc::In(port); }

void BlackPalette() {
    for (int i = 0; i < 256; ++i)
        SetDacEntry(static_cast<uint8_t>(i), 0, 0, 0);
}

void ClearVideo() {
    WaitRetrace();
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
}
