// The sound device screen: two questions on an 80 x 25 text screen, read from the keyboard and
// the mouse button, drawn through the BIOS in the screen's own colours 1 to 4.
#include "shell/device_screen.h"

#include <string>
#include <string_view>

#include "platform/memory.h"
#include "video/input.h"
#include "video/text.h"
#include "video/text_screen.h"
#include "video/vga_core.h"

uint8_t ScreenColour = 0;

void SetScreenColour(uint8_t c) { ScreenColour = c; }

bool KeyOrButtonHeld() { return PortIn(0x60) < 0x80 || MouseState(); }

void SetDisplayStart(uint16_t cell) {
    PortOut(0x3D4, 0x0C);
    PortOut(0x3D5, static_cast<uint8_t>(cell >> 8));
    PortOut(0x3D4, 0x0D);
    PortOut(0x3D5, static_cast<uint8_t>(cell & 0xFF));
}

namespace {

// The frame style of the whole screen.
constexpr const FrameChars& kFrame = kSingleFrame;

// Codes from ReadKeyCode; the capital letters K, M, H and P give the arrow codes as well.
constexpr uint8_t kNoKey = 0;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kUp = 72;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kDown = 80;

constexpr uint8_t kNormal = 2;   // the colour of every item
constexpr uint8_t kSelected = 4; // the current item of a group

struct Item {
    std::string_view text;
    uint8_t column;
};

constexpr uint8_t kDeviceRow = 9;
constexpr Item kDevices[4] = {
    {" PC HONKER  ", 9}, {" SOUND BLASTER  ", 21}, {" SOUND BLASTER PRO  ", 36}, {" NONE  ", 56}};
constexpr uint8_t kNoDevice = 4;

constexpr uint8_t kRateRow = 13;
constexpr uint8_t kRateColumn = 33;
constexpr std::string_view kRates[4] = {"5.0  Khz", "10.0 Khz", "15.0 Khz", "20.0 Khz"};
constexpr std::string_view kSorry[4] = {"Sorry,  ", "U can't ", "choose  ", "there  !"};
constexpr uint16_t kMixRates[4] = {5000, 10000, 15000, 20000};

constexpr uint8_t kAnswerRow = 22;
constexpr Item kAnswers[2] = {{"  YES,OF COURSE", 10}, {"  NO!  ", 50}};

// What each device writes into the settings when the first question is confirmed.
struct DeviceResult {
    char sbPresent;
    uint16_t kitOption;
    uint8_t musicDevice;
    uint8_t voiceDevice;
};
constexpr DeviceResult kResults[4] = {
    {'N', 0, 0, 0}, {'Y', 0, 7, 7}, {'Y', 1, 7, 8}, {'N', 0, 255, 255}};

void Put(uint8_t column, uint8_t row, uint8_t colour, std::string_view text) {
    SetScreenColour(colour);
    WriteTextAt(text, column, row, ScreenColour);
}

// The fixed part of the screen, row by row. The writes at column 2 of rows 3 and 4 are longer
// than the row and run on into the next one; the writes after them cover those tails.
void DrawLayout() {
    const std::string boxBottom =
        Blanks(1) + kFrame.bottomLeft + Repeat(kFrame.horizontal, 75) + kFrame.bottomRight;
    const std::string boxTop =
        Blanks(1) + kFrame.topLeft + Repeat(kFrame.horizontal, 75) + kFrame.topRight;
    const std::string divider = kFrame.teeRight + Repeat(kFrame.horizontal, 77) + kFrame.teeLeft;
    const std::string rateSide = kFrame.vertical + Blanks(28) + kFrame.vertical + Blanks(14) +
                                 kFrame.vertical + Blanks(33) + kFrame.vertical;

    Put(0, 0, 2, Blanks(30) + kFrame.topLeft + Repeat(kFrame.horizontal, 16) + kFrame.topRight);
    Put(0, 1, 2, Blanks(30) + kFrame.vertical + Blanks(1));
    Put(31, 1, 3, "   ORVELANDE   ");
    Put(47, 1, 2, std::string(1, kFrame.vertical));
    Put(0, 2, 2,
        Blanks(1) + kFrame.topLeft + Repeat(kFrame.horizontal, 28) + kFrame.teeUp +
            Repeat(kFrame.horizontal, 16) + kFrame.teeUp + Repeat(kFrame.horizontal, 29) +
            kFrame.topRight);
    Put(0, 3, 2, std::string{kFrame.topLeft, kFrame.bottomRight});
    Put(2, 3, 1, Blanks(34) + "INFORMATION :" + Blanks(46));
    Put(77, 3, 2, std::string{kFrame.bottomLeft, kFrame.topRight});
    Put(0, 4, 2, std::string{kFrame.bottomLeft, kFrame.topRight});
    Put(2, 4, 1, Blanks(19) + "Run with the /H option to get some help." + Blanks(37));
    Put(77, 4, 2, std::string{kFrame.topLeft, kFrame.bottomRight});
    Put(0, 5, 2, boxBottom);
    Put(0, 6, 2, boxTop);
    Put(0, 7, 2,
        std::string{kFrame.topLeft, kFrame.bottomRight} + Blanks(11) +
            "PLEASE CHOOSE YOUR SOUND DEVICE AND OUTPUT FREQUENCY" + Blanks(12) +
            kFrame.bottomLeft + kFrame.topRight);
    Put(0, 8, 2, divider);
    Put(0, 9, 2, kFrame.vertical + Blanks(77) + kFrame.vertical);
    Put(0, 10, 2,
        kFrame.vertical + Blanks(29) + kFrame.topLeft + Repeat(kFrame.horizontal, 12) +
            kFrame.topRight + Blanks(34) + kFrame.vertical);
    Put(0, 11, 2,
        kFrame.vertical + Blanks(28) + kFrame.topLeft + kFrame.bottomRight + Blanks(2) +
            "Sampling" + Blanks(2) + kFrame.bottomLeft + kFrame.topRight + Blanks(33) +
            kFrame.vertical);
    Put(0, 12, 2,
        kFrame.vertical + Blanks(28) + kFrame.teeRight + Repeat(kFrame.horizontal, 14) +
            kFrame.teeLeft + Blanks(33) + kFrame.vertical);
    for (uint8_t row = 13; row <= 15; ++row)
        Put(0, row, 2, rateSide);
    Put(0, 16, 2,
        kFrame.vertical + Blanks(28) + kFrame.bottomLeft + kFrame.topRight + Blanks(12) +
            kFrame.topLeft + kFrame.bottomRight + Blanks(33) + kFrame.vertical);
    Put(0, 17, 2,
        std::string{kFrame.bottomLeft, kFrame.topRight} + Blanks(28) + kFrame.bottomLeft +
            Repeat(kFrame.horizontal, 12) + kFrame.bottomRight + Blanks(33) + kFrame.topLeft +
            kFrame.bottomRight);
    Put(0, 18, 2, boxBottom);
    Put(0, 19, 2, boxTop);
    Put(0, 20, 2,
        std::string{kFrame.topLeft, kFrame.bottomRight} + Blanks(16) +
            "ARE YOU A FUNNY GUY AND DO YOU HAVE A DOG ?" + Blanks(16) + kFrame.bottomLeft +
            kFrame.topRight);
    Put(0, 21, 2, divider);
    Put(0, 22, 2,
        std::string{kFrame.bottomLeft, kFrame.topRight} + Blanks(75) + kFrame.topLeft +
            kFrame.bottomRight);
    Put(0, 23, 2, boxBottom);
    Put(0, 24, 1, "Hit");
    Put(4, 24, 2, "ESC");
    Put(8, 24, 1, "to exit.");
    Put(25, 24, 1, "Hit");
    Put(29, 24, 2, "Space");
    Put(35, 24, 1, "or");
    Put(38, 24, 2, "Enter");
    Put(44, 24, 1, "to start.");
    Put(58, 24, 1, "Use arrows to select.");
}

// The four devices and the four lines of the frequency box, the current ones highlighted. With
// "NONE" the box apologises instead; its highlighted line still moves.
void DrawChoices(uint8_t device, uint8_t line) {
    for (uint8_t d = 1; d <= 4; ++d)
        Put(kDevices[d - 1].column, kDeviceRow, d == device ? kSelected : kNormal,
            kDevices[d - 1].text);
    const std::string_view* lines = device == kNoDevice ? kSorry : kRates;
    for (uint8_t l = 1; l <= 4; ++l)
        Put(kRateColumn, static_cast<uint8_t>(kRateRow + l - 1), l == line ? kSelected : kNormal,
            lines[l - 1]);
}

void DrawAnswers(uint8_t answer) {
    for (uint8_t a = 1; a <= 2; ++a)
        Put(kAnswers[a - 1].column, kAnswerRow, a == answer ? kSelected : kNormal,
            kAnswers[a - 1].text);
}

// A held mouse button stands for a key that confirms; otherwise this waits for a key.
uint8_t NextKey() { return MouseState() ? kNoKey : ReadKeyCode(); }

bool Confirms(uint8_t key) { return key == kSpace || key == kEnter || MouseState(); }

// One step back or on through 1..count, wrapping round at both ends.
uint8_t StepBack(uint8_t value, uint8_t count) {
    return value == 1 ? count : static_cast<uint8_t>(value - 1);
}
uint8_t StepOn(uint8_t value, uint8_t count) {
    return value == count ? 1 : static_cast<uint8_t>(value + 1);
}

// Esc: the screen moves up and out, without retrace waits in SLOW mode.
uint8_t LeaveOnEsc() {
    for (uint16_t v = 0; v <= 25; ++v) {
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        WaitRetraceUnlessSlow();
    }
    return 1;
}

} // namespace

