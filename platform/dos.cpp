// DOS services of the virtual PC: files, memory, console, exit.
#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The names in the current directory, listed once and again only when a name is not found
// (a file made by someone else meanwhile), so that opening a file allocates nothing.
void ListDirectory() {
    Machine& m = M();
    m.dirNames.clear();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m.currentDir, ec))
        if (entry.is_regular_file(ec))
            m.dirNames.push_back(entry.path().filename().string());
    m.dirListed = true;
}

// The stored name in the current directory that matches without regard to case, or null.
const std::string* FindFile(std::string_view name) {
    Machine& m = M();
    for (int pass = 0; pass < 2; ++pass) {
        if (!m.dirListed || pass == 1)
            ListDirectory();
        for (const std::string& stored : m.dirNames)
            if (SameNameIgnoringCase(stored, name))
                return &stored;
    }
    return nullptr;
}

// directory/name in fixed storage; false when it does not fit.
bool FullPath(std::string_view name, char (&out)[4096]) {
    const std::string& dir = M().currentDir.native();
    if (dir.size() + 1 + name.size() + 1 > sizeof out)
        return false;
    std::memcpy(out, dir.data(), dir.size());
    out[dir.size()] = '/';
    std::memcpy(out + dir.size() + 1, name.data(), name.size());
    out[dir.size() + 1 + name.size()] = '\0';
    return true;
}

// DOS's read-only attribute is the owner's missing write permission (root's included).
bool ReadOnly(const char* path) {
    struct stat st {};
    return ::stat(path, &st) != 0 || (st.st_mode & S_IWUSR) == 0;
}

DosResult NewHandle(int fd, bool writable) {
    Machine& m = M();
    for (size_t h = 5; h < m.files.size(); ++h) {
        if (!m.files[h].used) {
            OpenFile& f = m.files[h];
            f.used = true;
            f.fd = fd;
            f.writable = writable;
            f.aheadPos = f.aheadEnd = 0;
            return {static_cast<uint32_t>(h), 0};
        }
    }
    ::close(fd);
    return {0, kErrTooManyFiles};
}

OpenFile* FileFor(uint16_t handle) {
    Machine& m = M();
    if (handle >= m.files.size() || !m.files[handle].used)
        return nullptr;
    return &m.files[handle];
}

// Up to count bytes from the host file, fewer only at its end; -1 when the host fails.
ssize_t ReadHost(int fd, uint8_t* dst, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, dst + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got > 0 ? static_cast<ssize_t>(got) : -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The file's next count bytes as the program reads them, through the read-ahead: what it
// holds first, then a new buffer's worth for a short read or the rest straight from the host
// for a long one. Fewer bytes only at the end of the file.
ssize_t ReadFile(OpenFile& f, uint8_t* dst, size_t count) {
    size_t got = std::min<size_t>(count, f.aheadEnd - f.aheadPos);
    std::memcpy(dst, f.ahead.data() + f.aheadPos, got);
    f.aheadPos += static_cast<uint32_t>(got);
    if (got == count)
        return static_cast<ssize_t>(got);
    if (count - got >= f.ahead.size()) {
        const ssize_t n = ReadHost(f.fd, dst + got, count - got);
        return n < 0 ? (got > 0 ? static_cast<ssize_t>(got) : -1) : static_cast<ssize_t>(got) + n;
    }
    const ssize_t n = ReadHost(f.fd, f.ahead.data(), f.ahead.size());
    if (n < 0)
        return got > 0 ? static_cast<ssize_t>(got) : -1;
    const size_t more = std::min<size_t>(count - got, static_cast<size_t>(n));
    std::memcpy(dst + got, f.ahead.data(), more);
    f.aheadPos = static_cast<uint32_t>(more);
    f.aheadEnd = static_cast<uint32_t>(n);
    return static_cast<ssize_t>(got + more);
}

} // namespace

void SetCommandTail(std::string_view tail) { M().commandTail = std::string(tail.substr(0, 127)); }
const std::string& CommandTail() { return M().commandTail; }

void SetCurrentDirectory(const std::filesystem::path& dir) {
    M().currentDir = dir;
    M().dirListed = false;
}
const std::filesystem::path& CurrentDirectory() { return M().currentDir; }

// Tells the host which file the program asks for.
static void NoteFileOpening(std::string_view name) {
    if (Host* host = M().host)
        host->FileOpening(name);
}

