// Where the virtual PC meets a host (the window or the headless runner).
//
// The platform calls the host at every frame hand-off and for text written to DOS standard
// output; the host feeds input in from there. A host never reaches into VGA registers: it
// sees the picture only through render.h and the text page through TextPage().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace pc {

class Host {
public:
    virtual ~Host() = default;
    // The beam has reached the vertical retrace: frame `number` is finished. The host may
    // render it (RenderFrame), deliver the input that arrived for the next frame, or end the
    // run by throwing ProgramEnd. Virtual time is frame * kFrameNs + retrace start.
    virtual void FrameDone(uint64_t number) = 0;
    // Bytes the program wrote to DOS standard output.
    virtual void Stdout(std::string_view bytes) = 0;
    // The program asks DOS to open or create the file `name` (as the program spells it),
    // whether or not it exists. For logs and tests; the clock stands still meanwhile.
    virtual void FileOpening(std::string_view name) { (void)name; }
    // One line (no line end) the virtual PC has for the user about their files, outside the
    // program's own output: a host shows it on its error output.
    virtual void Diagnostic(std::string_view line) = 0;
};

struct MachineConfig {
    MachineProfile profile{};
    uint32_t arenaParagraphs = 0x8000; // 512 KiB of free conventional memory
};

// Power-on: every device to its initial state (text mode 3, empty keyboard buffer, mouse at
// rest, clock at 0) and the host that receives frames.
void PowerOn(const MachineConfig& config, Host* host);

// Runs a program on the machine and returns its exit code. The program ends by DosExit, by a
// run-time error, or by the host throwing ProgramEnd; returning from `program` is exit code 0.
int RunProgram(const std::function<void()>& program);

// Input, delivered by the host from FrameDone (it becomes visible to the program at once).
void InjectMouseMotion(int dx, int dy); // mickeys, dy > 0 towards the viewer
void InjectMouseButton(bool leftDown);
// A key pressed: its make code reaches port 60h and, unless `hold` only changes port 60h,
// the keystroke (scan code, character code) enters the BIOS buffer.
void InjectKeyDown(uint8_t scan, uint8_t ascii);
void InjectKeyUp(uint8_t scan);                   // the break code (scan | 80h) reaches port 60h
void InjectJoystickButton(int button, bool down); // button 1..4

// The keyboard lights the BIOS flag byte asks for: bit 4 Scroll, 5 Num, 6 Caps Lock.
uint8_t KeyboardLights();

// The displayed 80x25 text page (from the CRTC start address) as 2000 cells of character and
// attribute, and as UTF-8 text of 25 lines.
void TextPage(uint8_t chars[2000], uint8_t attributes[2000]);
bool DisplayIsText(); // the VGA is in the 80x25 text mode
std::string TextPageUtf8();

} // namespace pc
