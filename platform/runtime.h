// The language runtime the programs were built with: the heap, files with I/O checking, the
// run-time error report and the pseudo-random generator.
//
// Run-time errors end the program with one console line, "Runtime error N at PLACE", where
// PLACE names the routine and the file involved, and the error number as the exit code:
// 2 file not found, 5 access denied, 100 a read that found fewer bytes than requested,
// 101 a write that could not write them all, 203 heap overflow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace pc {

inline constexpr uint16_t kRunErrorRead = 100;
inline constexpr uint16_t kRunErrorWrite = 101;
inline constexpr uint16_t kRunErrorHeapOverflow = 203;

[[noreturn]] void RunError(uint16_t code, std::string_view place);

// Heap blocks come from the conventional-memory arena. Allocation failure is run-time
// error 203. The block starts at offset 0 of the returned segment.
uint16_t HeapAllocate(uint32_t bytes, std::string_view place);
void HeapFree(uint16_t segment);

// A file opened with I/O checking: every failure is a run-time error naming `place`.
// The place of a failure is kept as the routine and the file name, in fixed storage, and put
// together only when there is an error to report: opening a file allocates nothing.
struct CheckedFile {
    uint16_t handle = 0;
    const char* routine = "";
    char name[64] = {};
    std::string Place() const;
};
CheckedFile MakeCheckedFile(uint16_t handle, const char* routine, std::string_view name);
// `routine` names the caller in the report; it must outlive the file (a string literal).
CheckedFile OpenChecked(std::string_view name, const char* routine, OpenMode mode);
CheckedFile CreateChecked(std::string_view name, const char* routine);
void ReadChecked(CheckedFile& file, uint8_t* dst, uint32_t count);
void ReadChecked(CheckedFile& file, uint16_t segment, uint16_t offset, uint16_t count);
// Reads up to count bytes and returns how many there were (a short read is no error).
uint32_t ReadUpTo(CheckedFile& file, uint8_t* dst, uint32_t count);
uint32_t ReadUpTo(CheckedFile& file, uint16_t segment, uint16_t offset, uint16_t count);
void WriteChecked(CheckedFile& file, const uint8_t* src, uint32_t count);
void SeekChecked(CheckedFile& file, uint32_t position);
uint32_t FileSizeChecked(CheckedFile& file);
void CloseChecked(CheckedFile& file);

// The runtime's linear congruential generator (seed * 134775813 + 1, modulo 2^32).
void Randomize(); // seeds from the clock (or the seed the host fixed at power-on)
void SetRandomSeed(uint32_t seed);
uint32_t RandomSeed();
uint32_t Random(uint32_t range); // 0 .. range-1 (0 when range is 0)

} // namespace pc
