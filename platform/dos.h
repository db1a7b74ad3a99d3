// The DOS services of the virtual PC (int 21h): files in the current directory, memory
// blocks, the console device and its IOCTL, program exit. The current directory and the
// command tail are the host's to set (host_link.h).
//
// File names are matched without regard to case, as DOS matched them ("FunPart.TIT" opens a
// file stored as FUNPART.TIT), and only inside the current directory: a name that holds a
// path separator, a drive or ".." is not found. The current directory is the user's own
// folder over the read-only content pack (host_link.h): a file is read from the user's folder
// when it is there, and whatever is written lands there; a file written replaces the old one
// only when it is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// DOS error codes.
inline constexpr uint16_t kErrFileNotFound = 2;
inline constexpr uint16_t kErrTooManyFiles = 4;
inline constexpr uint16_t kErrAccessDenied = 5;
inline constexpr uint16_t kErrInvalidHandle = 6;
inline constexpr uint16_t kErrArenaTrashed = 7;
inline constexpr uint16_t kErrInsufficientMemory = 8;
inline constexpr uint16_t kErrInvalidBlock = 9;

// The result of a DOS call: error 0 means success and `value` holds the result (a handle,
// a byte count, a segment, a file position); otherwise `value` holds what DOS leaves in the
// register (for a failed allocation: the largest block available, in paragraphs).
struct DosResult {
    uint32_t value = 0;
    uint16_t error = 0;
};

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

inline constexpr uint16_t kStdin = 0;
inline constexpr uint16_t kStdout = 1;

// The command tail of the program segment prefix: the DOS parameters separated by blanks, at
// most 127 characters, as DOS passed them (the host sets it, see host_link.h).
const std::string& CommandTail();

DosResult DosOpen(std::string_view name, OpenMode mode);          // 3Dh
DosResult DosCreate(std::string_view name);                       // 3Ch
DosResult DosClose(uint16_t handle);                              // 3Eh
DosResult DosRead(uint16_t handle, uint8_t* dst, uint32_t count); // 3Fh into the program's own data
DosResult DosReadToSegment(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
DosResult DosWrite(uint16_t handle, const uint8_t* src, uint32_t count); // 40h
DosResult DosSeek(uint16_t handle, int32_t offset, uint8_t whence); // 42h: 0 start, 1 here, 2 end

// Standard output: the text goes through the BIOS teletype onto the text screen and to the
// host's standard output as well.
void DosWriteStdout(std::string_view text);
// A line for the person at the host, on the host's error output: outside the machine, never on
// the text screen nor in the program's standard output, and costing no virtual time. For what
// the virtual PC can tell about the user's own files that DOS had no way to say. Each line is
// said once from power-on: the same line again is dropped.
void HostDiagnostic(std::string_view line);
// Standard input in cooked mode: keys from the BIOS keyboard, echoed, Backspace edits, Enter
// ends the line (the line end is echoed as CR LF and not returned).
std::string DosReadLine();

uint16_t DosIoctlGetInfo(uint16_t handle);            // 4400h
void DosIoctlSetInfo(uint16_t handle, uint16_t info); // 4401h

DosResult DosAllocate(uint16_t paragraphs); // 48h
DosResult DosFree(uint16_t segment);        // 49h
void DosSetUpperMemoryLink(uint16_t link);  // 5803h

// Ends the program with the exit code (4Ch). Never returns: it unwinds to the host (by
// throwing ProgramEnd, see host_link.h).
[[noreturn]] void DosExit(uint8_t code);

} // namespace pc