uint8_t SoundDeviceScreen(char& sbPresent, uint16_t& kitOption, uint8_t& musicDevice,
                          uint8_t& voiceDevice, uint16_t& mixRate, char& joystickOn) {
    SetVideoMode(3);
    pc::FillBytes(pc::kTextSegment, 0, 0, 8000); // both 25-row pages: character 0 on black
    SetDisplayStart(2000);                       // the blank second page is shown
    CursorOff();
    SetDacEntry(1, 30, 20, 63); // violet blue
    SetDacEntry(2, 40, 40, 63); // light blue
    SetDacEntry(3, 63, 0, 0);   // red
    SetDacEntry(4, 33, 33, 33); // grey

    uint8_t device = kNoDevice;
    uint8_t line = 1;
    DrawLayout();
    DrawChoices(device, line);
    // Slide in: the screen moves down into view.
    for (int v = 25; v >= 0; --v) {
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        WaitRetrace();
    }

    for (bool confirmed = false; !confirmed;) {
        const uint8_t key = NextKey();
        if (key == kEsc)
            return LeaveOnEsc();
        switch (key) {
        case kLeft: device = StepBack(device, 4); break;
        case kRight: device = StepOn(device, 4); break;
        case kUp: line = StepBack(line, 4); break;
        case kDown: line = StepOn(line, 4); break;
        default: break;
        }
        DrawChoices(device, line);
        confirmed = Confirms(key);
    }
    const DeviceResult& result = kResults[device - 1];
    sbPresent = result.sbPresent;
    kitOption = result.kitOption;
    musicDevice = result.musicDevice;
    voiceDevice = result.voiceDevice;
    mixRate = device == kNoDevice ? 0 : kMixRates[line - 1];

    // The second question waits until the key or button that confirmed the first is let go.
    while (KeyOrButtonHeld()) {
    }
    uint8_t answer = 2;
    DrawAnswers(answer);
    while (KeyOrButtonHeld()) {
    }
    for (bool confirmed = false; !confirmed;) {
        const uint8_t key = NextKey();
        if (key == kEsc)
            return LeaveOnEsc();
        if (key == kLeft)
            answer = StepBack(answer, 2);
        else if (key == kRight)
            answer = StepOn(answer, 2);
        DrawAnswers(answer);
        confirmed = Confirms(key);
    }
    joystickOn = answer == 1 ? 'Y' : 'N';

    // Slide out: the screen moves up; the blank second page stays on display.
    for (uint16_t v = 0; v <= 25; ++v) {
        SetDisplayStart(static_cast<uint16_t>(80 * v));
        WaitRetrace();
    }
    return 0;
}
