// The language runtime: heap, checked files, run-time errors, Random.
#include "platform/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/machine_state.h"
#include "platform/memory.h"

namespace pc {

std::string CheckedFile::Place() const { return std::string(routine) + "(" + name + ")"; }

// The name is kept only for error reports and is cut to 63 characters to leave room for the
// terminator. OpenChecked and CreateChecked pass the uncut name to DOS.
CheckedFile MakeCheckedFile(uint16_t handle, const char* routine, std::string_view name) {
    CheckedFile file;
    file.handle = handle;
    file.routine = routine;
    const size_t n = std::min(name.size(), sizeof file.name - 1);
    std::memcpy(file.name, name.data(), n);
    file.name[n] = '\0';
    return file;
}

// The report goes out before DosExit, since nothing runs after it. The exit code keeps the low
// byte of the error number, so 203 passes unchanged.
void RunError(uint16_t code, std::string_view place) {
    std::string line = "Runtime error " + std::to_string(code) + " at ";
    line += place;
    line += ".\r\n";
    DosWriteStdout(line);
    DosExit(static_cast<uint8_t>(code));
}

uint16_t HeapAllocate(uint32_t bytes, std::string_view place) {
    // Rounds up to whole 16-byte paragraphs: 1 and 16 bytes take one, 17 take two.
    const uint16_t segment = ArenaAllocate((bytes + 15) / 16);
    if (segment == 0)
        RunError(kRunErrorHeapOverflow, place);
    return segment;
}

void HeapFree(uint16_t segment) { ArenaFree(segment); }

CheckedFile OpenChecked(std::string_view name, const char* routine, OpenMode mode) {
    // Built with handle 0 before the open, so that a failed open can already name its place; the
    // real handle goes in once DOS has returned it.
    CheckedFile file = MakeCheckedFile(0, routine, name);
    const DosResult r = DosOpen(name, mode);
    if (r.error)
        RunError(r.error, file.Place());
    file.handle = static_cast<uint16_t>(r.value);
    return file;
}

CheckedFile CreateChecked(std::string_view name, const char* routine) {
    CheckedFile file = MakeCheckedFile(0, routine, name);
    const DosResult r = DosCreate(name);
    if (r.error)
        RunError(r.error, file.Place());
    file.handle = static_cast<uint16_t>(r.value);
    return file;
}

uint32_t ReadUpTo(CheckedFile& file, uint8_t* dst, uint32_t count) {
    const DosResult r = DosRead(file.handle, dst, count);
    if (r.error)
        RunError(r.error, file.Place());
    return r.value;
}

uint32_t ReadUpTo(CheckedFile& file, uint16_t segment, uint16_t offset, uint16_t count) {
    const DosResult r = DosReadToSegment(file.handle, segment, offset, count);
    if (r.error)
        RunError(r.error, file.Place());
    return r.value;
}

void ReadChecked(CheckedFile& file, uint8_t* dst, uint32_t count) {
    // A DOS error ends the program inside ReadUpTo with its own code, so only a read that
    // succeeded but came up short gets here as error 100.
    if (ReadUpTo(file, dst, count) != count)
        RunError(kRunErrorRead, file.Place());
}

void ReadChecked(CheckedFile& file, uint16_t segment, uint16_t offset, uint16_t count) {
    if (ReadUpTo(file, segment, offset, count) != count)
        RunError(kRunErrorRead, file.Place());
}

void WriteChecked(CheckedFile& file, const uint8_t* src, uint32_t count) {
    const DosResult r = DosWrite(file.handle, src, count);
    if (r.error)
        RunError(r.error, file.Place());
    // DOS reports a full disk as a successful write with a smaller count, so the count has to be
    // compared as well.
    if (r.value != count)
        RunError(kRunErrorWrite, file.Place());
}

void SeekChecked(CheckedFile& file, uint32_t position) {
    const DosResult r = DosSeek(file.handle, static_cast<int32_t>(position), 0);
    if (r.error)
        RunError(r.error, file.Place());
}

uint32_t FileSizeChecked(CheckedFile& file) {
    // Moving by 0 from the current position (origin 1) yields that position, and by 0 from the end
    // (origin 2) yields the size. The third seek puts the file back where it was, so callers can
    // ask in the middle of reading.
    const DosResult here = DosSeek(file.handle, 0, 1);
    const DosResult end = DosSeek(file.handle, 0, 2);
    const DosResult back = DosSeek(file.handle, static_cast<int32_t>(here.value), 0);
    if (here.error || end.error || back.error)
        RunError(here.error ? here.error : end.error ? end.error : back.error, file.Place());
    return end.value;
}

void CloseChecked(CheckedFile& file) {
    const DosResult r = DosClose(file.handle);
    if (r.error)
        RunError(r.error, file.Place());
}

void Randomize() {
    if (M().config.randomizeSeed) {
        M().randSeed = *M().config.randomizeSeed;
        return;
    }
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the upper half of the tick count into the lower, so that both affect the 32-bit seed.
    M().randSeed = static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

void SetRandomSeed(uint32_t seed) { M().randSeed = seed; }
uint32_t RandomSeed() { return M().randSeed; }

uint32_t Random(uint32_t range) {
    Machine& m = M();
    m.randSeed = m.randSeed * 134775813u + 1u;
    // Scales the whole seed to the range by taking the upper half of a 64-bit product, which stays
    // below range without a division. From seed 0, the second call steps to 134775814, and with
    // range 100 returns 3.
    return static_cast<uint32_t>((static_cast<uint64_t>(m.randSeed) * range) >> 32);
}

} // namespace pc
