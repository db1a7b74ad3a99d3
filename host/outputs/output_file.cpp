/*
 * Decides how a named output is written, checks beforehand that it can be, and carries the write
 * through to a complete file or a removed temporary. HowToWrite picks the way, OpenName turns it
 * into the name to open, and FinishOutput renames or removes at the end. WriteTextOutput runs that
 * sequence in one call, while OutputStream spreads it over Open, Write and Close or Abandon. The
 * stream keeps its first failure in fault_, and Close refuses to put a file with a fault in place.
 */
#include "host/outputs/output_file.h"

#include "host/formats/message_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

// The folder a new file at path would be made in must exist and take new files.
std::string FolderProblem(const fs::path& path) {
    std::error_code ec;
    // Made absolute first, so that a bare "a.wav" is checked against the current folder instead of
    // an empty parent.
    fs::path folder = fs::absolute(path, ec).parent_path();
    if (ec || !fs::is_directory(folder, ec))
        return "its folder does not exist";
    // Making an entry in a folder takes both write and search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder is not writable";
    return {};
}

} // namespace

// ".NAME.orv-tmp-PID" beside NAME: hidden, named for what it becomes, and this process's own, so
// that two runs writing the same name at once each complete a file of their own (the last
// rename wins) and never write into each other's.
std::string TemporaryName(const std::string& path) {
    const fs::path p(path);
    // In process 42, "d/out.wav" becomes "d/.out.wav.orv-tmp-42". Staying in the same folder keeps
    // the later rename within one file system.
    const std::string name = "." + p.filename().string() + ".orv-tmp-" + std::to_string(getpid());
    return p.has_parent_path() ? (p.parent_path() / name).string() : name;
}

OutputWay HowToWrite(const std::string& path) {
    if (path == "-")
        return OutputWay::StandardOutput;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is seen as itself and goes to Into; a rename
    // would replace the link, not its target.
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return OutputWay::Replace;
    return OutputWay::Into;
}

std::string OutputProblem(const std::string& path) {
    if (path == "-")
        return {};
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        // Only ENOENT means a name still free to be made; other errors, such as a path component
        // that is not a folder, are reported as they are.
        if (errno != ENOENT)
            return std::strerror(errno);
        return FolderProblem(path);
    }
    if (S_ISREG(st.st_mode))
        return FolderProblem(path); // its temporary is made beside it
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (stat(path.c_str(), &target) != 0) {
            // A link to nothing yet: writing through it makes its target, as ">" does.
            std::error_code ec;
            // A relative target counts from the link's own folder: "d/x" pointing to "y" checks
            // "d". An absolute target replaces the left side of the "/" operator, so "/tmp/y"
            // checks "/tmp".
            const fs::path to = fs::read_symlink(path, ec);
            return ec ? std::string(std::strerror(ENOENT))
                      : FolderProblem(fs::path(path).parent_path() / to);
        }
        // From here on the link is judged by what it leads to.
        st = target;
    }
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (access(path.c_str(), W_OK) != 0)
        return "it is not writable";
    return {};
}

bool IsStandardOutput(const std::string& path) {
    if (path == "-")
        return true;
    struct stat file {
    }, out{};
    // stat follows links, so a link to the file that standard output was redirected into matches
    // as well.
    return stat(path.c_str(), &file) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
           file.st_dev == out.st_dev && file.st_ino == out.st_ino && !S_ISCHR(file.st_mode);
}

std::string OpenName(const std::string& path, OutputWay way) {
    switch (way) {
    case OutputWay::Replace: return TemporaryName(path);
    case OutputWay::Into: return path;
    case OutputWay::StandardOutput: break;
    }
    return "/dev/stdout";
}

