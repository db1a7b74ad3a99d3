// The user's folders, as the XDG base directory and user directory conventions name them.
#pragma once

#include "host/host_build.h"

#include <filesystem>
#include <functional>

namespace host {

// Reads an environment variable; null when it is not set.
using EnvReader = std::function<const char*(const char*)>;

// The user's own folder of the demo, where the settings the programs write go (DOS's current
// directory above the content pack): $XDG_DATA_HOME/orvelande, the variable taken only when it
// is an absolute path as the XDG base directory convention asks, else
// ~/.local/share/orvelande ($HOME, else the home folder of the user's account).
std::filesystem::path UserDataFolder(const EnvReader& env);

// The user's configuration folder: $XDG_CONFIG_HOME, taken only when it is an absolute path,
// else ~/.config.
std::filesystem::path ConfigHome(const EnvReader& env);

// Where screenshots go: "Screenshots" in the user's pictures folder (XDG_PICTURES_DIR, from
// user-dirs.dirs in ConfigHome, else from the environment), or, when there
// is none (unset, or set to the home folder itself, as xdg-user-dirs does for a folder it has
// turned off), "screenshots" in UserDataFolder.
std::filesystem::path ScreenshotFolder(const EnvReader& env);

} // namespace host
