/*
 * Builds the list of outputs from the options, checks their names against each other and against
 * what the run reads, and starts them. The expected order is MakeOutputs, CheckOutputs, then
 * StartOutputs, since only the last opens files. The name checks reduce each path to a Place, so
 * that different spellings, links and hard links to one file compare equal. StartOutputs works as
 * a unit: a failure abandons what was started before it.
 */
#include "host/outputs/outputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include <sys/stat.h>

#include "host/formats/message_text.h"
#include "host/outputs/output_file.h"

namespace host {

namespace fs = std::filesystem;

std::string RecordFolderProblem(const std::string& folder, bool overwrite); // recording.cpp
bool RecordingWrites(const std::string& name);                              // recording.cpp

namespace {

// Where a name leads: the folder it is in, made canonical, and the file there (a file that is
// there already also by its device and inode, so that a link or a hard link to it is the same).
struct Place {
    fs::path path;
    bool exists = false, device = false;
    // dev and ino mean something only when exists is true.
    dev_t dev = 0;
    ino_t ino = 0;
};

Place PlaceOf(const std::string& name) {
    Place place;
    std::error_code ec;
    // Resolves the part of the path that exists and tidies the rest, so a file not made yet can be
    // compared too: "a/../x.wav" and "x.wav" come out the same.
    place.path = fs::weakly_canonical(fs::absolute(name, ec), ec);
    struct stat st {};
    if (stat(name.c_str(), &st) == 0) {
        place.exists = true;
        place.device = S_ISCHR(st.st_mode); // /dev/null twice harms nothing
        place.dev = st.st_dev;
        place.ino = st.st_ino;
    }
    return place;
}

bool Meet(const Place& a, const Place& b) {
    if (a.device || b.device)
        return false;
    // The path test catches two names for a file that does not exist yet; device and inode catch
    // hard links, whose paths differ.
    return a.path == b.path || (a.exists && b.exists && a.dev == b.dev && a.ino == b.ino);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The unsigned char parameters matter: std::tolower is undefined for negative
               // values, which a plain char above 127 may be.
               return std::tolower(x) == std::tolower(y);
           });
}

// A file of one of the folders the demo reads: the demo finds its files there without regard
// to case, so a name that differs only in case is one of them too.
bool ReadByTheDemo(const Place& target, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        // Only files directly in the folder are considered, not those in its subfolders.
        if (target.path.parent_path() != fs::weakly_canonical(fs::absolute(folder, ec), ec))
            continue;
        // Compared with the entries present now, so a new name in the folder passes, while
        // "demo.dat" is refused if "DEMO.DAT" is there. A folder that cannot be listed gives no
        // entries, as ec takes the error.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (SameNoCase(entry.path().filename().string(), target.path.filename().string()))
                return true;
    }
    return false;
}

// What two of the run's names meeting is refused with, or "".
std::string NamesMeet(const std::vector<OutputTarget>& targets, const RunInputs& inputs) {
    // Kept in step with targets: places[i] belongs to targets[i].
    std::vector<Place> places;
    for (const OutputTarget& t : targets)
        places.push_back(PlaceOf(t.path));
    const Place script = inputs.script ? PlaceOf(*inputs.script) : Place{};
    for (size_t i = 0; i < targets.size(); ++i) {
        const OutputTarget& t = targets[i];
        // "-" is no file name, so it has no place to compare; CheckOutputs counts the uses of
        // standard output.
        if (t.path == "-")
            continue;
        // A recording folder as such is neither the script nor a demo file, so it skips both
        // tests.
        if (t.kind != OutputTarget::Kind::Folder) {
            if (inputs.script && Meet(places[i], script))
                return QuoteForMessage(t.path) + " is the script this run reads";
            if (ReadByTheDemo(places[i], inputs.folders))
                return QuoteForMessage(t.path) + " is a file the demo reads";
        }
        // Looking only at earlier targets tests each pair once and never a target against itself.
        for (size_t j = 0; j < i; ++j) {
            const OutputTarget& u = targets[j];
            if (u.path == "-")
                continue;
            if (t.kind != OutputTarget::Kind::Folder && u.kind != OutputTarget::Kind::Folder &&
                Meet(places[i], places[j]))
                return QuoteForMessage(t.path) + " is named twice: to " + u.what + " and to " +
                       t.what;
            // Either of the pair may be the folder, so both directions are worked out. With a
            // recording into "rec", a shot named "rec/frame-000010.png" is refused, while
            // "rec/title.png" passes because RecordingWrites does not know that name.
            const bool tInU = u.kind == OutputTarget::Kind::Folder &&
                              places[i].path.parent_path() == places[j].path;
            const bool uInT = t.kind == OutputTarget::Kind::Folder &&
                              places[j].path.parent_path() == places[i].path;
            if ((tInU && RecordingWrites(places[i].path.filename().string())) ||
                (uInT && RecordingWrites(places[j].path.filename().string())) ||
                (t.kind == OutputTarget::Kind::Folder && u.kind == OutputTarget::Kind::Folder &&
                 places[i].path == places[j].path))
                return QuoteForMessage(tInU ? t.path : u.path) + " is a file the recording into " +
                       QuoteForMessage(tInU ? u.path : t.path) + " writes";
        }
    }
    return {};
}

} // namespace

Outputs MakeOutputs(const HostOptions& options, const InputFeed& feed) {
    Outputs outputs;
    if (!options.shots.empty())
        outputs.list.push_back(MakeShots(options.shots));
    if (options.record)
        outputs.list.push_back(MakeRecording(*options.record, options.overwrite));
    if (options.wav)
        outputs.list.push_back(MakeWav(*options.wav));
    if (options.frameLog)
        outputs.list.push_back(MakeFrameLog(*options.frameLog, options.frameLogStep));
    if (options.presentLog) {
        auto log = std::make_unique<PresentLogOutput>(*options.presentLog);
        // Taken before the move, which empties log. The list owns the object, so this pointer is
        // good only while that entry lives; moving the list does not move the object.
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

// Each target is first checked alone, then the uses of standard output are counted, and only then
// are names compared, so the first problem found is the one reported. *console is left as the
// caller set it unless an output takes standard output.
bool CheckOutputs(const OutputList& outputs, const RunInputs& inputs, std::ostream** console,
                  std::string* error) {
    std::vector<OutputTarget> all;
    int onStdout = 0;
    for (const auto& output : outputs) {
        for (const OutputTarget& t : output->Targets()) {
            const std::string problem = t.kind == OutputTarget::Kind::Folder
                                            ? RecordFolderProblem(t.path, t.overwrite)
                                            : OutputProblem(t.path);
            if (!problem.empty()) {
                *error = "cannot " + t.what + " " + QuoteForMessage(t.path) + ": " + problem;
                return false;
            }
            // Counts other routes to standard output besides "-", such as the file it was
            // redirected into, but not folders or videos.
            onStdout += t.kind == OutputTarget::Kind::File && IsStandardOutput(t.path) ? 1 : 0;
            all.push_back(t);
        }
    }
    if (onStdout > 1) {
        *error = "only one output can go to standard output";
        return false;
    }
    if (const std::string meet = NamesMeet(all, inputs); !meet.empty()) {
        *error = meet + ": give each output a name of its own";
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
        // Includes the output that failed, which may already have opened its temporary: the frame
        // log can open its file and then fail on the header. Later outputs were never started and
        // are not touched. Abandon takes no error argument, so the reason from Start stays in
        // *error.
        for (size_t j = 0; j <= i; ++j)
            outputs[j]->Abandon();
        return false;
    }
    return true;
}

} // namespace host
