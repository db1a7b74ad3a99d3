/*
 * Works out where the user's data, configuration and screenshots belong, reading the environment
 * through the EnvReader passed in. UserDataFolder and ConfigHome take an absolute XDG variable or
 * fall back to a path under Home. ScreenshotFolder builds on both: it looks for user-dirs.dirs in
 * ConfigHome and ends in UserDataFolder when no usable pictures folder turns up. Nothing is
 * created on disk and no state is kept between calls.
 */
#include "host/user_dirs.h"

#include <fstream>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> FromEnv(const EnvReader& env, const char* name) {
    const char* value = env(name);
    // An empty variable counts as unset, so callers go on to their fallback.
    if (!value || !*value)
        return std::nullopt;
    return fs::path(value);
}

// $HOME, else the home folder of the account (a service or a cron job may run without HOME).
fs::path Home(const EnvReader& env) {
    if (std::optional<fs::path> home = FromEnv(env, "HOME"))
        return *home;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
        return fs::path(account->pw_dir);
    return fs::path(".");
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs: a quoted absolute path or one relative
// to $HOME, as xdg-user-dirs writes it.
std::optional<fs::path> PicturesFromUserDirs(const fs::path& file, const fs::path& home) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Pictures" is cut at 6 to "Pictures": appending "/Pictures", an absolute path,
        // would replace home instead of extending it. A bare "$HOME" gives home itself.
        if (value.rfind("$HOME", 0) == 0)
            return home / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        if (!value.empty() && value[0] == '/')
            return fs::path(value);
        // The first matching line decides; a relative value ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

fs::path UserDataFolder(const EnvReader& env) {
    const std::optional<fs::path> data = FromEnv(env, "XDG_DATA_HOME");
    if (data && data->is_absolute())
        return *data / "orvelande";
    return Home(env) / ".local" / "share" / "orvelande";
}

fs::path ConfigHome(const EnvReader& env) {
    const std::optional<fs::path> config = FromEnv(env, "XDG_CONFIG_HOME");
    if (config && config->is_absolute())
        return *config;
    return Home(env) / ".config";
}

fs::path ScreenshotFolder(const EnvReader& env) {
    const fs::path home = Home(env);
    std::optional<fs::path> pictures =
        PicturesFromUserDirs(ConfigHome(env) / "user-dirs.dirs", home);
    if (!pictures)
        pictures = FromEnv(env, "XDG_PICTURES_DIR");
    std::error_code ec;
    // Canonical forms are compared so that a symbolic link or a trailing slash cannot hide that
    // both name the home folder.
    if (pictures && !pictures->empty() &&
        fs::weakly_canonical(*pictures, ec) != fs::weakly_canonical(home, ec))
        return *pictures / "Screenshots";
    return UserDataFolder(env) / "screenshots";
}

} // namespace host
