/*
 * Checks which folders are chosen for screenshots and settings from the environment and the
 * user-dirs.dirs file. Both tests walk a table of cases and pass a lookup over a map, so the
 * process's own environment is neither read nor changed by the lookup. The screenshot cases also
 * need a real file on disk, written under a temporary home.
 */
#include "host/user_dirs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(UserDirs, ScreenshotsGoToThePicturesFolderElseTheDataFolder) {
    // The process id keeps test processes running at the same time out of each other's home.
    const fs::path home = fs::temp_directory_path() / ("orv-home-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    struct Case {
        const char* userDirs; // null: no user-dirs.dirs
        std::map<std::string, std::string> env;
        fs::path want;
    };
    // A pictures folder equal to the home itself counts as none, so "$HOME/" falls through to the
    // data folder.
    const Case cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         {},
         home / "Bilder" / "Screenshots"},
        {"XDG_PICTURES_DIR=\"/srv/pics\"\n", {}, fs::path("/srv/pics/Screenshots")},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", {}, home / ".local/share/orvelande/screenshots"},
        {nullptr, {{"XDG_PICTURES_DIR", "/p"}}, fs::path("/p/Screenshots")},
        {nullptr, {{"XDG_DATA_HOME", "/d"}}, fs::path("/d/orvelande/screenshots")},
        {nullptr, {}, home / ".local/share/orvelande/screenshots"},
    };
    for (const Case& c : cases) {
        // Without this, a null case would still find the file of the case before it.
        fs::remove(home / ".config/user-dirs.dirs");
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // ScreenshotFolder runs.
        if (c.userDirs)
            std::ofstream(home / ".config/user-dirs.dirs") << c.userDirs;
        std::map<std::string, std::string> env = c.env;
        env["HOME"] = home.string();
        const fs::path got = ScreenshotFolder([&](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got.lexically_normal(), c.want.lexically_normal())
            << (c.userDirs ? c.userDirs : "(no user-dirs.dirs)");
    }
    fs::remove_all(home);
}

// The settings' folder: an absolute $XDG_DATA_HOME only, as the convention asks; a relative one
// (which would move with the current folder) is ignored.
TEST(UserDirs, SettingsGoToTheDataHome) {
    struct Case {
        std::map<std::string, std::string> env;
        fs::path want;
    };
    // An empty XDG_DATA_HOME gives the same folder as an unset one.
    const Case cases[] = {
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}}, "/d/orvelande"},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel/data"}}, "/home/u/.local/share/orvelande"},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}}, "/home/u/.local/share/orvelande"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/orvelande"},
    };
    for (const Case& c : cases) {
        const fs::path got = UserDataFolder([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.want);
    }
}

} // namespace
} // namespace host
