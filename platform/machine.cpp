// Power-on, the program run, the mouse driver, and the input a host delivers.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/machine_state.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/sound.h"

namespace pc {

Machine gMachine;

void PowerOn(const MachineConfig& config, Host* host) {
    Machine& m = M();
    m.config = config;
    m.host = nullptr; // no frames are handed off while the devices are being reset
    ResetMemory(config.arenaParagraphs);
    ResetVga();
    ResetBios();
    ResetDos();
    ResetSound();
    ResetClock();
    m.frameDac = m.vga.dac;
    m.mickeysX = m.mickeysY = 0;
    m.mouseX = 320;
    m.mouseY = 100;
    m.mouseLeft = false;
    m.joystickButtons = 0;
    m.randSeed = 0;
    m.host = host;
}

int RunProgram(const std::function<void()>& program) {
    int code = 0;
    try {
        program();
    } catch (const ProgramEnd& end) {
        code = end.code;
    }
    CloseProgramFiles();
    return code;
}

MouseStatus MouseGetStatus() {
    Machine& m = M();
    NoteOtherActivity();
    Advance(m.config.profile.mouseCallNs);
    return {static_cast<uint16_t>(m.mouseLeft ? 1 : 0), m.mouseX, m.mouseY};
}

void MouseReadMotion(int16_t* horizontal, int16_t* vertical) {
    Machine& m = M();
    NoteOtherActivity();
    Advance(m.config.profile.mouseCallNs);
    *horizontal = m.mickeysX;
    *vertical = m.mickeysY;
    m.mickeysX = m.mickeysY = 0;
}

void InjectMouseMotion(int dx, int dy) {
    Machine& m = M();
    // The driver's counters are 16-bit and wrap; a motion larger than they can hold (a host's
    // or a script's) counts as the largest they can.
    dx = std::clamp(dx, -32767, 32767);
    dy = std::clamp(dy, -32767, 32767);
    m.mickeysX = static_cast<int16_t>(m.mickeysX + dx);
    m.mickeysY = static_cast<int16_t>(m.mickeysY + dy);
    // The driver's pointer moves one pixel per mickey across and, at the default ratio of
    // 16 mickeys to 8 pixels, one pixel per two mickeys down the screen.
    m.mouseX = static_cast<int16_t>(std::clamp(m.mouseX + dx, 0, 639));
    m.mouseSubY += dy;
    m.mouseY = static_cast<int16_t>(std::clamp(m.mouseY + m.mouseSubY / 2, 0, 199));
    m.mouseSubY %= 2;
}

void InjectMouseButton(bool leftDown) { M().mouseLeft = leftDown; }

void InjectKeyDown(uint8_t scan, uint8_t ascii) {
    Machine& m = M();
    m.port60 = scan & 0x7F;
    if (m.keyCount == m.keyBuffer.size())
        return; // the BIOS beeps and drops the keystroke when its buffer is full
    const size_t tail = (m.keyHead + m.keyCount) % m.keyBuffer.size();
    m.keyBuffer[tail] = static_cast<uint16_t>((scan & 0x7F) << 8 | ascii);
    ++m.keyCount;
}

void InjectKeyUp(uint8_t scan) { M().port60 = static_cast<uint8_t>(scan | 0x80); }

void InjectJoystickButton(int button, bool down) {
    if (button < 1 || button > 4)
        return;
    Machine& m = M();
    const uint8_t bit = static_cast<uint8_t>(1 << (button - 1));
    m.joystickButtons = down ? (m.joystickButtons | bit) : (m.joystickButtons & ~bit);
}

uint8_t KeyboardLights() { return M().biosData[kKeyboardFlagsOffset] & 0x70; }

void TextPage(uint8_t chars[2000], uint8_t attributes[2000]) {
    const Machine& m = M();
    const uint16_t start = CrtcStartAddress();
    if (ScreenOff()) { // nothing is displayed
        std::fill(chars, chars + 2000, uint8_t{0x20});
        std::fill(attributes, attributes + 2000, uint8_t{0});
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        const size_t cell = (static_cast<size_t>(start) + i) & 0x3FFF;
        chars[i] = m.vga.text[cell * 2];
        attributes[i] = m.vga.text[cell * 2 + 1];
    }
}

bool DisplayIsText() { return M().vga.mode == VideoMode::Text80; }

TextCursorState TextCursor() {
    const VgaState& v = M().vga;
    const uint16_t at = static_cast<uint16_t>(v.crtc[0x0E] << 8 | v.crtc[0x0F]);
    const int offset = (at - CrtcStartAddress()) & 0x3FFF;
    const int start = v.crtc[0x0A] & 0x1F, end = v.crtc[0x0B] & 0x1F;
    TextCursorState cursor;
    cursor.shown = (v.crtc[0x0A] & 0x20) == 0 && start <= end && offset < 2000 && !ScreenOff();
    if (offset < 2000) {
        cursor.column = offset % 80;
        cursor.row = offset / 80;
    }
    return cursor;
}

std::string TextPageUtf8() {
    uint8_t chars[2000], attributes[2000];
    TextPage(chars, attributes);
    std::string out;
    out.reserve(2000 * 3 + 25);
    for (int row = 0; row < 25; ++row) {
        std::string line(reinterpret_cast<const char*>(chars + row * 80), 80);
        std::string utf8 = Cp437ToUtf8(line);
        while (!utf8.empty() && utf8.back() == ' ')
            utf8.pop_back();
        out += utf8;
        out += '\n';
    }
    return out;
}

} // namespace pc
