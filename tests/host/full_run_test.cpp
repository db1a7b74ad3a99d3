// A whole run as a viewer watches it: the default command line, the sound device screen
// answered, the welcome text, the menu, two parts from their zones, play all, the help zone,
// the exit sign, the goodbye screen with its count.
//
// A pilot flies the UFO in one run of the program inside the test, writing down what it does
// as a script; then the real show86 runs headless with that script and must reach the same
// goodbye screen. The pilot steers towards a zone's rectangle and clicks once the UFO's hot
// spot is inside it. The real run's frame log, a line every 10 frames, is then watched as a
// viewer would: no screen may stay black or frozen for longer than that screen is meant to,
// and where music or a voice must play, the sound must not be silent. The pilot's own run is
// watched frame by frame for the text screens: the device screen, the intro and the goodbye
// come in through their slides, and nothing flashes (tests/support/text_screen_watch.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/run/run_loop.h"
#include "tests/support/commands.h"
#include "tests/support/text_screen_watch.h"
#include "tools/review/run_log.h"
#include "tools/tour/pilot.h"

namespace {

using test::ReadAll;

namespace fs = std::filesystem;

// What each screen of the run may show: the longest black and the longest unchanged stretch
// its own timing calls for, and whether music (most of its lines audible, once its title and
// music ramp are over) or at least a voice must be heard. A screen begins with the file that
// the program reads first for it.
enum class Sound { None, Voice, Music };
struct Screen {
    const char* file; // first file read for it; "" for the start and the goodbye
    const char* name;
    uint64_t maxBlack, maxFrozen; // frames
    Sound sound;
};
// A part's screen begins with its title picture, whose hold stands still for about 170
// frames; the parts that ramp their music up do so on a black screen (256 frames).
constexpr Screen kScreens[] = {
    {"", "start-up, device screen and intro", 150, 300, Sound::None},
    {"AmbCld.TAC", "title sequence", 60, 600, Sound::Voice}, // the title held 501 frames
    {"CLOUDS.TAC", "message scroller", 120, 40, Sound::Music},
    {"MAINMENU.TIT", "main menu title", 40, 200, Sound::Voice},
    {"CIRC1.TAC", "main menu", 40, 40, Sound::None},
    {"HEREWER3.TAC", "logo with colour bars", 80, 60, Sound::Voice},
    {"THEBOBS.TIT", "the bobs", 400, 200, Sound::Music},
    {"Tekno.TIT", "tekno", 400, 200, Sound::Music},
    {"PlasBars.TIT", "plasma bars", 120, 200, Sound::Music},
    {"FunPart.TIT", "fun part", 150, 800, Sound::Music},     // the loading stands 724 frames
    {"FirePlas.TIT", "fire plasma", 450, 200, Sound::Music}, // ramp and dark phase
    {"Marble.TIT", "marble", 120, 200, Sound::Music},
    {"Joke.TIT", "joke", 120, 200, Sound::Voice},
    {"3DBALLS.TIT", "3D balls", 400, 200, Sound::Music},
    {"RaySlide.TIT", "slide show", 60, 300, Sound::None}, // each slide held 263 frames
    {"HELP.TIT", "help scroll", 450, 200, Sound::None},   // blank lines 48, 49 wipe two falls
    {"CREDITS.TIT", "credits", 400, 1100, Sound::Music},  // each page held 1001 frames
    {"SHADE.TIT", "shade lines", 120, 200, Sound::Music},
    {"Magma.TIT", "magma title", 60, 200, Sound::Voice},
    {"ANIM1-0.TAC", "magma", 60, 60, Sound::None},
    {"", "goodbye screen", 60, 250, Sound::None},
};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

struct Segment {
    const Screen* screen;
    uint64_t from, to; // frames
};

// The run cut into screens by the files it opens; the goodbye screen is the text that follows
// the last menu.
std::vector<Segment> Segments(const review::RunLog& log) {
    std::vector<Segment> segments{{&kScreens[0], 0, 0}};
    for (const review::LogOpen& o : log.opens)
        for (const Screen& screen : kScreens)
            if (*screen.file && SameName(o.name, screen.file) &&
                (segments.back().screen != &screen || &screen == &kScreens[2]))
                segments.push_back({&screen, o.frame, 0});
    uint64_t goodbye = UINT64_MAX;
    for (auto it = log.lines.rbegin(); it != log.lines.rend() && it->text; ++it)
        goodbye = it->frame;
    if (goodbye != UINT64_MAX && goodbye > segments.back().from)
        segments.push_back({&kScreens[std::size(kScreens) - 1], goodbye, 0});
    for (size_t i = 0; i < segments.size(); ++i)
        segments[i].to = i + 1 < segments.size() ? segments[i + 1].from : log.lines.back().frame;
    return segments;
}

// What a viewer would object to in one screen.
std::vector<std::string> Watch(const review::RunLog& log, const Segment& seg) {
    std::vector<std::string> faults;
    const Screen& screen = *seg.screen;
    uint64_t blackFrom = 0, frozenFrom = 0, lines = 0, audible = 0, musicLines = 0;
    double loudest = -99;
    const review::LogLine* previous = nullptr;
    auto report = [&](const char* what, uint64_t from, uint64_t to, uint64_t max) {
        if (to - from > max)
            faults.push_back(std::string(screen.name) + ": " + what + " from frame " +
                             std::to_string(from) + " to " + std::to_string(to) + " (" +
                             std::to_string(to - from) + " frames, at most " + std::to_string(max) +
                             " expected)");
    };
    for (const review::LogLine& l : log.lines) {
        if (l.frame < seg.from || l.frame >= seg.to)
            continue;
        ++lines;
        loudest = std::max(loudest, l.rms);
        if (l.frame >= seg.from + 300) { // past a title and a music ramp
            ++musicLines;
            audible += l.rms > -50;
        }
        const bool black = l.lit == 0;
        if (!black || !blackFrom)
            blackFrom = black ? l.frame : 0;
        if (blackFrom)
            report("black", blackFrom, l.frame, screen.maxBlack);
        const bool same = previous && !black && previous->hash == l.hash;
        if (!same)
            frozenFrom = l.frame;
        else
            report("unchanged", frozenFrom, l.frame, screen.maxFrozen);
        previous = &l;
    }
    if (screen.sound == Sound::Voice && lines && loudest < -45)
        faults.push_back(std::string(screen.name) + ": silent, where a voice must play");
    if (screen.sound == Sound::Music && musicLines && audible * 2 < musicLines)
        faults.push_back(std::string(screen.name) + ": music heard in only " +
                         std::to_string(audible) + " of " + std::to_string(musicLines) + " lines");
    // One report per kind of stretch is enough: keep the longest of each.
    std::vector<std::string> kept;
    for (const char* kind : {": black", ": unchanged"}) {
        const std::string* longest = nullptr;
        for (const std::string& f : faults)
            if (f.find(kind) != std::string::npos && (!longest || f.size() >= longest->size()))
                longest = &f;
        if (longest)
            kept.push_back(*longest);
    }
    for (const std::string& f : faults)
        if (f.find(": black") == std::string::npos && f.find(": unchanged") == std::string::npos)
            kept.push_back(f);
    return kept;
}

// Every screen of a run watched, faults reported; returns the screens in their order.
std::vector<Segment> WatchRun(const review::RunLog& log) {
    std::vector<Segment> segments = Segments(log);
    for (const Segment& seg : segments)
        for (const std::string& fault : Watch(log, seg))
            ADD_FAILURE() << fault;
    return segments;
}

bool Shown(const std::vector<Segment>& segments, std::string_view name) {
    return std::any_of(segments.begin(), segments.end(),
                       [name](const Segment& s) { return name == s.screen->name; });
}

TEST(FullRun, AViewerSeesEveryScreenForItsTimeAndHearsItsSoundToTheGoodbye) {
    const fs::path work = fs::temp_directory_path() / ("orv-full-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path data = work / "data";
    fs::copy(ORV_DATA_DIR, data, fs::copy_options::recursive);

    // The pilot's run, inside the test, its text screens watched.
    test::TextScreenWatch watch(test::TextScreenWatch::Entry::Slides);
    const tour::Watcher watcher{[&watch](uint64_t n) { watch.Look(n); },
                                [&watch] { watch.Console(); }};
    const tour::Tour pilot = tour::Fly(data,
                                       {
                                           {161, 10, 187, 50},   // magma
                                           {429, 138, 458, 171}, // fun part
                                           {475, 177, 514, 193}, // play all
                                           {505, 115, 544, 131}, // help
                                           {570, 0, 633, 27},    // the exit sign
                                       },
                                       "", watcher);
    ASSERT_EQ(pilot.code, 0);
    ASSERT_EQ(pilot.zones, 5);
    EXPECT_GT(watch.TextFrames(), 500u);
    for (const std::string& fault : watch.Faults())
        ADD_FAILURE() << "the text screens of the pilot's run: " << fault;
    const std::string pilotPage = pilot.page;
    std::ofstream(work / "run.txt")
        << "# written by the pilot: device screen, magma, fun part, play all, help, exit\n"
        << pilot.script;

    // The real program with that script.
    const std::string command =
        std::string(ORV_SHOW86) + " --headless --seed 1 --data " + data.string() + " --script " +
        (work / "run.txt").string() + " --text-dump " + (work / "t.txt").string() +
        " --frame-log " + (work / "log.txt").string() + " --frame-log-step 10 > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);

    // Watched as a viewer: every screen of the run, in its order.
    const review::RunLog log = review::ReadFrameLog((work / "log.txt").string());
    ASSERT_FALSE(log.lines.empty());
    const std::vector<Segment> segments = WatchRun(log);
    for (const char* name : {"title sequence", "message scroller", "main menu", "magma", "fun part",
                             "logo with colour bars", "the bobs", "credits", "help scroll"})
        EXPECT_TRUE(Shown(segments, name)) << name << " never shown";
    ASSERT_EQ(std::string(segments.back().screen->name), "goodbye screen");
    EXPECT_GE(segments.back().to - segments.back().from, host::RunLoop::kHoldFrames);
    const std::string page = ReadAll(work / "t.txt");
    EXPECT_EQ(page, pilotPage);
    EXPECT_NE(page.find("You've watched 17 parts."), std::string::npos) << page;
    EXPECT_NE(page.find("OK! You've watched all.Good job."), std::string::npos) << page;
    EXPECT_NE(page.find("Back to Dad Azor..."), std::string::npos) << page;
    if (HasFailure())
        std::printf("the run's script, frame log and text page stay in %s\n", work.c_str());
    else
        fs::remove_all(work);
}

// The README's recording command: the tour that the build writes, from the start through the
// welcome text, the menu and the joke to the goodbye screen.
TEST(FullRun, TheReadmesRecordingShowsTheWelcomeTextAndEndsOnTheGoodbyeScreen) {
    const review::RunLog log = review::RunShow86(
        ORV_SHOW86, {"--data", ORV_DATA_DIR, "/SB", "--script", ORV_BUILD_DIR "/tour.txt"}, 10);
    ASSERT_EQ(log.exitCode, 0) << log.output;
    const std::vector<Segment> segments = WatchRun(log);
    for (const char* name : {"title sequence", "message scroller", "main menu", "joke"})
        EXPECT_TRUE(Shown(segments, name)) << name << " never shown";
    ASSERT_EQ(std::string(segments.back().screen->name), "goodbye screen");
    EXPECT_GE(segments.back().to - segments.back().from, host::RunLoop::kHoldFrames);
}

} // namespace
