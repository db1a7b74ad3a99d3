/*
 * Reduces each text frame to a hash and its span of lit scan lines, then judges it against the two
 * frames before it, held in before_. Look expects consecutive frame numbers, and a Console call
 * counts only if it comes before Look for the same frame. Faults pile up as text lines for the
 * test to read at the end.
 */
#include "tests/support/text_screen_watch.h"

#include <algorithm>

#include "platform/host_link.h"

namespace test {

namespace {

// The first character row: what a slide shows of a screen in its first frame.
constexpr int kFirstRowLines = 16;

} // namespace

TextScreenWatch::TextScreenWatch(Entry entry)
    : entry_(entry), image_(std::make_unique<pc::FrameImage>()) {}

void TextScreenWatch::Console() { consoleFrame_ = pc::FrameNumber(); }

void TextScreenWatch::Look(uint64_t frame) {
    Seen now;
    now.frame = frame;
    now.text = pc::DisplayIsText();
    now.console = consoleFrame_ == frame;
    // Graphics frames are not rendered: they keep hash 0 and no ink, so both checks below test the
    // text flag first.
    if (now.text) {
        ++textFrames_;
        pc::RenderFrame(*image_);
        const pc::FrameImage& f = *image_;
        const pc::TextCursorState cursor = pc::TextCursor();
        uint64_t h = 1469598103934665603ull;
        for (int y = 0; y < f.height; ++y) {
            const uint32_t* row = f.pixels + static_cast<size_t>(y) * static_cast<size_t>(f.width);
            bool lit = false;
            for (int x = 0; x < f.width; ++x) {
                const bool cursorCell =
                    cursor.shown && x / 9 == cursor.column && y / 16 == cursor.row;
                const uint32_t px = cursorCell ? 0u : row[x] & 0xFFFFFFu;
                h = (h ^ px) * 1099511628211ull;
                lit = lit || px != 0;
            }
            if (lit) {
                now.inkTop = now.inkTop < 0 ? y : now.inkTop;
                now.inkBottom = y;
            }
        }
        now.hash = h;
    }
    if (seen_ > 0 && before_[1].frame + 1 != frame)
        seen_ = 0; // not the frame after the last one: start over
    const Seen& last = before_[1];
    if (entry_ == Entry::Slides && now.text && !now.console && now.inkBottom >= kFirstRowLines &&
        seen_ >= 1 && (!last.text || last.inkBottom < 0))
        faults_.push_back("frame " + std::to_string(frame) + ": text down to scan line " +
                          std::to_string(now.inkBottom) + " shows at once after " +
                          (last.text ? "a dark screen" : "a graphics picture") +
                          ", not through its slide");
    const Seen& twoAgo = before_[0];
    // Hashes A, B, A convict the middle frame, so the fault is found one frame late and names
    // last.
    if (seen_ >= 2 && twoAgo.text && last.text && now.text && !last.console &&
        twoAgo.hash == now.hash && last.hash != now.hash)
        faults_.push_back("frame " + std::to_string(last.frame) +
                          ": a picture shown for one frame only, between two equal ones (ink on "
                          "scan lines " +
                          std::to_string(last.inkTop) + " to " + std::to_string(last.inkBottom) +
                          ")");
    // Shifted only after the checks, because last and twoAgo refer to these elements.
    before_[0] = before_[1];
    before_[1] = now;
    seen_ = std::min(seen_ + 1, 2);
}

} // namespace test
