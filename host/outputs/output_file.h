// Where an output named on the command line (--wav, --shot, --text-dump, --save-script) goes,
// and how it is written there.
//
// A new name or a regular file is written whole to a temporary of this process's own beside it
// (TemporaryName) and renamed over NAME once complete, so that a failed or interrupted write
// never leaves half a file at NAME and two runs writing NAME at once never mix their bytes.
// Anything else that is there already (a named pipe, a device, a symbolic link, a socket) is
// written into as it stands, as the shell's ">" would, and never replaced or removed. "-" is
// standard output.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

enum class OutputWay {
    Replace,        // a temporary beside NAME, renamed over NAME when complete
    Into,           // opened and written as it stands
    StandardOutput, // "-"
};

OutputWay HowToWrite(const std::string& path);

// The temporary that stands for NAME while it is written: ".NAME.orv-tmp-PID" in its folder.
std::string TemporaryName(const std::string& path);

// Checked before the run starts, so that a run never ends with its output missing: empty when
// path can be written, else a short reason ("its folder does not exist", "it is a folder",
// "its folder is not writable", ...).
std::string OutputProblem(const std::string& path);

// True when writing path writes the process's own standard output: "-", or the pipe or file
// that standard output is (a character device such as /dev/null or a terminal is not counted:
// text and data meeting there harm nothing that is kept).
bool IsStandardOutput(const std::string& path);

// The name to open for writing: the temporary or NAME itself; "/dev/stdout" for "-", in messages
// (standard output itself is written through its descriptor, whatever it is).
std::string OpenName(const std::string& path, OutputWay way);

// Whether the open file can be written at an earlier place again (a regular file or a block
// device; not a pipe, a terminal or a socket).
bool IsSeekable(int fd);

// Finishes a write: for OutputWay::Replace, renames the temporary to NAME when ok, else removes
// it; nothing for the other ways. False, with a reason in *error, when the rename fails.
bool FinishOutput(const std::string& path, OutputWay way, bool ok, std::string* error);

// Writes text to path whole. False with a one-line message on failure.
bool WriteTextOutput(const std::string& path, std::string_view text, std::string* error);

// An output written bit by bit through the rule above: opened before the run, then closed
// (complete: renamed into place) or abandoned (its temporary removed); the destructor abandons
// what was not closed. A failed write is kept and told by Close.
class OutputStream {
public:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream() { Abandon(); }

    // `what` names the output in messages ("the frame log").
    bool Open(const std::string& path, const std::string& what, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const char* bytes, size_t length);
    // Hands what was written to the file now (a probe at start: /dev/full fails here).
    void Flush();
    // Non-empty once a write failed: "cannot write the frame log 'X': No space left on device".
    const std::string& Fault() const { return fault_; }
    bool Close(std::string* error);
    void Abandon();

private:
    std::FILE* file_ = nullptr;
    std::string path_, what_;
    OutputWay way_ = OutputWay::Replace;
    std::string fault_;
};

} // namespace host
