// The fun part: the lemming cartoon. The sprites, the restores and the walks are in
// lemmings.cpp; this is the sequence around them.
#include "parts/fun_part.h"

#include "parts/lemmings.h"
#include "parts/parts.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

uint16_t FallRow = 0;
uint8_t LoadVolume = 0;

namespace {

constexpr std::string_view kAnnouncement =
    "Time for some FUN: seven lemmings, one green-haired gang, no brains at all. "
    "Watch them march!   ";

// The lock-light bits of the BIOS keyboard flag byte.
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kAllLocks = 0x70;

// WaitFrames(n) waits n + 1 retraces: 11 on for one light, 51 on and 51 off for all three.
void Flash(uint8_t lights) {
    SetKeyboardFlags(lights);
    WaitFrames(10);
    ClearKeyboardFlags(lights);
}

void FlashAll() {
    SetKeyboardFlags(kAllLocks);
    WaitFrames(50);
    ClearKeyboardFlags(kAllLocks);
    WaitFrames(50);
}

// The lights sweep Num, Caps, Scroll, Caps, Num, ... with the file number n.
void FlashForFile(int n) {
    // File 39 takes this branch instead of the sweep: three rounds of 51 + 51 retraces, 306 in
    // all.
    if (n == kSpriteCount) {
        for (int i = 0; i < 3; ++i)
            FlashAll();
        return;
    }
    // Slot 0 serves files 4, 8, 12 and so on, which is why Caps stands first: file 1 flashes Num,
    // 2 Caps, 3 Scroll, 4 Caps and 5 Num again.
    constexpr uint8_t kSweep[4] = {kCapsLock, kNumLock, kCapsLock, kScrollLock};
    Flash(kSweep[n % 4]);
}

void SetLoadVolume() { pc::KitSetVolume(LoadVolume, LoadVolume, LoadVolume, LoadVolume); }

// Takes a lemming number from 1 to 7, not an index: Only(1) sets w[0], while 0 or 8 would fall
// outside the array.
constexpr Walkers Only(int lemming) {
    Walkers w{};
    w[lemming - 1] = true;
    return w;
}

// Lemmings 1 to last.
constexpr Walkers FirstOnes(int last) {
    Walkers w{};
    for (int i = 0; i < last; ++i)
        w[i] = true;
    return w;
}

constexpr Walkers kAll = FirstOnes(kLemmings);

// Lemmings 6 and 7 are the pair that backs off and runs.
constexpr int kSix = 5, kSeven = 6;

// Called before MovePair, while LemmingX still tells where the pair was drawn. RestoreWide covers
// x - 3 to x + 11, enough for the 12 columns of the backing-off pose; with shift -2 it covers x -
// 5 to x + 9, enough for the 7 columns of a running frame.
void RestorePairWide(int16_t shift) {
    RestoreWide(static_cast<int16_t>(LemmingX[kSix] + shift), LemmingRow);
    RestoreWide(static_cast<int16_t>(LemmingX[kSeven] + shift), LemmingRow);
}

void MovePair(int16_t by) {
    LemmingX[kSix] = static_cast<int16_t>(LemmingX[kSix] + by);
    LemmingX[kSeven] = static_cast<int16_t>(LemmingX[kSeven] + by);
}

} // namespace

void RunFunPart() {
    ShowMessage(kAnnouncement, 1, 1);
    ShowPartTitle("FunPart");
    BlackPalette();
    FunPartMain();
}

void FunPartMain() {
    ClearVideo();
    LoadPaletteToDac("LEMMINGS.PAL");
    if (DemoSettings.MusicOn != 0 && DemoSettings.MusicDevice != 255)
        PlayModule("TAC2.MOD", DemoSettings.MixRate);
    FunPartLoad();
    if (!ButtonPressed()) {
        FunPartInit();
        void (*const steps[])() = {FallIn,  WalkIn, FileIn,     March, Split,
                                   BackOff, RunOff, StandStill, Slide};
        bool pressed = false;
        // The steps hand their positions on through LemmingX, so a changed distance in one shifts
        // those after it. Each runs to its end before the button is asked; a press seen after
        // Slide still skips WalkOut.
        for (auto* step : steps) {
            step();
            if (ButtonPressed()) {
                pressed = true;
                break;
            }
        }
        if (!pressed)
            WalkOut();
    }
    FadeOutWithMusic();
}

void LoadPaletteToDac(std::string_view name) {
    pc::CheckedFile file = pc::OpenChecked(name, "LoadPaletteToDac", pc::OpenMode::Read);
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        for (uint8_t& c : rgb)
            pc::ReadChecked(file, &c, 1);
        SetDacEntry(static_cast<uint8_t>(i), rgb[0], rgb[1], rgb[2]);
    }
    pc::CloseChecked(file);
}

void FunPartLoad() {
    BlackPalette();
    LoadPicture("LEMBACK2.TAC", Screen2.Segment);
    // Screen2 keeps the background without sprites: the cartoon draws only into video memory and
    // wipes by copying from Screen2, so it must stay unchanged until WalkOut ends.
    MoveBytes(FarPtr{Screen2.Segment, 0}, FarPtr{pc::kVideoSegment, 0}, 64000);
    for (int i = 0; i < 64; ++i)
        FadeInStep();
    LoadVolume = 200;
    SetLoadVolume();
    // File n loads at volume 199 + n, as the raise is applied only after the flash; file 39 leaves
    // it at 239.
    for (int n = 1; n <= kSpriteCount; ++n) {
        const SpriteEntry& s = SpriteTable[n];
        LoadSpriteFile(s.File, s.BankX, s.BankY, s.W, s.H, Screen1.Segment);
        ++LoadVolume;
        FlashForFile(n);
        SetLoadVolume();
    }
}

