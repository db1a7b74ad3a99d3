// DOS services of the virtual PC: files, memory, console, exit.
#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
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

// Temporary files in the user's folder start with this; they are never names of the DOS
// directory.
constexpr std::string_view kTempPrefix = ".orv-tmp-";

bool IsTemporaryName(std::string_view name) {
    return name.size() >= kTempPrefix.size() &&
           SameNameIgnoringCase(name.substr(0, kTempPrefix.size()), kTempPrefix);
}

// A plain file name of the current directory: no drive, no path, nothing above it.
bool PlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() >= OpenFile{}.name.size())
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == name.npos &&
           !IsTemporaryName(name);
}

// `path` lies inside the folder `dir` (both with their links resolved).
bool Inside(const std::string& path, const std::string& dir) {
    if (dir == "/")
        return path.size() > 1;
    return path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 &&
           path[dir.size()] == '/';
}

// The names in a folder of the current directory, listed once and again only when a name is
// not found (a file made by someone else meanwhile), so that opening a file allocates nothing.
// A link is the file it leads to only when that is a regular file inside the same folder;
// otherwise it reads as not there (it is listed all the same, as a name a new file replaces).
void ListLayer(DirLayer& layer) {
    namespace fs = std::filesystem;
    layer.entries.clear();
    layer.listed = true;
    std::error_code ec;
    layer.resolved = fs::canonical(layer.dir, ec).string();
    if (ec)
        return; // the user's folder is made by the first write
    for (const auto& entry : fs::directory_iterator(layer.dir, ec)) {
        std::string name = entry.path().filename().string();
        if (IsTemporaryName(name))
            continue;
        if (entry.is_symlink(ec)) {
            const fs::path target = fs::canonical(entry.path(), ec);
            const bool readable =
                !ec && Inside(target.native(), layer.resolved) && fs::is_regular_file(target, ec);
            layer.entries.push_back({std::move(name), readable, true});
        } else if (entry.is_regular_file(ec)) {
            layer.entries.push_back({std::move(name), true, false});
        }
    }
}

const DirLayer::Entry* FindListed(const DirLayer& layer, std::string_view name, bool links) {
    for (const DirLayer::Entry& entry : layer.entries)
        if ((entry.readable || links) && SameNameIgnoringCase(entry.name, name))
            return &entry;
    return nullptr;
}

struct Found {
    DirLayer* layer = nullptr;
    const DirLayer::Entry* entry = nullptr;
};

// The file a name opens, matched without regard to case: in the user's folder first, then in
// the pack.
Found FindFile(std::string_view name) {
    Machine& m = M();
    DirLayer* layers[] = {&m.user, &m.pack};
    const int count = m.oneLayer ? 1 : 2;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            if (!layers[i]->listed || pass == 1)
                ListLayer(*layers[i]);
            if (const DirLayer::Entry* entry = FindListed(*layers[i], name, false))
                return {layers[i], entry};
        }
    }
    return {};
}

// dir/name in fixed storage; false when it does not fit.
bool FullPath(const std::filesystem::path& folder, std::string_view name, char (&out)[4096]) {
    const std::string& dir = folder.native();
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
            f = OpenFile{};
            f.used = true;
            f.fd = fd;
            f.writable = writable;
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

void SetName(std::array<char, 256>& out, std::string_view name) {
    const size_t n = std::min(name.size(), out.size() - 1);
    std::memcpy(out.data(), name.data(), n);
    out[n] = '\0';
}

// The user's folder, made when the first file is written there: the folders it needs are the
// user's own (0700), as the XDG base directory convention makes them.
bool MakeUserFolder() {
    namespace fs = std::filesystem;
    const fs::path& dir = M().user.dir;
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return true;
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        // A folder that is there already will do, whatever mkdir says of it: Linux says
        // EEXIST, emscripten's memory file system EINVAL for "/".
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST &&
            !fs::is_directory(partial, ec))
            return false;
    }
    return fs::is_directory(dir, ec);
}

