// DOS services of the virtual PC: files, memory, console, exit.
#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/bios.h"
#include "platform/machine_state.h"
#include "platform/memory.h"

namespace pc {

namespace {

void Charge(uint64_t ns) {
    NoteOtherActivity();
    Advance(ns);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A plain file name of the current directory: no drive, no path, nothing above it.
bool PlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == name.npos;
}

// The file in the current directory whose name matches without regard to case.
std::filesystem::path FindFile(std::string_view name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(M().currentDir, ec)) {
        if (SameNameIgnoringCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return {};
}

bool ReadOnly(const std::filesystem::path& path) {
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    return ec || (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

DosResult NewHandle(std::FILE* stream, bool writable, std::string name) {
    Machine& m = M();
    for (size_t h = 5; h < m.files.size(); ++h) {
        if (!m.files[h].used) {
            m.files[h] = {true, stream, writable, std::move(name)};
            return {static_cast<uint32_t>(h), 0};
        }
    }
    std::fclose(stream);
    return {0, kErrTooManyFiles};
}

OpenFile* FileFor(uint16_t handle) {
    Machine& m = M();
    if (handle >= m.files.size() || !m.files[handle].used)
        return nullptr;
    return &m.files[handle];
}

} // namespace

void SetCommandTail(std::string_view tail) { M().commandTail = std::string(tail.substr(0, 127)); }
const std::string& CommandTail() { return M().commandTail; }

void SetCurrentDirectory(const std::filesystem::path& dir) { M().currentDir = dir; }
const std::filesystem::path& CurrentDirectory() { return M().currentDir; }

DosResult DosOpen(std::string_view name, OpenMode mode) {
    Charge(M().config.profile.dosCallNs);
    if (!PlainName(name))
        return {0, kErrFileNotFound};
    const std::filesystem::path path = FindFile(name);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return {0, kErrFileNotFound};
    const bool writable = mode != OpenMode::Read;
    if (writable && ReadOnly(path))
        return {0, kErrAccessDenied};
    std::FILE* stream = std::fopen(path.c_str(), writable ? "r+b" : "rb");
    if (!stream)
        return {0, kErrAccessDenied};
    return NewHandle(stream, writable, path.filename().string());
}

DosResult DosCreate(std::string_view name) {
    Charge(M().config.profile.dosCallNs);
    if (!PlainName(name))
        return {0, kErrFileNotFound};
    std::filesystem::path path = FindFile(name);
    if (path.empty())
        path = M().currentDir / std::string(name);
    else if (ReadOnly(path))
        return {0, kErrAccessDenied};
    std::FILE* stream = std::fopen(path.c_str(), "w+b");
    if (!stream)
        return {0, kErrAccessDenied};
    return NewHandle(stream, true, path.filename().string());
}

DosResult DosClose(uint16_t handle) {
    Charge(M().config.profile.dosCallNs);
    OpenFile* f = FileFor(handle);
    if (!f)
        return {0, kErrInvalidHandle};
    const bool ok = std::fclose(f->stream) == 0;
    *f = OpenFile{};
    return {0, static_cast<uint16_t>(ok ? 0 : kErrAccessDenied)};
}

DosResult DosRead(uint16_t handle, uint8_t* dst, uint32_t count) {
    const MachineProfile& p = Profile();
    OpenFile* f = FileFor(handle);
    if (!f) {
        Charge(p.dosCallNs);
        return {0, kErrInvalidHandle};
    }
    uint32_t total = 0;
    Charge(p.dosCallNs);
    while (total < count) {
        uint8_t* buffer = M().readBuffer.data();
        const size_t chunk = std::min<size_t>(count - total, M().readBuffer.size());
        const size_t got = std::fread(buffer, 1, chunk, f->stream);
        Charge(static_cast<uint64_t>(got) * p.fileByteNs);
        std::memcpy(dst + total, buffer, got);
        total += static_cast<uint32_t>(got);
        if (got < chunk)
            break;
    }
    return {total, 0};
}

DosResult DosReadToSegment(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
    const Segment s = Resolve(segment);
    uint32_t total = 0;
    if (s.linear && !s.readOnly) {
        // A read that reaches the end of the segment wraps to its start.
        const uint32_t first = std::min<uint32_t>(count, 65536u - offset);
        DosResult r = DosRead(handle, s.linear + offset, first);
        if (r.error)
            return r;
        total = r.value;
        if (total == first && first < count) {
            r = DosRead(handle, s.linear, count - first);
            total += r.value;
        }
    } else {
        uint8_t buffer[4096];
        while (total < count) {
            const uint32_t chunk = std::min<uint32_t>(sizeof buffer, count - total);
            const DosResult r = DosRead(handle, buffer, chunk);
            if (r.error)
                return r;
            for (uint32_t i = 0; i < r.value; ++i)
                WriteByte(segment, static_cast<uint16_t>(offset + total + i), buffer[i]);
            total += r.value;
            if (r.value < chunk)
                break;
        }
        return {total, 0};
    }
    if (s.video)
        ChargeVideo(0, total);
    return {total, 0};
}

DosResult DosWrite(uint16_t handle, const uint8_t* src, uint32_t count) {
    const MachineProfile& p = Profile();
    if (handle == kStdout) {
        DosWriteStdout(std::string_view(reinterpret_cast<const char*>(src), count));
        return {count, 0};
    }
    OpenFile* f = FileFor(handle);
    if (!f || !f->writable) {
        Charge(p.dosCallNs);
        return {0, static_cast<uint16_t>(f ? kErrAccessDenied : kErrInvalidHandle)};
    }
    const size_t put = std::fwrite(src, 1, count, f->stream);
    Charge(p.dosCallNs + static_cast<uint64_t>(put) * p.fileByteNs);
    return {static_cast<uint32_t>(put), 0};
}

DosResult DosSeek(uint16_t handle, int32_t offset, uint8_t whence) {
    Charge(Profile().dosCallNs);
    OpenFile* f = FileFor(handle);
    if (!f)
        return {0, kErrInvalidHandle};
    const int origin = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    if (std::fseek(f->stream, offset, origin) != 0)
        return {0, 0x19}; // seek error
    return {static_cast<uint32_t>(std::ftell(f->stream)), 0};
}

void DosWriteStdout(std::string_view text) {
    for (const char ch : text)
        BiosTeletype(static_cast<uint8_t>(ch));
    if (Host* host = M().host)
        host->Stdout(text);
}

std::string DosReadLine() {
    std::string line;
    for (;;) {
        const uint16_t key = BiosReadKey();
        const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
        if (ch == 0x0D) {
            DosWriteStdout("\r\n");
            return line;
        }
        if (ch == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                DosWriteStdout("\b \b");
            }
        } else if (ch >= 0x20 && line.size() < 127) {
            line.push_back(static_cast<char>(ch));
            DosWriteStdout(std::string_view(reinterpret_cast<const char*>(&ch), 1));
        }
    }
}

uint16_t DosIoctlGetInfo(uint16_t handle) {
    Charge(Profile().dosCallNs);
    const Machine& m = M();
    if (handle == kStdin)
        return m.stdinInfo;
    if (handle == kStdout)
        return m.stdoutInfo;
    return 0x0002; // a disk file on drive C:
}

void DosIoctlSetInfo(uint16_t handle, uint16_t info) {
    Charge(Profile().dosCallNs);
    Machine& m = M();
    // Only the low byte of a device's information word can be set.
    if (handle == kStdin)
        m.stdinInfo = static_cast<uint16_t>((m.stdinInfo & 0xFF00) | (info & 0x00FF));
    else if (handle == kStdout)
        m.stdoutInfo = static_cast<uint16_t>((m.stdoutInfo & 0xFF00) | (info & 0x00FF));
}

DosResult DosAllocate(uint16_t paragraphs) {
    Charge(Profile().dosCallNs);
    const uint16_t segment = ArenaAllocate(paragraphs);
    if (segment == 0)
        return {std::min<uint32_t>(ArenaLargestFree(), 0xFFFF), kErrInsufficientMemory};
    return {segment, 0};
}

DosResult DosFree(uint16_t segment) {
    Charge(Profile().dosCallNs);
    return {0, static_cast<uint16_t>(ArenaFree(segment) ? 0 : kErrInvalidBlock)};
}

void DosSetUpperMemoryLink(uint16_t link) {
    Charge(Profile().dosCallNs);
    SetUpperMemoryLinked(link != 0);
}

void DosExit(uint8_t code) {
    Machine& m = M();
    for (size_t h = 0; h < m.files.size(); ++h)
        if (m.files[h].used) {
            std::fclose(m.files[h].stream);
            m.files[h] = OpenFile{};
        }
    throw ProgramEnd{code, {}};
}

void ResetDos() {
    Machine& m = M();
    for (OpenFile& f : m.files) {
        if (f.used && f.stream)
            std::fclose(f.stream);
        f = OpenFile{};
    }
    m.stdinInfo = 0x80D3;
    m.stdoutInfo = 0x80D3;
}

} // namespace pc
