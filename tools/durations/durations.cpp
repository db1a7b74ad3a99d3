// Each measurement powers the virtual PC on afresh, with the default machine profile, the
// content pack as the current directory, no sound device and no click, and counts the
// retraces (frame hand-offs) that a routine of the demo takes. Where the program fixes a
// loop inside a routine, the measurement starts at the file the routine reads just before
// that loop (the host is told of every file the program opens) and ends when the routine
// returns; the picture's load in between is the slack.
#include "tools/durations/durations.h"

#include <memory>
#include <ostream>
#include <vector>

#include "host/outputs/output.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"

#include <cstdio>
#include <functional>
#include <string_view>

#include "menu/title_sequence.h"
#include "parts/bobs.h"
#include "parts/colour_bars.h"
#include "parts/fun_part.h"
#include "parts/help_scroll.h"
#include "parts/parts.h"
#include "parts/plasma_bars.h"
#include "parts/tekno.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "screens/rom_font.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "shell/exit_screen.h"
#include "shell/intro.h"
#include "sound/music.h"
#include "video/fades.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace durations {

namespace {

// An output of the run loop that keeps nothing but the frame at which a file was asked for.
class Probe final : public host::Output {
public:
    std::vector<host::OutputTarget> Targets() const override { return {}; }
    bool Start(std::string*) override { return true; }
    bool Finish(std::string*) override { return true; }
    void Abandon() override {}
    void FileOpening(uint64_t frame, std::string_view name) override {
        if (name == watch_ && at_ == UINT64_MAX)
            at_ = frame;
    }
    void Watch(std::string_view name) {
        watch_ = name;
        at_ = UINT64_MAX;
    }
    uint64_t WatchedAt() const { return at_; }

private:
    std::string watch_;
    uint64_t at_ = UINT64_MAX;
};

// The run loop the measurements run in: no input, no front end, the probe its only output,
// the program's text kept from the table.
struct Machine {
    Probe* probe = nullptr;
    host::InputFeed feed;
    host::OutputList outputs;
    std::ostream quiet{nullptr};
    host::RunLoop loop{"durations", feed, outputs};
    Machine() {
        auto p = std::make_unique<Probe>();
        probe = p.get();
        outputs.push_back(std::move(p));
        loop.SetConsole(&quiet);
    }
};
Machine gMachine;
Probe& gProbe = *gMachine.probe;
std::filesystem::path gData;

// A machine just switched on, the demo's defaults set: FAST mode, no sound device (so no
// module plays and the music ramps take no time), no voices, the short module off.
void Fresh() {
    pc::MachineConfig config;
    config.randomizeSeed = 1;
    pc::PowerOn(config, &gMachine.loop);
    pc::SetCurrentDirectory(gData);
    pc::RunProgram([] {
        LoadDefaults();
        DemoSettings.LittleMusic = 0;
        LoadRomFont();
    });
}

void Slow() {
    DemoSettings.SlowMode = 1;
    DemoSettings.FastMode = 0;
}

// Retraces taken by `body` (run as the program; a program end stops it).
uint64_t Frames(const std::function<void()>& body) {
    const uint64_t before = pc::FrameNumber();
    pc::RunProgram(body);
    return pc::FrameNumber() - before;
}

// Retraces from the frame in which the program asks for `file` to the end of `body`.
uint64_t FramesFrom(std::string_view file, const std::function<void()>& body) {
    gProbe.Watch(file);
    pc::RunProgram(body);
    const uint64_t end = pc::FrameNumber();
    return gProbe.WatchedAt() == UINT64_MAX ? 0 : end - gProbe.WatchedAt();
}

// A 320x200x256 screen with the pages a part is given, the frame just begun.
void Mode13(int pages) {
    pc::RunProgram([pages] {
        SetVideoMode(0x13);
        if (pages >= 1)
            AllocScreen1();
        if (pages >= 2)
            AllocScreen2();
        WaitRetrace();
    });
}

Row Fixed(std::string what, std::string figure, uint64_t expected, uint64_t slack,
          uint64_t measured, std::string note = {}) {
    return {std::move(what), std::move(figure), expected, slack, measured, std::move(note)};
}

Row Speed(std::string what, std::string figure, uint64_t measured, std::string note = {}) {
    return {std::move(what), std::move(figure), 0, 0, measured, std::move(note)};
}

} // namespace

