#include "host/frontends/viewer_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own for each test, removed at the end.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("orv-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

ViewerSettings Everything() {
    ViewerSettings s;
    s.windowSize = WindowSize{1000, 600};
    s.windowPosition = WindowPosition{-1280, 40};
    s.fullscreen = true;
    s.display = 1;
    s.scaling = Scaling::Integer;
    s.crt = true;
    s.volume = 30;
    s.mute = true;
    s.audioBuffer = 1024;
    return s;
}

TEST(ViewerSettings, FileIsInTheConfigHome) {
    struct Case {
        std::map<std::string, std::string> env;
        fs::path want;
    };
    const Case cases[] = {
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/c"}}, "/c/orvelande/show86.conf"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel"}},
         "/home/u/.config/orvelande/show86.conf"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, "/home/u/.config/orvelande/show86.conf"},
        {{{"HOME", "/home/u"}}, "/home/u/.config/orvelande/show86.conf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerSettingsPath([&](const char* name) -> const char* {
                      const auto it = c.env.find(name);
                      return it == c.env.end() ? nullptr : it->second.c_str();
                  }),
                  c.want);
}

// A new file names every key in its comment and holds every key set; read back, it gives the
// same settings, with nothing to complain about. Unset keys are not written.
TEST(ViewerSettings, NewFileRoundTrip) {
    for (const ViewerSettings& s : {Everything(), ViewerSettings{}}) {
        const std::string text = UpdateViewerSettingsText("", ViewerSettings{}, s);
        for (const char* key : {"window_size", "window_position", "fullscreen", "display",
                                "scaling", "crt", "volume", "mute", "audio_buffer"})
            EXPECT_NE(text.find("#  " + std::string(key) + " = "), std::string::npos) << key;
        std::vector<std::string> problems;
        EXPECT_EQ(ParseViewerSettings(text, "f", &problems), s) << text;
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    const std::string everything = UpdateViewerSettingsText("", ViewerSettings{}, Everything());
    EXPECT_NE(everything.find("\nwindow_size = 1000x600\nwindow_position = -1280,40\n"
                              "fullscreen = true\ndisplay = 1\nscaling = integer\ncrt = true\n"
                              "volume = 30\nmute = true\naudio_buffer = 1024\n"),
              std::string::npos)
        << everything;
    const std::string plain = UpdateViewerSettingsText("", ViewerSettings{}, ViewerSettings{});
    EXPECT_EQ(plain.find("\nwindow_size ="), std::string::npos);
    EXPECT_NE(plain.find("\nvolume = 100\n"), std::string::npos);
}

// Each bad line is told once with its place and left out; the good lines around it count, the
// last of a key wins, and values are read leniently where that is safe (blanks, case of a
// flag, a comment after the value, a CRLF file).
TEST(ViewerSettings, BadLinesAreToldOnceAndIgnored) {
    const std::string text = "# mine\n"
                             "volume = 40\n"
                             "volume=loud\n"
                             "crt\n"
                             "= true\n"
                             "colour = green\n"
                             "window_size = 10x10\n"
                             "window_size = 1000 x 600  # after a resize\r\n"
                             "scaling = Sharp\n"
                             "mute = On\n"
                             "display = 64\n"
                             "audio_buffer = 32\n"
                             "window_position = 1,2,3\n"
                             "fullscreen = maybe\n"
                             "  ; a comment too\n"
                             "volume = 70";
    std::vector<std::string> problems;
    const ViewerSettings s = ParseViewerSettings(text, "/c/show86.conf", &problems);
    ViewerSettings want;
    want.volume = 70;
    want.windowSize = WindowSize{1000, 600};
    want.mute = true;
    EXPECT_EQ(s, want);
    const std::vector<std::string> told = {
        "/c/show86.conf:3: 'volume' needs a number from 0 to 100, got 'loud' (line ignored)",
        "/c/show86.conf:4: not a 'key = value' line (line ignored)",
        "/c/show86.conf:5: not a 'key = value' line (line ignored)",
        "/c/show86.conf:6: unknown key 'colour' (line ignored)",
        "/c/show86.conf:7: 'window_size' needs WIDTHxHEIGHT, each from 64 to 16384, got '10x10' "
        "(line ignored)",
        "/c/show86.conf:9: 'scaling' needs sharp, integer or nearest, got 'Sharp' (line ignored)",
        "/c/show86.conf:11: 'display' needs a display number from 0 to 63, got '64' (line "
        "ignored)",
        "/c/show86.conf:12: 'audio_buffer' needs a number of frames from 64 to 8192, got '32' "
        "(line ignored)",
        "/c/show86.conf:13: 'window_position' needs X,Y, each from -65536 to 65536, got '1,2,3' "
        "(line ignored)",
        "/c/show86.conf:14: 'fullscreen' needs true or false, got 'maybe' (line ignored)",
    };
    EXPECT_EQ(problems, told);

    // Past ten, one line says how many more there were.
    std::string garbage;
    for (int i = 0; i < 14; ++i)
        garbage += "junk\n";
    problems.clear();
    ParseViewerSettings(garbage, "f", &problems);
    ASSERT_EQ(problems.size(), 11u);
    EXPECT_EQ(problems[9], "f:10: not a 'key = value' line (line ignored)");
    EXPECT_EQ(problems[10], "f: 4 more lines ignored");
}

// Rewriting a file someone wrote by hand: only the keys that changed are written, each into
// its last line with its comment and the line's own spelling kept; a key the file lacks goes
// at the end; comments, blank lines, unknown keys, bad lines and the order stay. A key this run
// did not change keeps the file's value even when it differs from what was read (another
// show86 or the user may have changed it since).
TEST(ViewerSettings, RewriteKeepsTheFileAsItWas) {
    const std::string text = "# my settings\n"
                             "\n"
                             "volume = 40   # quiet at night\r\n"
                             "future_key = 7\n"
                             "crt = perhaps\n"
                             "  scaling=nearest\n"
                             "scaling = integer\n"
                             "mute = true";
    ViewerSettings before;
    before.volume = 40;
    before.scaling = Scaling::Integer;
    ViewerSettings after = before;
    after.volume = 60;
    after.scaling = Scaling::Sharp;
    after.crt = true;
    after.windowSize = WindowSize{800, 600};
    EXPECT_EQ(UpdateViewerSettingsText(text, before, after), "# my settings\n"
                                                             "\n"
                                                             "volume = 60 # quiet at night\r\n"
                                                             "future_key = 7\n"
                                                             "crt = true\n"
                                                             "  scaling=nearest\n"
                                                             "scaling = sharp\n"
                                                             "mute = true\n"
                                                             "window_size = 800x600\n");
    EXPECT_EQ(UpdateViewerSettingsText(text, before, before), text + "\n");
}

// The file is written through a temporary beside it and renamed (a new inode, no temporary
// left), into a folder made for it; it keeps its permissions; a symbolic link to it stays a
// link; nothing is written when nothing changed; a file that cannot be read is not replaced.
TEST(ViewerSettings, SavedAtomically) {
    const TempFolder home("settings-save");
    const fs::path file = home.path / "config" / "orvelande" / "show86.conf";
    ViewerSettings before, after;
    after.volume = 50;
    std::string error;
    ASSERT_TRUE(SaveViewerSettings(file, before, after, &error)) << error;
    EXPECT_EQ(ReadAll(file).rfind("# show86's viewer settings", 0), 0u) << ReadAll(file);
    LoadedViewerSettings loaded = LoadViewerSettings(file);
    EXPECT_EQ(loaded.settings, after);
    EXPECT_TRUE(loaded.problems.empty());

    ::chmod(file.c_str(), 0640);
    struct stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);
    before = after;
    after.crt = true;
    ASSERT_TRUE(SaveViewerSettings(file, before, after, &error)) << error;
    struct stat second {};
    ASSERT_EQ(::stat(file.c_str(), &second), 0);
    EXPECT_NE(first.st_ino, second.st_ino) << "written in place, not renamed";
    EXPECT_EQ(second.st_mode & 0777, 0640u);
    EXPECT_EQ(LoadViewerSettings(file).settings, after);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary was left";

    // Nothing changed: the file is not touched.
    ASSERT_TRUE(SaveViewerSettings(file, after, after, &error));
    struct stat third {};
    ASSERT_EQ(::stat(file.c_str(), &third), 0);
    EXPECT_EQ(third.st_ino, second.st_ino);

    // A link (a dotfiles folder) is followed and stays a link.
    const fs::path link = home.path / "link.conf";
    fs::create_symlink(file, link);
    before = after;
    after.volume = 10;
    ASSERT_TRUE(SaveViewerSettings(link, before, after, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(LoadViewerSettings(file).settings.volume, 10);

    // A folder where the file should be: told, and nothing made in its place.
    const fs::path folder = home.path / "folder.conf";
    fs::create_directories(folder);
    EXPECT_FALSE(SaveViewerSettings(folder, before, after, &error));
    EXPECT_NE(error.find("folder.conf"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    loaded = LoadViewerSettings(folder);
    EXPECT_EQ(loaded.settings, ViewerSettings{});
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.problems[0], folder.string() + ": cannot be read (it is a folder); the "
                                                    "defaults are used");
    // No file at all is no problem.
    loaded = LoadViewerSettings(home.path / "none.conf");
    EXPECT_EQ(loaded.settings, ViewerSettings{});
    EXPECT_TRUE(loaded.problems.empty());
}

// The command line wins for the run; what it does not name comes from the file.
TEST(ViewerSettings, CommandLineWinsForTheRun) {
    const ViewerSettings kept = Everything();
    ParseResult r = ParseHostOptions("show86", {"--scale", "2", "--display", "0", "--scaling",
                                                "nearest", "--audio-buffer", "256"});
    ASSERT_EQ(r.error, "");
    ViewerSettings want = kept;
    want.windowSize = WindowSize{1280, 960};
    want.display = 0;
    want.windowPosition.reset(); // centred on the display asked for
    want.scaling = Scaling::Nearest;
    want.audioBuffer = 256;
    EXPECT_EQ(WithCommandLine(kept, r.opts), want);

    r = ParseHostOptions("show86", {"--fullscreen", "--crt", "--integer-scale"});
    ASSERT_EQ(r.error, "");
    want = ViewerSettings{};
    want.fullscreen = true;
    want.crt = true;
    want.scaling = Scaling::Integer;
    EXPECT_EQ(WithCommandLine(ViewerSettings{}, r.opts), want);
    EXPECT_EQ(WithCommandLine(kept, HostOptions{}), kept);
}

} // namespace
} // namespace host
