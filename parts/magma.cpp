/*
 * Plays a ten-frame animation straight from disk into the lower part of video memory. RunMagma
 * checks that the whole set of files exists, then either starts PlayAnimation or lists the needed
 * names. LoadAnimFrame reads each frame's palette into TargetPalette and its band of pixels to the
 * screen; nothing is kept in memory, so each pass reads the files again.
 */
#include "parts/magma.h"

#include "parts/parts.h"
#include "parts/text8.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "video/files.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

constexpr std::string_view kFrames[10] = {
    "ANIM1-0.TAC", "ANIM1-1.TAC", "ANIM1-2.TAC", "ANIM1-3.TAC", "ANIM1-4.TAC",
    "ANIM1-5.TAC", "ANIM1-6.TAC", "ANIM1-7.TAC", "ANIM1-8.TAC", "ANIM1-9.TAC",
};

// Offset 29440 plus 34560 bytes make 64000, exactly the end of a 320 x 200 page. Both values fit
// in 16 bits.
constexpr uint16_t kBandOffset = 92 * 320; // pixel row 92
constexpr uint16_t kBandBytes = 108 * 320; // rows 92..199

// Frames 0..9 once, then 21 passes of all ten, each load followed by a check of the button.
void PlayAnimation() {
    LoadAnimFrame(kFrames[0], pc::kVideoSegment);
    WaitRetrace();
    ApplyTargetPalette(); // frame 0's colours stay: later frames' palettes are never shown
    for (int f = 1; f <= 9; ++f) {
        LoadAnimFrame(kFrames[f], pc::kVideoSegment);
        if (ButtonPressed())
            return;
    }
    uint32_t passes = 0;
    for (;;) {
        if (ButtonPressed())
            return;
        for (const std::string_view frame : kFrames) {
            LoadAnimFrame(frame, pc::kVideoSegment);
            if (ButtonPressed())
                return;
        }
        // The count is tested after it rises, so pass 21 is the last; with the opening round that
        // makes 220 frame loads.
        ++passes;
        if (ButtonPressed() || passes > 20)
            return;
    }
}

} // namespace

void LoadAnimFrame(std::string_view name, uint16_t segment) {
    pc::CheckedFile file = pc::OpenChecked(name, "LoadAnimFrame", pc::OpenMode::ReadWrite);
    uint8_t n = 0;
    pc::ReadChecked(file, &n, 1);
    // The first byte gives the length n of a block to skip, so the palette starts at 1 + n and the
    // pixels 768 bytes later. With n = 0 the band is read from 769 + 29440 = 30209.
    pc::SeekChecked(file, 1u + n);
    for (uint8_t& component : TargetPalette)
        pc::ReadChecked(file, &component, 1);
    pc::SeekChecked(file, 1u + n + 768 + kBandOffset);
    pc::ReadChecked(file, segment, kBandOffset, kBandBytes);
    pc::CloseChecked(file);
}

void ShowMissingFiles() {
    // RunMagma has blackened the palette by now; a BIOS mode set loads the default colours again,
    // without which the text would stay invisible.
    SetVideoMode(0x13);
    const auto line = [](std::string_view text, uint8_t y) {
        DrawText8(text, 1, y, 20, 1, pc::kVideoSegment, 1);
    };
    line("        Fatal Error !", 1);
    line("One (or Many) file(s) is (are) missing.", 20);
    line("You can't run this part without the", 30);
    line("missing file(s).", 40);
    line(" Files needed :", 50);
    char name[15] = "   ANIM1-0.TAC";
    for (int f = 0; f <= 9; ++f) {
        // Index 9 is the digit after the dash, counting the three leading blanks. The names fill
        // rows 60 to 150, and all ten are listed whichever is missing.
        name[9] = static_cast<char>('0' + f);
        line(name, static_cast<uint8_t>(60 + 10 * f));
    }
    line("Press button to exit...", 170);
    DrawText8("   You are really missing something...", 1, 190, 25, 0, pc::kVideoSegment, 1);
    while (!ButtonPressed()) {
    }
}

void RunMagma() {
    SetVideoMode(0x13);
    ShowPartTitle("Magma");
    ShowMessage("Hot stuff: ten frames of raytraced lava, cooked while the 387 glowed...   ", 1, 1);
    BlackPalette();
    ClearVideo();
    for (const std::string_view frame : kFrames)
        if (!FileExists(frame)) {
            ShowMissingFiles();
            return;
        }
    PlayAnimation();
}
