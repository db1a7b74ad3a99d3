// The viewer's own settings, kept from one run of show86 to the next in
// $XDG_CONFIG_HOME/orvelande/show86.conf (else ~/.config/orvelande/show86.conf): the window's
// size and place, fullscreen and its display, scaling, CRT, volume, mute, the sound buffer.
// The demo's own settings stay in TAC.CFG; setup keeps none here.
//
// The file is plain text, a "key = value" a line; a line whose first character (after blanks)
// is '#' or ';' is a comment, and so is whatever follows a '#' after a value. A line that is
// neither blank, a comment nor a known key with a good value is left out, and told once as
// FILE:LINE. When the viewer changes something, the keys it changed are written into the file
// as it is then: each key's last line takes the new value (its comment kept), a key the file
// lacks is added at its end, and every other line stays as it was, unknown keys and bad lines
// included (a newer show86's keys survive an older one). The whole file is written beside the
// old one, flushed to the disk and renamed over it, so that it is never found half written.
//
// The command line wins for the run it is given to and is never written back; only what the
// viewer changes in the window is. --no-settings (the caller's to honour) reads nothing and
// writes nothing.
#pragma once

#include "host/host_build.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/frontends/frame_scaler.h"
#include "host/options.h"
#include "host/user_dirs.h"

namespace host {

struct WindowSize {
    int width = 0, height = 0;

    bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
    int x = 0, y = 0;

    bool operator==(const WindowPosition&) const = default;
};

// --scale N asks for a window of N times this (the 4:3 picture at N times 320x200's 640x480).
inline constexpr WindowSize kScaleStep{640, 480};

// Unset (nullopt) means the window's own choice: a size and place worked out from the display,
// the first display, a sound buffer of 512 frames.
struct ViewerSettings {
    std::optional<WindowSize> windowSize;         // window_size = WIDTHxHEIGHT, not fullscreen
    std::optional<WindowPosition> windowPosition; // window_position = X,Y on the desktop
    bool fullscreen = false;                      // fullscreen = true|false
    std::optional<int> display;                   // display = N, 0 the first
    Scaling scaling = Scaling::Sharp;             // scaling = sharp|integer|nearest
    bool crt = false;                             // crt = true|false
    int volume = 100;                             // volume = 0..100, in per cent
    bool mute = false;                            // mute = true|false
    std::optional<int> audioBuffer;               // audio_buffer = 64..8192, in frames

    bool operator==(const ViewerSettings&) const = default;
};

// The range of window_size's numbers, and of window_position's.
inline constexpr int kWindowSideFewest = 64, kWindowSideMost = 16384;
inline constexpr int kWindowPlaceMost = 65536; // -kWindowPlaceMost..kWindowPlaceMost

// $XDG_CONFIG_HOME/orvelande/show86.conf, the variable taken only when it is an absolute path,
// else ~/.config/orvelande/show86.conf.
std::filesystem::path ViewerSettingsPath(const EnvReader& env);

// The keys, one line each ("  window_size = WIDTHxHEIGHT  the window's size..."), for --help and
// the comment at the top of a new file.
std::string ViewerSettingsKeysHelp();

// The settings of `text` (a settings file's contents) over the defaults. Each line left out is
// added to *problems as "NAME:LINE: what is wrong (line ignored)", at most ten of them and then
// one line that says how many more there were.
ViewerSettings ParseViewerSettings(std::string_view text, const std::string& name,
                                   std::vector<std::string>* problems);

// `text` with the keys whose values differ between `before` and `after` written in, as the
// file is rewritten (see above); a key unset in `after` is left as it is. An empty text (no
// file yet) becomes a new file: a comment that says what it is and names every key, then every
// key that `after` sets.
std::string UpdateViewerSettingsText(std::string_view text, const ViewerSettings& before,
                                     const ViewerSettings& after);

// The file read at start: its settings over the defaults and the lines left out, which the
// caller tells once. No file is no problem; one that cannot be read is one.
struct LoadedViewerSettings {
    ViewerSettings settings;
    std::vector<std::string> problems;
};
LoadedViewerSettings LoadViewerSettings(const std::filesystem::path& file);

// Writes the keys that differ between `before` (what this run read, or last wrote) and `after`
// into the file as it is now, through a uniquely named temporary in its folder (made when
// missing), flushed to the disk and renamed over it; a symbolic link is followed and kept.
// Nothing is written when no key differs or the text comes out the same. False, with a one-line
// reason in *error and the old file untouched, when the file cannot be read or written.
bool SaveViewerSettings(const std::filesystem::path& file, const ViewerSettings& before,
                        const ViewerSettings& after, std::string* error);

// The settings for this run: the kept ones with the command line's over them. --scale N sets
// the window's size to N x kScaleStep, --display N the display (and drops the kept place, so
// that the window opens centred there), --fullscreen, --scaling (--integer-scale), --crt and
// --audio-buffer their own. Only what the viewer then changes in the window is to be saved.
ViewerSettings WithCommandLine(ViewerSettings kept, const HostOptions& opts);

} // namespace host
