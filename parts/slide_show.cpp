/*
 * Draws each picture straight into video memory while the DAC is dark, then lets ShowSlide reveal
 * and hide it by palette alone.
 */
#include "parts/slide_show.h"

#include <cstdint>
#include <string_view>

#include "parts/parts.h"
#include "platform/memory.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/vga_core.h"

void ShowSlide() {
    for (int i = 0; i < 64; ++i)
        FadeInStep();
    // Unpaced, so the hold's length depends on how fast the polls run. A press ends this hold
    // only, never the fades; a button still down at the next slide cuts that hold short too.
    uint32_t counter = 0;
    for (;;) {
        ++counter;
        if (ButtonPressed() || counter > 50000)
            break;
    }
    for (int i = 0; i < 64; ++i)
        FadeOutStep();
}

void RunSlideShow() {
    constexpr std::string_view kSlides[] = {"QUILLA01.TAC", "QUILLA02.TAC", "QUILLA03.TAC",
                                            "QUILLA10.TAC", "QUILLA13.TAC", "QUILLA16.TAC",
                                            "POOL.TAC"};
    ShowMessage("Raytraced at one pixel an hour: seven pictures our 386s sweated over...   ", 1, 1);
    ShowPartTitle("SlideShowKip");
    BlackPalette();
    // Each load relies on the fade-out before it having left the DAC black; otherwise the new
    // pixels would show in the old colours.
    for (const std::string_view slide : kSlides) {
        LoadPicture(slide, pc::kVideoSegment);
        ShowSlide();
    }
}
