// The outputs a command line asks for, and the checks every one of them goes through before
// the run (output.h says how an output goes).
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/formats/present_log.h"
#include "host/options.h"
#include "host/outputs/output.h"
#include "host/outputs/output_file.h"
#include "host/run/input_feed.h"

namespace host {

// --present-log: the window's own timing, one record per frame, written by the window.
class PresentLogOutput final : public Output {
public:
    explicit PresentLogOutput(std::string path);
    std::vector<OutputTarget> Targets() const override;
    bool Start(std::string* error) override;
    std::string Fault() const override;
    bool Finish(std::string* error) override;
    void Abandon() override;

    void Opened(const PresentLogStart& start);
    void Add(const PresentRecord& record);

private:
    std::string path_;
    OutputStream file_;
};

struct Outputs {
    OutputList list;
    PresentLogOutput* presentLog = nullptr; // for the window, when --present-log is given
};

// Every output of `options`, in a fixed order; the saved script reads `feed`'s log at the end.
Outputs MakeOutputs(const HostOptions& options, const InputFeed& feed);

// What the run reads, which no output may write over: the script, and the folders the demo
// reads its files from (the content pack, the user's own folder).
struct RunInputs {
    std::optional<std::string> script;
    std::vector<std::string> folders;
};

// Before anything is written: every target can be written (its folder exists and takes files,
// it is not a folder); no two outputs write the same file, none writes what the run reads or a
// file a recording folder gets; a recording folder holds no earlier recording; at most one
// output is standard output. False with a one-line message. *console becomes stderr when an
// output is standard output, so that the program's text does not meet it.
bool CheckOutputs(const OutputList& outputs, const RunInputs& inputs, std::ostream** console,
                  std::string* error);

// Starts each output in turn; when one fails, those started are abandoned and nothing is left.
bool StartOutputs(OutputList& outputs, std::string* error);

// The outputs one at a time, for a tool that wants only some (each made as the command line
// would make it).
std::unique_ptr<Output> MakeShots(std::vector<ShotRequest> shots);
std::unique_ptr<Output> MakeWav(std::string path);
std::unique_ptr<Output> MakeFrameLog(std::string path, uint64_t step);
// A folder (`overwrite`: an earlier recording in it is removed first), or a .mp4/.mkv video.
std::unique_ptr<Output> MakeRecording(std::string target, bool overwrite = false);
std::unique_ptr<Output> MakeTextDump(std::string path);
std::unique_ptr<Output> MakeSavedScript(std::string path, const InputFeed& feed, ScriptStart start);

} // namespace host