DosResult DosOpen(std::string_view name, OpenMode mode) {
    Charge(M().config.profile.dosCallNs);
    NoteFileOpening(name);
    char path[4096];
    const std::string* stored = PlainName(name) ? FindFile(name) : nullptr;
    if (!stored || !FullPath(*stored, path))
        return {0, kErrFileNotFound};
    const bool writable = mode != OpenMode::Read;
    if (writable && ReadOnly(path))
        return {0, kErrAccessDenied};
    const int fd = ::open(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return {0, static_cast<uint16_t>(errno == ENOENT ? kErrFileNotFound : kErrAccessDenied)};
    return NewHandle(fd, writable);
}

DosResult DosCreate(std::string_view name) {
    Charge(M().config.profile.dosCallNs);
    NoteFileOpening(name);
    if (!PlainName(name))
        return {0, kErrFileNotFound};
    char path[4096];
    const std::string* stored = FindFile(name);
    if (!FullPath(stored ? std::string_view(*stored) : name, path))
        return {0, kErrFileNotFound};
    if (stored && ReadOnly(path))
        return {0, kErrAccessDenied};
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {0, kErrAccessDenied};
    if (!stored)
        M().dirListed = false; // a new name: list the directory again when next asked
    return NewHandle(fd, true);
}

DosResult DosClose(uint16_t handle) {
    Charge(M().config.profile.dosCallNs);
    OpenFile* f = FileFor(handle);
    if (!f)
        return {0, kErrInvalidHandle};
    const bool ok = ::close(f->fd) == 0;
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
    // A read the read-ahead holds whole and that is over before the next frame hand-off: no
    // frame can see the bytes arrive, so they are moved and the call charged at once.
    if (count <= f->aheadEnd - f->aheadPos &&
        p.dosCallNs + uint64_t{count} * p.fileByteNs < UntilHandOff()) {
        std::memcpy(dst, f->ahead.data() + f->aheadPos, count);
        f->aheadPos += count;
        Charge(p.dosCallNs + uint64_t{count} * p.fileByteNs);
        return {count, 0};
    }
    uint32_t total = 0;
    Charge(p.dosCallNs);
    while (total < count) {
        uint8_t* buffer = M().readBuffer.data();
        const size_t chunk = std::min<size_t>(count - total, M().readBuffer.size());
        const ssize_t got = ReadFile(*f, buffer, chunk);
        if (got < 0)
            return {total, kErrAccessDenied};
        Charge(static_cast<uint64_t>(got) * p.fileByteNs);
        std::memcpy(dst + total, buffer, static_cast<size_t>(got));
        total += static_cast<uint32_t>(got);
        if (static_cast<size_t>(got) < chunk)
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
    // The host writes where the program stands, not where the read-ahead has got to.
    if (f->aheadPos != f->aheadEnd &&
        ::lseek(f->fd, -static_cast<off_t>(f->aheadEnd - f->aheadPos), SEEK_CUR) < 0) {
        Charge(p.dosCallNs);
        return {0, kErrAccessDenied};
    }
    f->aheadPos = f->aheadEnd = 0;
    uint32_t put = 0;
    while (put < count) {
        const ssize_t n = ::write(f->fd, src + put, count - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // a full disk: fewer bytes written, as DOS reports it
        put += static_cast<uint32_t>(n);
    }
    Charge(p.dosCallNs + static_cast<uint64_t>(put) * p.fileByteNs);
    return {put, 0};
}

DosResult DosSeek(uint16_t handle, int32_t offset, uint8_t whence) {
    Charge(Profile().dosCallNs);
    OpenFile* f = FileFor(handle);
    if (!f)
        return {0, kErrInvalidHandle};
    const int origin = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    // From where the program stands, which the read-ahead has left behind the host's position.
    const off_t unread = f->aheadEnd - f->aheadPos;
    const off_t at = ::lseek(f->fd, origin == SEEK_CUR ? offset - unread : offset, origin);
    if (at < 0)
        return {0, 0x19}; // seek error
    f->aheadPos = f->aheadEnd = 0;
    return {static_cast<uint32_t>(at), 0};
}

void DosWriteStdout(std::string_view text) {
    for (const char ch : text)
        BiosTeletype(static_cast<uint8_t>(ch));
    if (Host* host = M().host)
        host->Stdout(text);
}

void HostDiagnostic(std::string_view line) {
    Machine& m = M();
    if (std::find(m.diagnosticsSaid.begin(), m.diagnosticsSaid.end(), line) !=
        m.diagnosticsSaid.end())
        return;
    m.diagnosticsSaid.emplace_back(line);
    if (m.host)
        m.host->Diagnostic(line);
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
            ::close(m.files[h].fd);
            m.files[h] = OpenFile{};
        }
    throw ProgramEnd{code, {}};
}

void ResetDos() {
    Machine& m = M();
    for (OpenFile& f : m.files) {
        if (f.used && f.fd >= 0)
            ::close(f.fd);
        f = OpenFile{};
    }
    m.stdinInfo = 0x80D3;
    m.stdoutInfo = 0x80D3;
    m.diagnosticsSaid.clear();
}

} // namespace pc
