// Input primitives over the mouse driver (int 33h), the BIOS joystick switches (int 15h,
// function 84h, active low in bits 4..7) and the BIOS keyboard (int 16h).
#include "video/input.h"

#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "settings/demo_settings.h"

bool MouseState() { return (pc::MouseGetStatus().buttons & 1) != 0; }

void MouseMotion(int8_t& horizontal, int8_t& vertical) {
    int16_t h = 0, v = 0;
    pc::MouseReadMotion(&h, &v);
    // Only the low byte of each count is kept, as a signed byte: +300 is seen as +44.
    horizontal = static_cast<int8_t>(static_cast<uint8_t>(h & 0xFF));
    vertical = static_cast<int8_t>(static_cast<uint8_t>(v & 0xFF));
}

namespace {

bool JoystickSwitch(uint8_t bit) { return (pc::BiosJoystickSwitches() & bit) == 0; }

} // namespace

bool JoystickButton1() { return JoystickSwitch(0x10); }
bool JoystickButton2() { return JoystickSwitch(0x20); }
bool JoystickButton3() { return JoystickSwitch(0x40); }
bool JoystickButton4() { return JoystickSwitch(0x80); }

bool ButtonPressed() {
    bool pressed = MouseState();
    if (DemoSettings.JoystickOn == 'Y') {
        // All four are read, even when the mouse button is already down.
        const bool b1 = JoystickButton1();
        const bool b2 = JoystickButton2();
        const bool b3 = JoystickButton3();
        const bool b4 = JoystickButton4();
        pressed = pressed || b1 || b2 || b3 || b4;
    }
    return pressed;
}

uint8_t ReadKeyCode() {
    for (;;) {
        pc::BiosShiftFlags();
        if (pc::BiosCheckKey(nullptr))
            break;
    }
    const uint16_t key = pc::BiosReadKey();
    const uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
    return ascii != 0 ? ascii : static_cast<uint8_t>(key >> 8);
}

void SetKeyboardFlags(uint8_t mask) {
    const uint8_t flags = pc::ReadByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset);
    pc::WriteByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset, flags | mask);
    pc::BiosCheckKey(nullptr); // makes the BIOS bring the lights up to date
}

void ClearKeyboardFlags(uint8_t mask) {
    const uint8_t flags = pc::ReadByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset);
    pc::WriteByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset,
                  static_cast<uint8_t>(flags & ~mask));
    pc::BiosCheckKey(nullptr);
}
