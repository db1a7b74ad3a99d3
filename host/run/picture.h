// The frame just finished, as the outputs and the front end see it: rendered at most once per
// frame hand-off however many ask for it, and only when one does.
#pragma once

#include "host/host_build.h"

#include <memory>

#include "platform/render.h"

namespace host {

class Picture {
public:
    Picture() : frame_(std::make_unique<pc::FrameImage>()) {}
    const pc::FrameImage& Get() {
        if (!rendered_) {
            pc::RenderFrame(*frame_);
            rendered_ = true;
        }
        return *frame_;
    }
    // A new frame has been finished: the next Get renders it.
    void NewFrame() { rendered_ = false; }

private:
    std::unique_ptr<pc::FrameImage> frame_;
    bool rendered_ = false;
};

} // namespace host
