// Where the virtual PC meets a host (the window or the headless runner, and the tests and
// tools that drive the machine as a host does): the whole of what only a host calls. The
// demo's units see the devices through the other headers of platform/ and never this one.
//
// The platform calls the host at every frame hand-off and for text written to DOS standard
// output; the host feeds input in from there. A host never reaches into VGA registers: it
// sees the picture only through render.h and the text page through TextPage().
#pragma once

#ifdef ORV_DEMO_UNIT
#error "the hosts' side of the virtual PC, not for the demo"
#endif

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
    // What the runtime's Randomize (runtime.h) seeds the pseudo-random generator with. Unset,
    // it is taken from this computer's clock, as the period machine's time of day differed
    // from run to run; a host fixes it (--seed) so that a run repeats exactly.
    std::optional<uint32_t> randomizeSeed;
};

// Power-on: every device to its initial state (text mode 3, empty keyboard buffer, mouse at
// rest, clock at 0) and the host that receives frames.
void PowerOn(const MachineConfig& config, Host* host);

// Runs a program on the machine and returns its exit code. The program ends by DosExit, by a
// run-time error, or by the host throwing ProgramEnd; returning from `program` is exit code 0.
// The files the program left open are closed (CloseProgramFiles).
int RunProgram(const std::function<void()>& program);

// Thrown by DosExit and by a host that ends the run (frame limit, window closed).
struct ProgramEnd {
    int code = 0;
    std::string reason; // empty for the program's own exit
};

// The current directory, where DOS finds the program's files: two folders seen as one. Below,
// the content pack, read-only; above it, the user's own folder. A name is looked up in the
// user's folder first, then in the pack (without regard to case in each). Whatever the program
// writes lands in the user's folder, which is made at the first write: a file opened for
// writing is copied there at its first write (one opened for reading and writing and never
// written changes nothing), and a file written goes into a temporary file there that replaces
// the name when the program closes it, so that a write that fails halfway (a full disk) leaves
// the file as it was; the temporary files of processes that no longer run (a save killed before
// its rename) are removed at the next write there. A link whose target lies outside its
// folder, or is no regular file, reads as not there; a link is never written through (the new
// file replaces it). Set by the host before the program starts; with one folder, it is both
// (its files' read-only attribute then stands, as it does for the user's folder).
void SetCurrentDirectory(const std::filesystem::path& pack, const std::filesystem::path& user);
void SetCurrentDirectory(const std::filesystem::path& dir);
const std::filesystem::path& CurrentDirectory(); // the pack

// The program's files at the end of a run: every handle still open is closed, and what was
// written through a handle the program never closed is dropped, its file left as it was.
// RunProgram and DosExit do this; a host that runs the program itself calls it at the end.
void CloseProgramFiles();

// The command tail the program reads (dos.h: CommandTail): the DOS parameters separated by
// blanks, cut to 127 characters as DOS cut them. Set by the host before the program starts.
void SetCommandTail(std::string_view tail);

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
// attribute, and as UTF-8 text of 25 lines: what the frame handed off last shows (render.h),
// blanks while the screen is off.
void TextPage(uint8_t chars[2000], uint8_t attributes[2000]);
bool DisplayIsText(); // the VGA is in the 80x25 text mode
std::string TextPageUtf8();

// The hardware cursor on that page: its cell, and whether it is seen there (the CRTC's
// cursor-off bit clear, its start line not below its end line, its place inside the page).
struct TextCursorState {
    int column = 0, row = 0;
    bool shown = false;
};
TextCursorState TextCursor();

// ---- Audio: the one mixer of the kit's music and the driver's voices ----------------------

inline constexpr uint32_t kMixRate = 44100; // output: 16-bit stereo

// Renders `frames` stereo frames of the machine's sound, interleaved left/right.
void MixAudio(int16_t* out, size_t frames);

// Moves the sound on by `frames` stereo frames without rendering them, for a host with no one
// listening: what the program can observe (the voice status word) changes exactly as with
// MixAudio, but a host that skips must skip for the whole run (the music stands still).
void SkipAudio(size_t frames);

// Stereo frames the headless host pulls after displayed frame `number`, so that the audio
// follows virtual time exactly: frame n ends at (n + 1) * kFrameNs.
size_t AudioFramesForFrame(uint64_t number);

// Back to power-on: nothing plays, the kit is not initialised.
void ResetSound();

// What the program last told the voice driver (port, IRQ, DMA, speaker), for a host or a
// test to show; the driver model plays the same whatever they are.
struct VoiceDriverSettings {
    uint16_t port = 0, irq = 0, dma = 0;
    bool speakerOn = false;
};
VoiceDriverSettings CurrentVoiceDriverSettings();

} // namespace pc