void FunPartInit() {
    // WalkIn covers 28 cycles of 8 pixels, exactly these 224 columns, so lemming 1 ends at column
    // 0 with the others.
    LemmingX[0] = 224;
    for (int i = 1; i < kLemmings; ++i)
        LemmingX[i] = 0;
    LemmingRow = 172;
}

void FallStep() {
    // Each frame is wiped before FallRow moves on. RestoreRect counts extra rows, so 16 restores
    // 17 rows and covers the 16-row sprite.
    for (int frame = 0; frame < 10; ++frame) {
        DrawSprite(frame < 5 ? kFallingFrame1 : kFallingFrame2, LemmingX[0], FallRow);
        WaitRetraceUnlessSlow();
        RestoreRect(LemmingX[0], FallRow, 10, 16);
        ++FallRow;
    }
}

// From FallRow 0 with LemmingRow 172 this takes 17 steps and ends at 170, because 160 is still
// below 162. At least one step runs even when FallRow starts beyond the limit.
void FallIn() {
    do
        FallStep();
    while (FallRow < LemmingRow - 10);
}

void WalkIn() { WalkLemmings(Only(1), false, 28, true, WalkSet::B); }

void FileIn() {
    // Lemming n walks 23 - n cycles of 8 pixels: 176 columns for the first, 128 for the seventh.
    // The walker's wipe is 8 columns wide, like the spacing, so it stops short of the lemming
    // ahead.
    for (int n = 1; n <= kLemmings; ++n) {
        WalkLemmings(Only(n), true, static_cast<uint16_t>(23 - n), false,
                     n == 2 ? WalkSet::B : WalkSet::A);
        DrawSprite(kStoppedPose, LemmingX[n - 1], LemmingRow);
    }
}

void March() {
    // The net movement is zero: lemming 1 goes from 176 to 288, back to 64 and again to 176, which
    // is where Split expects it.
    WalkLemmings(kAll, true, 14, false, WalkSet::A);
    WalkLemmings(kAll, false, 28, false, WalkSet::B);
    WalkLemmings(kAll, true, 14, false, WalkSet::A);
}

void Split() {
    DrawAllLemmings(kStandingPose);
    // 13 cycles are 104 columns: lemmings 1 to 5 end at 280 down to 248, then 6 and 7 go from 136
    // and 128 to 32 and 24.
    WalkLemmings(FirstOnes(5), true, 13, true, WalkSet::A);
    WalkLemmings(Walkers{false, false, false, false, false, true, true}, false, 13, false,
                 WalkSet::B);
}

void BackOff() {
    for (int frame = 0; frame < 15; ++frame) {
        DrawSprite(kBackingOffPose, LemmingX[kSix], LemmingRow);
        DrawSprite(kBackingOffPose, LemmingX[kSeven], LemmingRow);
        WaitRetraceUnlessSlow();
        RestorePairWide(0);
        MovePair(-1);
    }
}

void RunOff() {
    // Each pass moves the pair 4 columns, so 56 passes take them from 17 and 9 to 241 and 233,
    // just short of lemming 5 at 248. The two use opposite running frames and swap them halfway
    // through the pass.
    for (int pass = 0; pass < 56; ++pass) {
        DrawSprite(kRunningFrame1, LemmingX[kSix], LemmingRow);
        DrawSprite(kRunningFrame2, LemmingX[kSeven], LemmingRow);
        WaitRetraceUnlessSlow();
        RestorePairWide(-2);
        MovePair(2);
        DrawSprite(kRunningFrame2, LemmingX[kSix], LemmingRow);
        DrawSprite(kRunningFrame1, LemmingX[kSeven], LemmingRow);
        WaitRetraceUnlessSlow();
        WaitRetraceUnlessSlow();
        RestorePairWide(-2);
        MovePair(2);
        // The wipe must come before the fidget pose, or it would erase the five just drawn. The
        // pair is wiped too and reappears at the start of the next pass.
        RestoreUnderLemmings();
        DrawAllLemmings(pc::Random(2) == 0 ? kFidgetPose1 : kFidgetPose2);
    }
}

void StandStill() { DrawAllLemmings(kStandingPose); }

void Slide() {
    // RunOff leaves lemmings 5 and 6 only 7 columns apart, at 248 and 241. Moving the first five
    // right by one makes the spacing 8 throughout, from 281 down to 233, and WalkOut depends on
    // that.
    for (int i = 0; i < 5; ++i)
        ++LemmingX[i];
    DrawAllLemmings(kSlidingPose);
    for (int frame = 0; frame < 120; ++frame) {
        DrawAllLemmings(kSlidingPose);
        for (int16_t& x : LemmingX)
            --x;
        WaitRetraceUnlessSlow();
        RestoreUnderLemmings();
    }
    DrawAllLemmings(kSlidingPose);
}

void WalkOut() {
    RestoreUnderLemmings();
    WalkLemmings(kAll, false, 14, false, WalkSet::B);
    // After 14 cycles lemming 7 has gone from 113 to 1 and the others stand 8 columns apart behind
    // it. Each further cycle brings one more to column 1, where it leaves the walkers already
    // wiped. No column goes below 1, which matters as nothing is clipped.
    for (int last = 6; last >= 1; --last)
        WalkLemmings(FirstOnes(last), false, 1, false, WalkSet::B);
}
