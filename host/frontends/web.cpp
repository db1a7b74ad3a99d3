#include "host/frontends/web.h"

#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/formats/script_writer.h"
#include "host/frontends/web_pace.h"
#include "platform/clock.h"
#include "platform/host_link.h"

namespace host {
namespace {

// NOLINTBEGIN: the bodies are JavaScript, run in the machine's module; Module.page is the page
// (web/main.mjs) that made it.
EM_JS(int, orv_page_there, (), { return Module.page ? 1 : 0; });
EM_JS(double, orv_page_tick, (), { return Module.page.tick; });
EM_ASYNC_JS(double, orv_page_wait_tick, (double due), { return await Module.page.waitTick(due); });
EM_ASYNC_JS(void, orv_page_turn, (), { await Module.page.turn(); });
EM_JS(double, orv_page_now, (), { return performance.now(); });
EM_JS(void, orv_page_present,
      (const uint32_t* rgba, int width, int height, int x, int y, int canvasWidth,
       int canvasHeight),
      { Module.page.present(HEAPU8, rgba, width, height, x, y, canvasWidth, canvasHeight); });
EM_JS(void, orv_page_grabbed, (double number), { Module.page.grabbed(number); });
EM_JS(void, orv_page_play, (const int16_t* samples, int frames),
      { Module.page.play(HEAP16, samples >> 1, frames); });
EM_JS(int, orv_page_take_input, (int32_t * records, int most),
      { return Module.page.takeInput(HEAP32, records >> 2, most); });
EM_JS(void, orv_page_at, (double frame, int lights), { Module.page.at(frame, lights); });
EM_JS(void, orv_page_script, (const char* text), { Module.page.script(UTF8ToString(text)); });
EM_JS(int, orv_page_paused, (), { return Module.page.paused() ? 1 : 0; });
EM_ASYNC_JS(void, orv_page_wait_resumed, (), { await Module.page.resumed(); });
// NOLINTEND

constexpr double kFrameMs = static_cast<double>(pc::kFrameNs) / 1e6;
// Unpaced, the page has a turn (its events, a picture of the run) this often.
constexpr double kTurnMs = 50;

// The steady clock is performance.now() in emscripten, the time base of the page's refreshes.
double Milliseconds(Pacer::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// 0xAARRGGBB words (the machine's frames, the scaler's pictures) as the bytes R, G, B, A a
// canvas takes, opaque (a canvas's alpha 0 is black). `from` may be `to`.
void ToCanvasBytes(const uint32_t* from, uint32_t* to, size_t count) {
    size_t i = 0;
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_u32x4_splat(0xFF000000u);
    for (; i + 4 <= count; i += 4) {
        const v128_t p = wasm_v128_load(from + i);
        const v128_t rgba =
            wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to + i, wasm_v128_or(rgba, opaque));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = from[i];
        to[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

// Copies `count` words to `to` unless they are the same there already; true when they differ.
// One pass: compared until the first difference, copied from there on.
bool CopyIfChanged(const uint32_t* from, uint32_t* to, size_t count) {
    size_t i = 0;
#ifdef __wasm_simd128__
    for (; i + 4 <= count; i += 4)
        if (wasm_v128_any_true(wasm_v128_xor(wasm_v128_load(from + i), wasm_v128_load(to + i))))
            break;
#endif
    for (; i < count && from[i] == to[i]; ++i) {
    }
    if (i == count)
        return false;
    std::memcpy(to + i, from + i, (count - i) * sizeof(uint32_t));
    return true;
}

} // namespace

WebPage::WebPage(const HostOptions& options, WebPace pace, std::vector<uint64_t> grabs,
                 ScriptStart start)
    : pace_(pace), grabs_(std::move(grabs)), start_(std::move(start)),
      scaling_(options.scaling.value_or(Scaling::Sharp)), crt_(options.crt),
      shown_(std::make_unique<pc::FrameImage>()) {
    std::sort(grabs_.begin(), grabs_.end());
}

// The page has told the view before the run: the first frame is drawn at the canvas's size.
bool WebPage::Open(std::string* error) {
    if (!orv_page_there()) {
        *error = "the machine was started without its page (Module.page)";
        return false;
    }
    InputFeed none;
    const int count = orv_page_take_input(records_.data(), kRecordsPerPoll);
    for (int i = 0; i < count; ++i)
        if (records_[static_cast<size_t>(i) * kRecordInts] == kRecordView)
            Apply(&records_[static_cast<size_t>(i) * kRecordInts], none);
    return true;
}

void WebPage::Play(const int16_t* interleaved, size_t frames) {
    orv_page_play(interleaved, static_cast<int>(frames));
}

bool WebPage::Grabbed(uint64_t number) const {
    return std::binary_search(grabs_.begin(), grabs_.end(), number);
}

// Real time: frame n is shown at the first refresh at or after its time, unless frame n + 1
// is due by then too. Unpaced: a frame asked for is drawn and told of, and the page has a turn
// every kTurnMs, with the frame of that moment.
void WebPage::Show(uint64_t number, Picture& picture) {
    if (pace_ == WebPace::Unpaced) {
        const bool grab = Grabbed(number);
        const double now = orv_page_now();
        const bool turn = now - lastYield_ >= kTurnMs;
        if (grab || turn)
            Draw(picture.Get());
        if (grab)
            orv_page_grabbed(static_cast<double>(number));
        if (turn) {
            orv_page_turn();
            lastYield_ = orv_page_now();
        }
        return;
    }
    const double due = Milliseconds(pacer_.Due(number));
    double refresh = orv_page_tick();
    if (FrameAtRefresh(refresh, due, kFrameMs) == AtRefresh::Wait)
        refresh = orv_page_wait_tick(due);
    // A frame asked for is drawn and told of even where its present is dropped.
    const bool grab = Grabbed(number);
    if (FrameAtRefresh(refresh, due, kFrameMs) == AtRefresh::Drop && !grab)
        return;
    Draw(picture.Get());
    if (grab)
        orv_page_grabbed(static_cast<double>(number));
}

// The frame into the canvas: scaled into the picture's rectangle at 4:3, or as it is in the
// frame view. Drawn only when it differs from the one drawn last or the view changed.
void WebPage::Draw(const pc::FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return;
    if (&frame != shown_.get()) {
        const bool sameSize = frame.width == shown_->width && frame.height == shown_->height;
        shown_->width = frame.width;
        shown_->height = frame.height;
        const bool changed = CopyIfChanged(frame.pixels, shown_->pixels,
                                           static_cast<size_t>(frame.width) * frame.height);
        if (!changed && sameSize && !redraw_)
            return;
    }
    redraw_ = false;
    if (view_ == View::Frame) {
        const size_t count = static_cast<size_t>(frame.width) * frame.height;
        if (out_.size() < count)
            out_.resize(count);
        ToCanvasBytes(frame.pixels, out_.data(), count);
        orv_page_present(out_.data(), frame.width, frame.height, 0, 0, frame.width, frame.height);
        return;
    }
    const PictureRect rect = PictureRectFor(scaling_, frame.height, canvasWidth_, canvasHeight_);
    if (rect.w <= 0 || rect.h <= 0)
        return;
    const size_t count = static_cast<size_t>(rect.w) * rect.h;
    if (out_.size() < count)
        out_.resize(count);
    scaler_.Prepare(scaling_, crt_, frame.width, frame.height, rect.w, rect.h);
    if (crt_) {
        // The beam's gaps dim every byte: the canvas's bytes are made after the scaling.
        scaler_.keepTop = false;
        scaler_.Scale(frame.pixels, out_.data(), rect.w * 4);
        ToCanvasBytes(out_.data(), out_.data(), count);
    } else {
        // The frame in the canvas's bytes first (a quarter of the picture's pixels or fewer),
        // scaled as they are.
        const size_t frameCount = static_cast<size_t>(frame.width) * frame.height;
        if (source_.size() < frameCount)
            source_.resize(frameCount);
        ToCanvasBytes(frame.pixels, source_.data(), frameCount);
        scaler_.keepTop = true;
        scaler_.Scale(source_.data(), out_.data(), rect.w * 4);
    }
    orv_page_present(out_.data(), rect.w, rect.h, rect.x, rect.y, canvasWidth_, canvasHeight_);
}

void WebPage::Apply(const int32_t* r, InputFeed& feed) {
    switch (r[0]) {
    case kRecordKeyDown:
    case kRecordKeyUp: {
        const int lights = pc::KeyboardLights();
        const bool shift = (r[2] & 1) != 0;
        const std::optional<PcKey> key = PcKeyFromSdl(static_cast<SDL_Scancode>(r[1]), shift,
                                                      (lights & 0x40) != 0, (lights & 0x20) != 0);
        if (!key)
            break;
        if (r[0] == kRecordKeyUp) {
            feed.KeyUp(key->scan);
            break;
        }
        const PcKey stroke = WithControlAlt(*key, (r[2] & 2) != 0, (r[2] & 4) != 0);
        feed.KeyDown(stroke.scan, stroke.ascii);
        break;
    }
    case kRecordMotion:
        dx_ += r[1];
        dy_ += r[2];
        break;
    case kRecordButton:
        if (r[1])
            feed.HandPress();
        else
            feed.HandRelease();
        break;
    case kRecordMouseFreed: feed.HandReleaseNow(); break;
    case kRecordStick:
        stickX_ = r[1] / 32767.0;
        stickY_ = r[2] / 32767.0;
        break;
    case kRecordJoystick: feed.JoystickButton(r[1], r[2] != 0); break;
    case kRecordReleaseKeys: feed.ReleaseHeldKeys(); break;
    case kRecordSaveScript: {
        // The run so far: it ends with the frame just shown, as --save-script's would.
        const std::string text = ScriptText(feed.Log(), start_, frame_);
        orv_page_script(text.c_str());
        break;
    }
    case kRecordView: {
        const View view = r[1] == 3 ? View::Frame : View::Scaled;
        const Scaling scaling = r[1] == 1   ? Scaling::Integer
                                : r[1] == 2 ? Scaling::Nearest
                                            : Scaling::Sharp;
        if (view != view_ || scaling != scaling_ || (r[2] != 0) != crt_ || r[3] != canvasWidth_ ||
            r[4] != canvasHeight_)
            redraw_ = true;
        view_ = view;
        scaling_ = scaling;
        crt_ = r[2] != 0;
        canvasWidth_ = std::max(1, r[3]);
        canvasHeight_ = std::max(1, r[4]);
        break;
    }
    default: break;
    }
}

// The page's input for the next frame; while the page is paused (by the viewer, or hidden),
// the machine stands still in here, and goes on with a fresh pace.
void WebPage::Poll(uint64_t number, InputFeed& feed) {
    frame_ = number;
    orv_page_at(static_cast<double>(number), pc::KeyboardLights());
    const int count = orv_page_take_input(records_.data(), kRecordsPerPoll);
    for (int i = 0; i < count; ++i)
        Apply(&records_[static_cast<size_t>(i) * kRecordInts], feed);
    int sx = 0, sy = 0;
    if (stickX_ != 0 || stickY_ != 0)
        StickToMickeys(stickX_, stickY_, stick_, &sx, &sy);
    if (dx_ != 0 || dy_ != 0 || sx != 0 || sy != 0)
        feed.MouseMotion(dx_ + sx, dy_ + sy);
    dx_ = dy_ = 0;
    if (orv_page_paused()) {
        feed.ReleaseHeldKeys();
        orv_page_wait_resumed();
        pacer_.Restart();
        if (redraw_ && shown_->width > 0)
            Draw(*shown_);
    }
}

// The last picture stays on the canvas, as a DOS monitor kept showing it.
void WebPage::Leave(std::ostream& console) { (void)console; }

} // namespace host
