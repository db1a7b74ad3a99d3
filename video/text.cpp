// Text output through the BIOS, and the one interactive error report.
#include "video/text.h"

#include <cctype>
#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"

void CursorOff() { pc::BiosSetCursorShape(0x26, 0x07); }
void CursorOn() { pc::BiosSetCursorShape(0x06, 0x07); }
void SetCursor(uint8_t column, uint8_t row) { pc::BiosSetCursor(column, row); }
uint8_t CursorRow() { return pc::BiosCursorRow(); }

void WriteTextAt(std::string_view text, uint8_t column, uint8_t row, uint8_t attribute) {
    pc::BiosWriteString(text.data(), static_cast<uint32_t>(text.size()), column, row, attribute);
    // A string that ended below the last row leaves the screen scrolled up until the cursor
    // is back on row 24; the new bottom row is zero bytes (an invisible blank row).
    while (CursorRow() >= 25) {
        pc::CopyBytes(pc::kTextSegment, 0x0000, pc::kTextSegment, 0x00A0, 4000);
        pc::FillBytes(pc::kTextSegment, 0x0F00, 0, 160);
        SetCursor(0, static_cast<uint8_t>(CursorRow() - 1));
    }
}

void ErrorBox(std::string_view message) {
    WriteTextAt(std::string("Oooops! an error occurred : ") + std::string(message), 0, 0, 15);
    ConsoleCooked(pc::kStdin);
    char answer = 0;
    do {
        WriteTextAt("(E)xit or (C)ontinue ? ", 0, 1, 15);
        const std::string line = pc::DosReadLine();
        answer =
            line.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    } while (answer != 'E' && answer != 'C');
    ConsoleRaw(pc::kStdin);
    if (answer == 'E') {
        WriteTextAt("Exiting .....", 0, 2, 15);
        pc::DosExit(1);
    }
    WriteTextAt("System may halt...", 0, 2, 15);
}

uint16_t ConsoleDeviceInfo(uint16_t handle) { return pc::DosIoctlGetInfo(handle); }

void ConsoleRaw(uint16_t handle) {
    pc::DosIoctlSetInfo(handle, static_cast<uint16_t>((ConsoleDeviceInfo(handle) & 0x00FF) | 0x20));
}

void ConsoleCooked(uint16_t handle) {
    pc::DosIoctlSetInfo(handle, static_cast<uint16_t>(ConsoleDeviceInfo(handle) & 0x00DF));
}

void WriteConsole(std::string_view text) { pc::DosWriteStdout(text); }

void PrintLine(std::string_view text) {
    pc::DosWriteStdout(text);
    pc::DosWriteStdout("\r\n");
}
