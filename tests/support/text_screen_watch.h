// A viewer watching the text screens of a run frame by frame, as the host is handed them, and
// what they would object to:
// - a text screen that comes into view all at once where it should slide in: after a dark
//   screen or a graphics picture, a slide shows its first text row only (the screen moves down
//   into view a row a frame), so ink below the first row there is a screen shown before its
//   slide reached it;
// - a picture that stands for one frame only between two equal ones: a flash.
// Screens that are drawn in view rather than slid in (setup's, the error box) are watched for
// flashes only; a frame in which the program wrote to its console (the start-up lines, the
// "Init" lines) shows that text as the BIOS teletype put it in view, and is watched for
// neither. The hardware cursor is the card's, not a screen's text: its cell is not looked at
// (a mode set shows it at the top-left corner until the program moves the display start).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render.h"

namespace test {

class TextScreenWatch {
public:
    enum class Entry { Slides, Drawn };
    explicit TextScreenWatch(Entry entry);

    // The frame just finished; call from the host's frame hand-off (Host::FrameDone).
    void Look(uint64_t frame);

    // The program writes to its console now; call from the host's Stdout.
    void Console();

    // One line for each fault seen, naming its frame.
    const std::vector<std::string>& Faults() const { return faults_; }
    uint64_t TextFrames() const { return textFrames_; } // text frames looked at

private:
    struct Seen {
        uint64_t frame = 0;
        bool text = false;
        uint64_t hash = 0;
        int inkTop = -1, inkBottom = -1; // first and last scan line with a lit pixel, -1 none
        bool console = false;            // the program wrote to its console in this frame
    };
    Entry entry_;
    std::unique_ptr<pc::FrameImage> image_;
    Seen before_[2]; // the frame before the last one, and the last one
    int seen_ = 0;   // frames looked at, up to 2
    uint64_t textFrames_ = 0;
    uint64_t consoleFrame_ = UINT64_MAX; // the last frame the program wrote to its console in
    std::vector<std::string> faults_;
};

} // namespace test
