// The machine clock and the raster beam of the virtual PC.
//
// The programs are single-threaded and pace themselves by polling port 3DAh. There is no
// real time inside the machine: one virtual clock, a count of nanoseconds since power-on,
// advances by the cost of everything the program does that took time on the period
// machine (a port access, a BIOS or mouse-driver call, a byte moved to video memory, a byte
// read from a file). The beam position, and so the retrace bits of 3DAh, is derived from the
// clock: the VGA's 70.086 Hz frame of 449 lines of 31.78 us, 400 of them displayed.
//
// When the clock crosses the start of a vertical retrace the frame is finished and handed to
// the host (see host_link.h); the host may end the run from there.
#pragma once

#include <cstdint>

namespace pc {

// What things cost on the machine being imitated. All values in nanoseconds. The defaults
// are a 486 with an ISA VGA card, as the program was tuned for; the figures include the
// code the program runs around each access (a Pascal call per port access, say).
struct MachineProfile {
    uint32_t dacWriteNs = 1500;       // one write to 3C7h/3C8h/3C9h: an 8-bit ISA I/O cycle
    uint32_t dacReadNs = 1500;        // one read of 3C9h, the same cycle the other way
    uint32_t statusReadNs = 1000;     // one read of Input Status 1 (3DAh)
    uint32_t portNs = 1500;           // any other port access
    uint32_t videoWriteNs = 160;      // per byte written to video memory over the ISA bus
    uint32_t videoReadNs = 300;       // per byte read from video memory
    uint32_t modeSetNs = 15'000'000;  // BIOS mode set, including the memory clear
    uint32_t biosCallNs = 10'000;     // a cursor, shape or keyboard BIOS call
    uint32_t teletypeNs = 40'000;     // one character through the BIOS teletype
    uint32_t mouseCallNs = 75'000;    // one mouse-driver call (int 33h)
    uint32_t joystickCallNs = 20'000; // BIOS joystick switches (int 15h, function 84h)
    uint32_t dosCallNs = 20'000;      // one DOS call (open, close, seek, a read or write call)
    uint32_t fileByteNs = 600;        // per byte moved by a file read or write
};

// VGA timing: 25.175 MHz dot clock, 800 dots a line, 449 lines a frame.
inline constexpr uint64_t kLineNs = 31778;
inline constexpr uint32_t kLinesPerFrame = 449;
inline constexpr uint64_t kFrameNs = kLineNs * kLinesPerFrame;
inline constexpr uint32_t kDisplayLines = 400;
inline constexpr uint64_t kLineDisplayNs = kLineNs * 640 / 800; // display enable within a line
inline constexpr uint32_t kRetraceFirstLine = 412;              // vertical sync, two lines
inline constexpr uint32_t kRetraceLastLine = 413;

// Nanoseconds since power-on.
uint64_t Now();

// Advances the clock by ns. Crossing the start of a vertical retrace hands the finished frame
// to the host first; the host may end the run from there (by throwing ProgramEnd).
void Advance(uint64_t ns);

// Number of frames handed to the host so far; the frame being drawn now has this number.
uint64_t FrameNumber();

// Nanoseconds from now to the next frame hand-off (0 during one). Work whose accesses cost
// less in all is over before the host sees the frame: it may be done at once and charged in
// one Advance.
uint64_t UntilHandOff();

// The beam at the current time: line 0..448 of the frame, and the 3DAh status bits
// (bit 3 vertical retrace, bit 0 display disabled).
uint32_t BeamLine();
uint8_t InputStatus1();

// Moves the clock to the next instant at which the 3DAh status bits change (or to the next
// change of bit 3 alone when onlyRetrace is set). Used for polling loops whose outcome cannot
// change in between.
void JumpToNextStatusChange(bool onlyRetrace);

// Moves the clock to the next frame hand-off: input reaches the machine only there, so a
// program that waits for a key loses nothing by skipping to it.
void JumpToNextFrame();

MachineProfile& Profile();

} // namespace pc