// The process id in a temporary file's name as this file makes it (".orv-tmp-PID-N"), or 0
// for any other name.
long TemporaryOwner(const char* name) {
    if (std::strncmp(name, kTempPrefix.data(), kTempPrefix.size()) != 0)
        return 0;
    const char* at = name + kTempPrefix.size();
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end == at || *at == '-' || *at == '+' || *end != '-' || pid <= 0)
        return 0;
    at = end + 1;
    std::strtoul(at, &end, 10);
    return end != at && *at != '-' && *at != '+' && *end == '\0' ? pid : 0;
}

// The temporary files of processes that no longer run: a save killed between its write and its
// rename (kill -9, a file size limit, the power gone). No one will commit them; they go before
// the next file is written there. A process of that id that still runs (or runs as someone
// else) keeps its files; so does this one.
void RemoveDeadTemporaries(const std::filesystem::path& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder)
        return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(folder)) {
        const long pid = TemporaryOwner(entry->d_name);
        if (pid == 0 || pid == self || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// A new temporary file in the user's folder, its name in `temp`; -1 when none can be made.
int MakeTemporary(std::array<char, 48>& temp) {
    Machine& m = M();
    if (!MakeUserFolder())
        return -1;
    RemoveDeadTemporaries(m.user.dir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(temp.data(), temp.size(), "%s%ld-%u", kTempPrefix.data(),
                      static_cast<long>(::getpid()), m.tempCount++);
        char path[4096];
        if (!FullPath(m.user.dir, temp.data(), path))
            return -1;
        const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void RemoveTemporary(const std::array<char, 48>& temp) {
    char path[4096];
    if (FullPath(M().user.dir, temp.data(), path))
        ::unlink(path);
}

// Writes all of count bytes; false when the disk takes fewer.
bool WriteAll(int fd, const uint8_t* src, size_t count) {
    size_t put = 0;
    while (put < count) {
        const ssize_t n = ::write(fd, src + put, count - put);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        put += static_cast<size_t>(n);
    }
    return true;
}

// The first write through a handle opened for writing: the file's bytes are copied into a
// temporary file of the user's folder, which takes the handle over at the same position.
// Fails with access denied when the user's folder cannot be written, and with no error (no
// byte written, as DOS reports a full disk) when the copy does not fit.
bool CopyOnWrite(OpenFile& f, uint16_t* error) {
    *error = kErrAccessDenied;
    const off_t at = ::lseek(f.fd, 0, SEEK_CUR);
    const int fd = at < 0 ? -1 : MakeTemporary(f.temp);
    if (fd < 0)
        return false;
    uint8_t* buffer = M().readBuffer.data();
    for (off_t from = 0;;) {
        const ssize_t got = ::pread(f.fd, buffer, M().readBuffer.size(), from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        if (got < 0 || !WriteAll(fd, buffer, static_cast<size_t>(got))) {
            *error = got < 0 ? kErrAccessDenied : 0;
            ::close(fd);
            RemoveTemporary(f.temp);
            return false;
        }
        from += got;
    }
    ::lseek(fd, at, SEEK_SET);
    ::close(f.fd);
    f.fd = fd;
    f.temporary = true;
    f.copyOnWrite = false;
    return true;
}

// Closing a handle that was written: the temporary file replaces the name once it is all on
// the disk (a link of that name is replaced, never followed); when it cannot be, the file
// keeps what it held.
bool CommitTemporary(OpenFile& f) {
    Machine& m = M();
    bool ok = ::fsync(f.fd) == 0;
    ok = ::close(f.fd) == 0 && ok;
    char from[4096], to[4096];
    ok = ok && FullPath(m.user.dir, f.temp.data(), from) && FullPath(m.user.dir, f.name.data(), to);
    ok = ok && ::rename(from, to) == 0;
    if (!ok)
        RemoveTemporary(f.temp);
    m.user.listed = false;
    return ok;
}

// A handle the program never closed: what it wrote is dropped.
void Abandon(OpenFile& f) {
    if (f.fd >= 0)
        ::close(f.fd);
    if (f.temporary)
        RemoveTemporary(f.temp);
    f = OpenFile{};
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

void SetCurrentDirectory(const std::filesystem::path& dir) { SetCurrentDirectory(dir, dir); }

void SetCurrentDirectory(const std::filesystem::path& pack, const std::filesystem::path& user) {
    Machine& m = M();
    m.pack = DirLayer{};
    m.user = DirLayer{};
    m.pack.dir = pack;
    m.user.dir = user;
    std::error_code ec;
    m.oneLayer = pack.lexically_normal() == user.lexically_normal() ||
                 std::filesystem::equivalent(pack, user, ec);
}
const std::filesystem::path& CurrentDirectory() { return M().pack.dir; }

void CloseProgramFiles() {
    for (OpenFile& f : M().files)
        if (f.used)
            Abandon(f);
}

// Tells the host which file the program asks for.
static void NoteFileOpening(std::string_view name) {
    if (Host* host = M().host)
        host->FileOpening(name);
}

DosResult DosOpen(std::string_view name, OpenMode mode) {
    Charge(M().config.profile.dosCallNs);
    NoteFileOpening(name);
    char path[4096];
    const Found found = PlainName(name) ? FindFile(name) : Found{};
    if (!found.entry || !FullPath(found.layer->dir, found.entry->name, path))
        return {0, kErrFileNotFound};
    const bool writable = mode != OpenMode::Read;
    // The pack below is read-only to the program only in that its files are never written:
    // what is written lands in the user's folder. The user's own files keep their attribute.
    if (writable && found.layer == &M().user && ReadOnly(path))
        return {0, kErrAccessDenied};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (found.entry->link ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return {0, static_cast<uint16_t>(errno == ENOENT || errno == ELOOP ? kErrFileNotFound
                                                                           : kErrAccessDenied)};
    const DosResult handle = NewHandle(fd, writable);
    if (handle.error == 0 && writable) {
        OpenFile& f = M().files[handle.value];
        f.copyOnWrite = true;
        SetName(f.name, found.entry->name);
    }
    return handle;
}

DosResult DosCreate(std::string_view name) {
    Machine& m = M();
    Charge(m.config.profile.dosCallNs);
    NoteFileOpening(name);
    if (!PlainName(name))
        return {0, kErrFileNotFound};
    // The new file takes the spelling of a file of that name in the user's folder (a link
    // included: the new file replaces it), else of one in the pack.
    std::array<char, 256> stored{};
    ListLayer(m.user);
    if (const DirLayer::Entry* mine = FindListed(m.user, name, true)) {
        char path[4096];
        if (!mine->link && (!FullPath(m.user.dir, mine->name, path) || ReadOnly(path)))
            return {0, kErrAccessDenied};
        SetName(stored, mine->name);
    } else {
        const Found found = FindFile(name);
        SetName(stored, found.entry ? std::string_view(found.entry->name) : name);
    }
    std::array<char, 48> temp{};
    const int fd = MakeTemporary(temp);
    if (fd < 0)
        return {0, kErrAccessDenied};
    const DosResult handle = NewHandle(fd, true);
    if (handle.error) {
        RemoveTemporary(temp);
        return handle;
    }
    OpenFile& f = m.files[handle.value];
    f.temporary = true;
    f.temp = temp;
    f.name = stored;
    return handle;
}

DosResult DosClose(uint16_t handle) {
    Charge(M().config.profile.dosCallNs);
    OpenFile* f = FileFor(handle);
    if (!f)
        return {0, kErrInvalidHandle};
    const bool ok = f->temporary ? CommitTemporary(*f) : ::close(f->fd) == 0;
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
    // A read of no bytes is a call and nothing else; its buffer may be no buffer at all.
    if (count == 0) {
        Charge(p.dosCallNs);
        return {0, 0};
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
    uint16_t error = 0;
    if (f->copyOnWrite && count > 0 && !CopyOnWrite(*f, &error)) {
        Charge(p.dosCallNs);
        return {0, error};
    }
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
    CloseProgramFiles();
    throw ProgramEnd{code, {}};
}

void ResetDos() {
    Machine& m = M();
    CloseProgramFiles();
    m.stdinInfo = 0x80D3;
    m.stdoutInfo = 0x80D3;
    m.diagnosticsSaid.clear();
}

} // namespace pc