bool IsSeekable(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

// Call it only once the file is closed, and from the process that opened it, since the temporary's
// name is worked out again from path and the process id. With ok false, *error is left alone and
// may be null. Into and StandardOutput return true even then, so a caller must report its own
// failure.
bool FinishOutput(const std::string& path, OutputWay way, bool ok, std::string* error) {
    if (way != OutputWay::Replace)
        return true;
    const std::string temp = OpenName(path, way);
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // The message is built before std::remove, which may change errno.
    if (ok && error)
        *error = "cannot rename '" + temp + "' to '" + path + "': " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
}

bool WriteTextOutput(const std::string& path, std::string_view text, std::string* error) {
    const OutputWay way = HowToWrite(path);
    bool ok = false;
    // Cleared so that a failure that sets no errno is not explained by an older one.
    errno = 0;
    if (way == OutputWay::StandardOutput) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        ok = !std::cout.flush().fail();
    } else {
        std::ofstream out(OpenName(path, way), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test because buffered bytes may fail only here, and before the rename
        // so that the file is whole by then.
        out.close();
        ok = !out.fail();
    }
    if (!ok) {
        *error = "cannot write '" + path + "'" +
                 (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
        FinishOutput(path, way, false, nullptr);
        return false;
    }
    if (!FinishOutput(path, way, true, error)) {
        *error = "cannot write '" + path + "': " + *error;
        return false;
    }
    return true;
}

bool OutputStream::Open(const std::string& path, const std::string& what, std::string* error) {
    path_ = path;
    what_ = what;
    way_ = HowToWrite(path);
    errno = 0;
    // The stream owns a duplicate, so closing it leaves the process's standard output open. If dup
    // fails, fdopen gets -1 and returns null, which is handled below.
    file_ = way_ == OutputWay::StandardOutput ? fdopen(dup(STDOUT_FILENO), "w")
                                              : std::fopen(OpenName(path, way_).c_str(), "w");
    if (!file_) {
        *error = "cannot write " + what + " " + QuoteForMessage(path) +
                 (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
        FinishOutput(path_, way_, false, nullptr);
        return false;
    }
    // Into a pipe, a device or standard output someone may be reading as it comes: a line at a
    // time. Into a file of its own it goes in large writes.
    if (way_ != OutputWay::Replace)
        std::setvbuf(file_, nullptr, _IOLBF, 0);
    return true;
}

void OutputStream::Write(const char* bytes, size_t length) {
    // After the first fault further bytes are dropped, so the message keeps the original cause.
    if (!file_ || !fault_.empty())
        return;
    errno = 0;
    // Success may only mean the bytes reached the buffer; a full disk can show up later, in Flush
    // or Close.
    if (std::fwrite(bytes, 1, length, file_) != length)
        fault_ = "cannot write " + what_ + " " + QuoteForMessage(path_) +
                 (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
}

void OutputStream::Flush() {
    if (!file_ || !fault_.empty())
        return;
    errno = 0;
    if (std::fflush(file_) != 0)
        fault_ = "cannot write " + what_ + " " + QuoteForMessage(path_) +
                 (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
}

bool OutputStream::Close(std::string* error) {
    if (!file_)
        return true;
    errno = 0;
    // Flushed apart from fclose so that a failed write is reported with its own errno. The file is
    // closed either way.
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed && fault_.empty())
        fault_ = "cannot write " + what_ + " " + QuoteForMessage(path_) +
                 (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    const bool closed = std::fclose(file_) == 0;
    // Cleared before any return, so a later Abandon, the destructor's included, does nothing.
    file_ = nullptr;
    if (!closed && fault_.empty())
        fault_ = "cannot write " + what_ + " " + QuoteForMessage(path_);
    // A fault from an earlier Write or Flush also ends here: the temporary is removed even if this
    // close succeeded.
    if (!fault_.empty()) {
        *error = fault_;
        FinishOutput(path_, way_, false, nullptr);
        return false;
    }
    if (!FinishOutput(path_, way_, true, error)) {
        *error = "cannot write " + what_ + " '" + path_ + "': " + *error;
        return false;
    }
    return true;
}

void OutputStream::Abandon() {
    if (!file_)
        return;
    // The result is ignored because a temporary is about to be removed; bytes already written to a
    // pipe or device stay there.
    std::fclose(file_);
    file_ = nullptr;
    FinishOutput(path_, way_, false, nullptr);
}

} // namespace host
