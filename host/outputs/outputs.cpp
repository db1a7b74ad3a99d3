#include "host/outputs/outputs.h"

#include <iostream>

#include "host/outputs/output_file.h"

namespace host {

std::string RecordFolderProblem(const std::string& folder); // recording.cpp

Outputs MakeOutputs(const HostOptions& options, const InputFeed& feed) {
    Outputs outputs;
    if (!options.shots.empty())
        outputs.list.push_back(MakeShots(options.shots));
    if (options.record)
        outputs.list.push_back(MakeRecording(*options.record));
    if (options.wav)
        outputs.list.push_back(MakeWav(*options.wav));
    if (options.frameLog)
        outputs.list.push_back(MakeFrameLog(*options.frameLog, options.frameLogStep));
    if (options.presentLog) {
        auto log = std::make_unique<PresentLogOutput>(*options.presentLog);
        outputs.presentLog = log.get();
        outputs.list.push_back(std::move(log));
    }
    if (options.textDump)
        outputs.list.push_back(MakeTextDump(*options.textDump));
    if (options.saveScript)
        outputs.list.push_back(MakeSavedScript(
            *options.saveScript, feed, ScriptStart{options.seed, options.part, options.dosArgs}));
    return outputs;
}

bool CheckOutputs(const OutputList& outputs, std::ostream** console, std::string* error) {
    int onStdout = 0;
    for (const auto& output : outputs) {
        for (const OutputTarget& t : output->Targets()) {
            const std::string problem = t.kind == OutputTarget::Kind::Folder
                                            ? RecordFolderProblem(t.path)
                                            : OutputProblem(t.path);
            if (!problem.empty()) {
                *error = "cannot " + t.what + " '" + t.path + "': " + problem;
                return false;
            }
            onStdout += t.kind == OutputTarget::Kind::File && IsStandardOutput(t.path) ? 1 : 0;
        }
    }
    if (onStdout > 1) {
        *error = "only one output can go to standard output";
        return false;
    }
    if (onStdout == 1)
        *console = &std::cerr;
    return true;
}

bool StartOutputs(OutputList& outputs, std::string* error) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i]->Start(error))
            continue;
        for (size_t j = 0; j <= i; ++j)
            outputs[j]->Abandon();
        return false;
    }
    return true;
}

} // namespace host
