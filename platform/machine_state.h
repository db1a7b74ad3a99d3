// The global record of the virtual PC, for the platform's own units only.
#pragma once

#ifndef ORV_PLATFORM_BUILD
#error "for the units of platform/ only"
#endif

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/vga.h"

namespace pc {

// A DAC entry committed while a frame was being scanned out, and the scan line from which
// it shows.
struct DacEvent {
    uint16_t line;
    uint8_t index;
    DacColour colour;
};

struct ArenaBlock {
    uint16_t segment = 0;
    uint32_t paragraphs = 0;
    std::unique_ptr<uint8_t[]> memory; // 65536 bytes
};

struct OpenFile {
    bool used = false;
    int fd = -1; // the host's file descriptor
    bool writable = false;
    // A file opened for writing is never written in place: the first write copies it into a
    // temporary file of the user's folder (a file created starts as an empty one there), the
    // handle goes on in that copy, and closing the handle renames it over `name` in the user's
    // folder. Until then, and for good when the program ends without closing, the file keeps
    // what it held.
    bool copyOnWrite = false; // opened for writing, nothing written yet: fd reads the file opened
    bool temporary = false;   // fd is the temporary file `temp`
    std::array<char, 256> name{};
    std::array<char, 48> temp{};
    // The file is read from the host a buffer at a time: ahead[aheadPos, aheadEnd) are its next
    // bytes, read from the host but not yet by the program, so that a program reading a byte
    // at a time makes one host read per buffer. The host's position is aheadEnd - aheadPos
    // bytes past the program's; a seek or a write puts it back first.
    std::array<uint8_t, 4096> ahead{};
    uint32_t aheadPos = 0, aheadEnd = 0;
};

// One folder of the DOS current directory and the names of its files when last listed.
struct DirLayer {
    struct Entry {
        std::string name;
        bool readable = false; // a regular file, or a link to one inside the folder
        bool link = false;
    };
    std::filesystem::path dir;
    std::string resolved; // dir with every link resolved, as last listed
    std::vector<Entry> entries;
    bool listed = false;
};

struct Machine {
    MachineConfig config{};
    Host* host = nullptr;

    // Clock and beam.
    uint64_t now = 0;
    uint64_t frame = 0;       // number of the frame being scanned out
    uint64_t nextHandOff = 0; // time of the next retrace start
    bool inHandOff = false;   // the host is being handed a frame: the clock stands still
    // Polling: the last access was a 3DAh read (nothing else in between), and what it read.
    bool statusPolled = false;
    uint8_t lastStatus = 0;
    uint32_t keyboardPollStreak = 0;

    // The palette of the frame being scanned out as it stood at its first line, and the DAC
    // changes made on its lines since (render.h).
    std::array<DacColour, 256> frameDac{};
    std::vector<DacEvent> dacEvents; // capacity reserved at power-on, never grows per frame
    bool dacEventsOverflow = false;

    VgaState vga;

    // Keyboard: the BIOS buffer (16 keystrokes), port 60h and the flag byte lives in 0040h.
    std::array<uint16_t, 16> keyBuffer{};
    uint8_t keyHead = 0, keyCount = 0;
    uint8_t port60 = 0;

    // Mouse driver and joystick.
    int16_t mickeysX = 0, mickeysY = 0; // the driver's motion counters, wrapping
    int16_t mouseX = 320, mouseY = 100;
    int32_t mouseSubY = 0;
    bool mouseLeft = false;
    uint8_t joystickButtons = 0; // bit 0 = button 1 pressed

    // Cursor of page 0 (also in the BIOS data area).
    uint8_t cursorColumn = 0, cursorRow = 0;

    // Fixed memory blocks: BIOS data area and ROM.
    std::array<uint8_t, 65536> biosData{};
    std::array<uint8_t, 65536> rom{};
    std::array<uint8_t, 65536> nowhere{}; // reads FFh, writes vanish

    // Conventional memory arena: first paragraph and size, the blocks in address order.
    uint16_t arenaFirst = 0x1000;
    uint32_t arenaParagraphs = 0;
    std::vector<ArenaBlock> blocks;
    // What conventional memory holds outside the allocated blocks: a block's bytes go back
    // here when it is freed and come out again when memory there is allocated, as a heap
    // hands back a freed block with whatever was last written into it.
    std::vector<uint8_t> conventional;
    std::array<int32_t, 65536> blockAt{}; // segment -> index into blocks + 1, 0 = none
    bool umbLinked = true;

    // DOS.
    // The current directory: the user's own folder above the content pack. Names are looked
    // up in the user's folder first; whatever the program writes lands there. Both are the
    // same folder when the pack is the user's own (oneLayer).
    DirLayer user, pack;
    bool oneLayer = true;
    uint32_t tempCount = 0; // temporary files made, for their names
    std::string commandTail;
    std::array<OpenFile, 20> files{};
    uint16_t stdinInfo = 0x80D3;
    uint16_t stdoutInfo = 0x80D3;
    std::vector<std::string> diagnosticsSaid; // lines given to the host since power-on

    // Runtime.
    uint32_t randSeed = 0;

    // Bytes read from a file land here first and reach their destination once the read's
    // time has passed, as they would have arrived by the end of the DOS call.
    std::array<uint8_t, 65536> readBuffer{};
};

extern Machine gMachine;
inline Machine& M() { return gMachine; }

// Hooks between the platform's units.
void ResetClock();
void ResetVga();
void ResetBios();
void ResetMemory(uint32_t arenaParagraphs);
void ResetDos();
void NoteOtherActivity(); // anything but a 3DAh read breaks a polling streak
// Moves the clock to the first instant, among those at which the 3DAh status bits change
// (JumpToNextStatusChange's), where (status & mask) == want, handing off the frames on the
// way at their retrace starts, and returns the status there. Never returns when no such
// instant comes (the host ends the run from a hand-off).
uint8_t PollStatusSkipping(uint8_t mask, uint8_t want);

} // namespace pc
