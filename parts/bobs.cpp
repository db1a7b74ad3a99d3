// The bobs. The copies are drawn straight onto the visible screen with the shade blitters:
// the new copy first, then the removal of the oldest, both right after the retrace wait.
#include "parts/bobs.h"

#include <algorithm>
#include <utility>

#include "parts/bob_path.h"
#include "parts/parts.h"
#include "platform/memory.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "sound/voice.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

uint16_t BobCellX = 0, BobCellY = 0, BobWidth = 0, BobHeight = 0;
uint16_t PathIndex = 0;
bool TrailFull = false;
uint32_t BobFrames = 0;
uint8_t BobDelta = 1;

namespace {

constexpr std::pair<std::string_view, std::string_view> kNamedPalettes[] = {
    {"Red2", "Red2.PAL"}, {"Green2", "GREEN2.PAL"}, {"Blue2", "BLUE2.PAL"}};

struct Cell {
    uint16_t x, y, width, height;
};
// Cell 0 does not exist.
constexpr Cell kCells[12] = {{0, 0, 0, 0},      {1, 1, 59, 69},    {61, 1, 59, 69},
                             {121, 1, 59, 69},  {181, 1, 59, 69},  {241, 1, 59, 69},
                             {1, 71, 59, 69},   {61, 71, 59, 69},  {121, 71, 59, 69},
                             {181, 71, 59, 69}, {241, 71, 59, 69}, {1, 141, 16, 16}};

struct Sequence {
    std::string_view palette;
    uint8_t cell;
    std::string_view path;
};
constexpr Sequence kSequences[16] = {
    {"Red2", 1, "EX-BALL.MOS"},  {"Green2", 1, "EX-FUN.MOS"},   {"Blue2", 2, "EX-HEAD.MOS"},
    {"Red2", 11, "EX-RIX.MOS"},  {"Green2", 11, "EX-MOTH.MOS"}, {"Blue2", 11, "EX-BRAMB.MOS"},
    {"Red2", 11, "EX-QUIL.MOS"}, {"Green2", 11, "EX-VOLT.MOS"}, {"Blue2", 5, "EX-TAC!.MOS"},
    {"Red2", 3, "EX-CAR2.MOS"},  {"Green2", 4, "EX-BALL.MOS"},  {"Blue2", 4, "EX-BALL.MOS"},
    {"Red2", 9, "EX-SPRT2.MOS"}, {"Green2", 10, "EX-TRY2.MOS"}, {"Blue2", 1, "EX-TRY1.MOS"},
    {"Red2", 1, "EX-CAR.MOS"}};

void BlitBob(uint16_t index, bool add) {
    const auto blit = add ? BlitShadeAdd : BlitShadeSub;
    blit(BobCellX, BobCellY, PathX[index], PathY[index], BobWidth, BobHeight, 320, Screen1.Segment,
         pc::kVideoSegment, 0, BobDelta);
}

} // namespace

void RunBobs() {
    ShowMessage("Here come THE BOBS: one little sprite, 180 glowing copies and not a single "
                "pixel erased... count them if you can!   ",
                1, 1);
    ShowPartTitle("TheBOBS");
    if (DemoSettings.MusicDevice != 255)
        PlayModule("LEMMING.MOD", DemoSettings.MixRate);
    MusicVolumeUp();
    VoiceLoaded = 0; // the first request reads DEMO3.VOC afresh
    BlackPalette();
    LoadPicture("SPRTBNK2.TAC", Screen1.Segment);
    // No test between the rows: a click ends only the sequence that is running.
    for (const Sequence& s : kSequences)
        RunBobSequence(s.palette, s.cell, s.path);
    FadeOutWithMusic();
}

void RunBobSequence(std::string_view palette, uint8_t cell, std::string_view pathFile) {
    ClearVideo();
    SetNamedPalette(palette);
    SelectBobCell(cell);
    LoadBobPath(pathFile);
    RunBobTrail();
}

void SetNamedPalette(std::string_view name) {
    for (const auto& [key, file] : kNamedPalettes)
        if (key == name)
            LoadPalette(file);
    ApplyTargetPalette();
}

void SelectBobCell(uint8_t cell) {
    if (cell < 1 || cell > 11)
        return;
    BobCellX = kCells[cell].x;
    BobCellY = kCells[cell].y;
    BobWidth = kCells[cell].width;
    BobHeight = kCells[cell].height;
}

void LoadBobPath(std::string_view name) {
    PathCount = ReadPathFile(name, "LoadBobPath", PathX, PathY);
    // Positions outside the 320 x 200 design space are moved to its edge, so that the scaled
    // corner keeps the whole sprite on the screen.
    for (uint16_t i = 0; i < PathCount; ++i) {
        const uint32_t x = std::min<uint32_t>(PathX[i], 319);
        const uint32_t y = std::min<uint32_t>(PathY[i], 199);
        PathX[i] = static_cast<uint16_t>(x * (320u - BobWidth) / 320u);
        PathY[i] = static_cast<uint8_t>(y * (200u - BobHeight) / 200u);
    }
}

void RunBobTrail() {
    BobFrames = 0;
    TrailFull = false;
    BobDelta = 1;
    PathIndex = 0;
    for (;;) {
        if (VoiceStatus == 0)
            PlayVoiceFileCached("DEMO3.VOC");
        WaitRetraceUnlessSlow();
        BlitBob(PathIndex, true);
        if (PathIndex >= kBobTrailLength)
            TrailFull = true;
        if (TrailFull) // TrailFull implies PathCount > 180, so the wrapped index is in range
            BlitBob(PathIndex >= kBobTrailLength
                        ? static_cast<uint16_t>(PathIndex - kBobTrailLength)
                        : static_cast<uint16_t>(PathCount + PathIndex - kBobTrailLength),
                    false);
        if (DemoSettings.SbPresent == 'Y' && DemoSettings.SamplesOn == 1 && VoiceStatus == 0)
            PlayVoice(SampleBuffer, 26);
        // An empty path (a file whose columns ran short) keeps the index at 0.
        if (++PathIndex >= PathCount)
            PathIndex = 0;
        ++BobFrames;
        if (ButtonPressed() || BobFrames > 2000)
            break;
    }
    StopVoice();
}