std::vector<Row> Measure(const std::filesystem::path& data) {
    gData = data;
    std::vector<Row> rows;

    // Shell.
    Fresh();
    pc::RunProgram([] {
        SetVideoMode(3);
        WaitRetrace();
    });
    rows.push_back(Fixed("text screen collapse", "16 frames", 16, 0, Frames(CollapseTextScreen)));
    Fresh();
    rows.push_back(
        Speed("intro screen", "26 + hold of 501 raster passes + 26 frames", Frames(ShowIntro)));
    Fresh();
    rows.push_back(Fixed("goodbye screen (logo flash, goodbye text)", "26 + 26 + 26 frames", 78, 5,
                         Frames([] { ShowExitScreen(); }), "its mode sets and palette"));

    // Sound, scroller, titles.
    Fresh();
    DemoSettings.MusicDevice = 7;
    Mode13(0);
    rows.push_back(
        Fixed("music volume ramp", "256 frames, about 3.7 s", 256, 0, Frames(MusicVolumeUp)));
    Fresh();
    pc::RunProgram([] { ShowMessage("ABCDEFGH", 1, 0); });
    rows.push_back(Fixed("message scroller, a message of 20 characters", "8 n = 160 frames", 160, 0,
                         Frames([] { ShowMessage("ABCDEFGHIJKLMNOPQRST", 0, 1); })));
    Fresh();
    Mode13(2);
    rows.push_back(Fixed("title sequence, FAST", "200 + 150 + 100 + 100 + 501 retraces", 1051, 40,
                         Frames(ShowTitleSequence), "plus its unsynchronised fades and loads"));
    Fresh();
    Slow();
    Mode13(2);
    rows.push_back(Fixed("title sequence, SLOW", "1 + 150 + 100 + 100 + 501 retraces", 852, 40,
                         Frames(ShowTitleSequence), "plus its unsynchronised fades and loads"));
    Fresh();
    rows.push_back(Speed("a part's title picture", "fades and a hold of 30001 button polls",
                         Frames([] { ShowPartTitle("Joke"); })));

    // The bobs: one sequence of the table.
    Fresh();
    Mode13(1);
    pc::RunProgram([] {
        LoadPicture("SPRTBNK2.TAC", Screen1.Segment);
        SetNamedPalette("Red2");
        SelectBobCell(1);
        LoadBobPath("EX-BALL.MOS");
        WaitRetrace();
    });
    rows.push_back(
        Fixed("the bobs, one sequence", "2001 frames, about 29 s", 2001, 0, Frames(RunBobTrail)));

    // Tekno: the water's loops and tints, and one unpaced scene.
    Fresh();
    Mode13(0);
    pc::RunProgram([] {
        LoadPicture("WATER2.TAC", pc::kVideoSegment);
        ApplyTargetPalette();
        WaitRetrace();
    });
    rows.push_back(
        Fixed("tekno, the water's natural colours", "501 frames", 501, 0, Frames(TeknoWaterLoop)));
    rows.push_back(
        Fixed("tekno, the red tint", "64 frames", 64, 0, Frames([] { TeknoWaterTint(1); })));
    rows.push_back(
        Fixed("tekno, the blue tint", "64 frames", 64, 0, Frames([] { TeknoWaterTint(2); })));
    Fresh();
    Mode13(0);
    rows.push_back(
        Fixed("tekno, one scene", "250 rotations, one a retrace", 250, 6,
              FramesFrom("TEKNO00.TAC",
                         [] { TeknoScene(1, 254, 1, "TEKNO00.TAC", "NONE", 1, 0, 0, 250); }),
              "and the picture's load"));

    // Plasma bars.
    Fresh();
    Mode13(1);
    pc::RunProgram([] {
        InitColourBars();
        ReadDacToTarget(200);
        for (int i = 200; i < 256; ++i)
            SetTargetEntry(static_cast<uint8_t>(i), 0, 0, 0);
    });
    rows.push_back(Fixed("plasma bars", "501 frames of two retraces", 1002, 2,
                         Frames(PlasmaBarsMain), "and the clearing retrace"));

    // Fun part: the loading with its light flashes, then the cartoon after the fall.
    Fresh();
    Mode13(2);
    pc::RunProgram([] { LoadPaletteToDac("LEMMINGS.PAL"); });
    rows.push_back(Fixed("fun part, loading", "38 x 11 + 306 retraces", 724, 70,
                         Frames(FunPartLoad),
                         "the background's load and fade, the 39 sprite files read byte by byte"));
    pc::RunProgram([] {
        FunPartInit();
        FallRow = 0;
        FallIn();
    });
    rows.push_back(Fixed("fun part, the cartoon after the fall",
                         "about 2,400 retraces (224 + 1064 + 448 + 208 + 15 + 168 + 120 + 160)",
                         2407, 10, Frames([] {
                             WalkIn();
                             FileIn();
                             March();
                             Split();
                             BackOff();
                             RunOff();
                             StandStill();
                             Slide();
                             WalkOut();
                         })));

    // Fire plasma, joke, logo with colour bars.
    Fresh();
    Mode13(1);
    rows.push_back(Speed("fire plasma, dark phase to last frame", "255 + 64 + 5001 unpaced frames",
                         FramesFrom("Plasma.Pal", RunFirePlasma)));
    Fresh();
    Mode13(0);
    rows.push_back(Fixed("joke, after the title", "192 retraces, about 2.7 s", 192, 6,
                         FramesFrom("DOVIVEDA.TAC", RunJoke), "and the picture's load"));
    Fresh();
    Mode13(1);
    rows.push_back(Speed("logo with colour bars, FAST", "64 + 501 + 3 x 64 unpaced frames",
                         Frames(RunLogoBarsFast)));
    Fresh();
    Slow();
    Mode13(0);
    rows.push_back(Speed("logo with colour bars, SLOW", "64 + 501 + 64 unpaced frames",
                         Frames(RunLogoBarsSlow)));

    // Second set.
    Fresh();
    Mode13(0);
    rows.push_back(Speed("slide show, seven slides", "fades and holds of 50001 button polls",
                         FramesFrom("QUILLA01.TAC", RunSlideShow)));
    Fresh();
    Mode13(0);
    rows.push_back(Fixed("marble", "64 + 501 x 3 + 64 frames, about 21 s of cycling", 1631, 6,
                         FramesFrom("MARBRE4.TAC", RunMarblePlasma), "and the picture's load"));
    Fresh();
    Mode13(2);
    rows.push_back(Fixed("3D balls dance, after the title", "66 + 7 x 101 + 64 = 837 frames", 837,
                         6, FramesFrom("BALL0002.TAC", RunBallsDance), "and the sheet's load"));
    Fresh();
    Mode13(1);
    rows.push_back(Speed("help scroll, one line falling, FAST", "362 unpaced steps", Frames([] {
                             FillHelpText();
                             FillHelpWave();
                             HelpLine(1, Screen1.Segment, true);
                         })));
    Fresh();
    Mode13(0);
    rows.push_back(Speed("credits, 34 pages",
                         "each: 199 scroll steps, 3 a retrace, and 1001 retraces",
                         FramesFrom("SCR.TAC", RunCredits)));
    Fresh();
    Mode13(0);
    rows.push_back(Fixed("shade lines", "5001 steps of two retraces, about 143 s", 10002, 3,
                         FramesFrom("RedLight.Pal", RunShadeLines), "and the paths' loads"));
    Fresh();
    Mode13(0);
    rows.push_back(
        Speed("magma, the animation", "220 unpaced frames", FramesFrom("ANIM1-0.TAC", RunMagma)));
    Fresh();
    Mode13(0);
    rows.push_back(Speed("a fade of 64 steps without waits", "64 FadeOutStep", Frames([] {
                             for (int i = 0; i < 64; ++i)
                                 FadeOutStep();
                         })));

    pc::PowerOn(pc::MachineConfig{}, nullptr);
    return rows;
}

std::string Table(const std::vector<Row>& rows) {
    std::string out = "| screen or loop | the program runs | measured | at 70.086 Hz |\n"
                      "|---|---|---|---|\n";
    char line[512];
    for (const Row& r : rows) {
        std::string measured = std::to_string(r.measured) + " frames";
        if (r.expected != 0 && r.measured > r.expected)
            measured += " (" + std::to_string(r.expected) + " + " +
                        std::to_string(r.measured - r.expected) + (r.note.empty() ? "" : " ") +
                        r.note + ")";
        else if (r.expected == 0 && !r.note.empty())
            measured += " (" + r.note + ")";
        std::snprintf(line, sizeof line, "| %s | %s | %s | %.1f s |\n", r.what.c_str(),
                      r.figure.c_str(), measured.c_str(), static_cast<double>(r.measured) / 70.086);
        out += line;
    }
    return out;
}

} // namespace durations
