// What a run writes, behind one interface: shots, the PNG recording, the video, the WAV, the
// frame log, the present log, the text dump, the saved script (outputs.h makes them from the
// command line). Every output goes the same way:
//
//   Targets  what it will write, checked before anything is written (CheckOutputs);
//   Start    before the first frame: opens what it writes, as a temporary where it replaces a
//            file, so that a run never fails at its end for want of a place to write;
//   Sound    one frame's worth of the mixed sound, after each displayed frame, when it wants it;
//   Frame    each displayed frame;
//   Finish   after the run: completes it under its final name;
//   Abandon  the run cannot complete it (another output failed first, a start failed): what it
//            made is removed, nothing is left under the final name that is not complete.
//
// An output that fails while the run goes on (a full disk, a dead pipe or encoder) says so in
// Fault(); the run then ends, the output is abandoned and the others are finished.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/picture.h"

namespace host {

// One name an output writes, as given on the command line.
struct OutputTarget {
    std::string what; // "the WAV", "shot", "the frame log" ...: for messages
    std::string path;
    enum class Kind { File, Folder, Video } kind = Kind::File;
    bool overwrite = false; // a Folder whose earlier recording may go
};

class Output {
public:
    virtual ~Output() = default;
    virtual std::vector<OutputTarget> Targets() const = 0;
    virtual bool Start(std::string* error) = 0;
    virtual bool WantsSound() const { return false; }
    virtual void Sound(const int16_t* interleaved, size_t frames) {
        (void)interleaved;
        (void)frames;
    }
    virtual void Frame(uint64_t number, Picture& picture) {
        (void)number;
        (void)picture;
    }
    // The program asks for the file `name` while frame `frame` is being drawn.
    virtual void FileOpening(uint64_t frame, std::string_view name) {
        (void)frame;
        (void)name;
    }
    // The program ended by itself and its last screen stood until `last`: an output that asked
    // for a later frame gets that picture.
    virtual void FinalPicture(uint64_t last, Picture& picture) {
        (void)last;
        (void)picture;
    }
    // Non-empty once the output cannot go on: one line naming it and why.
    virtual std::string Fault() const { return {}; }
    virtual bool Finish(std::string* error) = 0;
    virtual void Abandon() = 0;
};

using OutputList = std::vector<std::unique_ptr<Output>>;

} // namespace host
