/*
 * Keeps the viewer's settings in a text file of "key = value" lines that the user may edit too.
 * Loading splits the text into lines and stores each value it accepts; a line it refuses becomes a
 * message and changes nothing. Saving reads the file afresh, rewrites just the lines of settings
 * that differ between `before` and `after`, and puts the result in place by renaming a temporary
 * file over the old one, so comments and unknown keys survive. WithCommandLine lays one run's
 * options over the loaded settings. The table kKeys ties the reader, the writer and the help
 * together.
 */
#include "host/frontends/viewer_settings.h"

#include "host/formats/message_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

// A new key needs its row in kKeys and a case in both SetValue and ValueOf. Without the first case
// its value is accepted and dropped, without the second it is not written.
enum class Key {
    WindowSize,
    WindowPosition,
    Fullscreen,
    Display,
    Scaling,
    Crt,
    Volume,
    Mute,
    AudioBuffer
};

// The views point at string literals and the table is constant, so a pointer from FindKey stays
// valid for the whole run.
struct KeyInfo {
    std::string_view name;
    std::string_view value; // what the value looks like, for the help
    std::string_view meaning;
    Key id;
};

// One table for the reader, the writer and the help, in the order a new file lists them.
constexpr KeyInfo kKeys[] = {
    {"window_size", "WIDTHxHEIGHT", "the window's size in screen pixels (not fullscreen)",
     Key::WindowSize},
    {"window_position", "X,Y", "where the window was on the desktop", Key::WindowPosition},
    {"fullscreen", "true|false", "start in fullscreen (Alt+Enter)", Key::Fullscreen},
    {"display", "N", "the display to open on, 0 the first (--display)", Key::Display},
    {"scaling", "sharp|integer|nearest", "how the picture is scaled (--scaling)", Key::Scaling},
    {"crt", "true|false", "the period monitor's scan lines and glow (--crt)", Key::Crt},
    {"volume", "0..100", "the sound's volume in per cent (F10, F11)", Key::Volume},
    {"mute", "true|false", "sound off (F9)", Key::Mute},
    {"audio_buffer", "64..8192", "the sound device's buffer in frames (--audio-buffer)",
     Key::AudioBuffer},
};

// A file that is something else altogether would otherwise give a message for each of its lines;
// those beyond this number are told as one count.
constexpr size_t kProblemsTold = 10;

// The name must match exactly, in lower case; null means the key is unknown.
const KeyInfo* FindKey(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (k.name == name)
            return &k;
    return nullptr;
}

// Strips blanks and tabs but no '\r', so WithoutReturn has to come first on a line of a DOS file.
// The result points into `s`.
std::string_view Trim(std::string_view s) {
    const size_t start = s.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const size_t end = s.find_last_not_of(" \t");
    return s.substr(start, end - start + 1);
}

// A line of the file, without its line break (and without a '\r' before it).
struct Line {
    // `key` and `value` are views into the text given to SplitLine, which must outlive them.
    // `equals` and `comment` are offsets into that untrimmed text, because
    // UpdateViewerSettingsText cuts the line there.
    enum Kind { Blank, Setting, Malformed } kind = Blank;
    std::string_view key, value;
    size_t equals = 0;                       // where the '=' is
    size_t comment = std::string_view::npos; // where a '#' after the value starts
};

// "volume = 80 # loud" gives equals 7, key "volume", value "80" and comment 12, the offset of the
// '#'. A ';' begins a comment at the start of a line only.
Line SplitLine(std::string_view text) {
    Line line;
    const std::string_view body = Trim(text);
    if (body.empty() || body[0] == '#' || body[0] == ';')
        return line;
    line.equals = text.find('=');
    if (line.equals == std::string_view::npos) {
        line.kind = Line::Malformed;
        return line;
    }
    line.key = Trim(text.substr(0, line.equals));
    std::string_view rest = text.substr(line.equals + 1);
    // The first '#' after the '=' ends the value, so no value can contain one.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        line.comment = line.equals + 1 + hash;
        rest = rest.substr(0, hash);
    }
    line.value = Trim(rest);
    // An empty value still makes a setting here; refusing it is left to SetValue.
    line.kind = line.key.empty() ? Line::Malformed : Line::Setting;
    return line;
}

// The lines of text, each without its '\n'.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        // A last line without '\n' counts as a line, while a '\n' at the very end adds no empty
        // one after it. An empty line in between is kept, so that an index plus one is the line's
        // number in the file.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string_view WithoutReturn(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// A whole-string decimal integer, a '-' allowed in front, within lo..hi.
std::optional<int> Integer(std::string_view s, int lo, int hi) {
    int v = 0;
    // from_chars skips no blanks and takes no '+'. A number too large for an int comes back in
    // `ec`, and the test of `end` refuses "12px", which would otherwise pass as 12.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Upper and lower case are the same here, and more words are read than ValueOf writes, which is
// "true" and "false" alone.
std::optional<bool> Boolean(std::string_view s) {
    std::string lower(s);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which a byte above 7Fh can be as a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* yes : {"true", "yes", "on", "1"})
        if (lower == yes)
            return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (lower == no)
            return false;
    return std::nullopt;
}

// Two numbers within lo..hi with `separator` between them.
std::optional<std::pair<int, int>> Pair(std::string_view s, char separator, int lo, int hi) {
    const size_t at = s.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Both halves are trimmed, so "1280 x 720" reads like "1280x720". A second separator stays in
    // the right half, where Integer refuses it.
    const std::optional<int> a = Integer(Trim(s.substr(0, at)), lo, hi);
    const std::optional<int> b = Integer(Trim(s.substr(at + 1)), lo, hi);
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

// Stores the value of key k; an error message (without the line's place) or "".
std::string SetValue(ViewerSettings& s, const KeyInfo& k, std::string_view value) {
    auto need = [&](const std::string& what) {
        return "'" + std::string(k.name) + "' needs " + what + ", got " + QuoteForMessage(value);
    };
    // The field is assigned only after the word was understood, as in the other cases below, so a
    // bad line leaves the default or what an earlier line set.
    auto flag = [&](bool& field) {
        const std::optional<bool> b = Boolean(value);
        if (!b)
            return need("true or false");
        field = *b;
        return std::string();
    };
    switch (k.id) {
    case Key::WindowSize:
        if (const auto size = Pair(value, 'x', kWindowSideFewest, kWindowSideMost)) {
            s.windowSize = WindowSize{size->first, size->second};
            return {};
        }
        return need("WIDTHxHEIGHT, each from " + std::to_string(kWindowSideFewest) + " to " +
                    std::to_string(kWindowSideMost));
    case Key::WindowPosition:
        // Negative places are accepted, since a desktop can reach left of or above its origin.
        if (const auto place = Pair(value, ',', -kWindowPlaceMost, kWindowPlaceMost)) {
            s.windowPosition = WindowPosition{place->first, place->second};
            return {};
        }
        return need("X,Y, each from " + std::to_string(-kWindowPlaceMost) + " to " +
                    std::to_string(kWindowPlaceMost));
    case Key::Fullscreen: return flag(s.fullscreen);
    case Key::Display:
        if (const auto n = Integer(value, 0, kDisplayLast)) {
            s.display = *n;
            return {};
        }
        return need("a display number from 0 to " + std::to_string(kDisplayLast));
    case Key::Scaling:
        if (const auto mode = ParseScaling(value)) {
            s.scaling = *mode;
            return {};
        }
        return need("sharp, integer or nearest");
    case Key::Crt: return flag(s.crt);
    case Key::Volume:
        if (const auto n = Integer(value, 0, 100)) {
            s.volume = *n;
            return {};
        }
        return need("a number from 0 to 100");
    case Key::Mute: return flag(s.mute);
    case Key::AudioBuffer:
        if (const auto n = Integer(value, kAudioBufferFewest, kAudioBufferMost)) {
            s.audioBuffer = *n;
            return {};
        }
        return need("a number of frames from " + std::to_string(kAudioBufferFewest) + " to " +
                    std::to_string(kAudioBufferMost));
    }
    // Reached only by a key that has no case above; the empty string tells the caller that all
    // went well.
    return {};
}

// The value of key k as the file writes it; nullopt when the settings leave it unset.
std::optional<std::string> ValueOf(const ViewerSettings& s, Key k) {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    // What is written here must be readable by SetValue, since the next start loads it. The
    // settings that are not optional have a value in every case, so a new file lists them all.
    switch (k) {
    case Key::WindowSize:
        if (!s.windowSize)
            return std::nullopt;
        return std::to_string(s.windowSize->width) + "x" + std::to_string(s.windowSize->height);
    case Key::WindowPosition:
        if (!s.windowPosition)
            return std::nullopt;
        return std::to_string(s.windowPosition->x) + "," + std::to_string(s.windowPosition->y);
    case Key::Fullscreen: return flag(s.fullscreen);
    case Key::Display:
        if (!s.display)
            return std::nullopt;
        return std::to_string(*s.display);
    case Key::Scaling: return std::string(ScalingName(s.scaling));
    case Key::Crt: return flag(s.crt);
    case Key::Volume: return std::to_string(s.volume);
    case Key::Mute: return flag(s.mute);
    case Key::AudioBuffer:
        if (!s.audioBuffer)
            return std::nullopt;
        return std::to_string(*s.audioBuffer);
    }
    return std::nullopt;
}

// The whole file, or nullopt with *missing set when there is none, or with *error when it
// cannot be read.
std::optional<std::string> ReadText(const fs::path& file, bool* missing, std::string* error) {
    *missing = false;
    std::error_code ec;
    // The error code form does not throw. It follows links, so a link to nothing counts as a
    // missing file. Any other failure, such as a folder that may not be searched, falls through to
    // the open below, which supplies the reason.
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        *missing = true;
        return std::nullopt;
    }
    // Opening a folder for reading can succeed on a POSIX system, so it is caught before the
    // stream is made.
    if (fs::is_directory(status)) {
        *error = "it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    // Inserting an empty file sets the fail bit on `text`, not on `in`; the result is then "",
    // which is different from a missing file.
    text << in.rdbuf();
    if (in.bad()) {
        *error = "a read failed";
        return std::nullopt;
    }
    return text.str();
}

// Where a settings file that is a symbolic link (a dotfiles folder, say) really is, so that
// the link stays.
fs::path Followed(const fs::path& file) {
    fs::path target = file;
    std::error_code ec;
    // The limit of 16 ends a ring of links pointing at each other. When a link cannot be read, the
    // path reached so far is returned.
    for (int hops = 0; hops < 16 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec)
            break;
        // A relative link counts from the folder the link is in: conf/a pointing to ../dots/a
        // becomes conf/../dots/a.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// write may take fewer bytes than offered, so the rest is offered again, and a call interrupted by
// a signal is repeated. The caller reads errno right after a false.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

fs::path ViewerSettingsPath(const EnvReader& env) {
    return ConfigHome(env) / "orvelande" / "show86.conf";
}

// The first pass finds the widest "name = value", the 3 being " = "; the second pads each to that
// width plus two blanks, so the meanings line up. UpdateViewerSettingsText puts the same lines at
// the head of a new file.
std::string ViewerSettingsKeysHelp() {
    size_t width = 0;
    for (const KeyInfo& k : kKeys)
        width = std::max(width, k.name.size() + k.value.size() + 3);
    std::string text;
    for (const KeyInfo& k : kKeys) {
        const std::string left = std::string(k.name) + " = " + std::string(k.value);
        text +=
            "  " + left + std::string(width - left.size() + 2, ' ') + std::string(k.meaning) + "\n";
    }
    return text;
}

// Starts from the defaults and goes through the lines in order, so of several good lines with one
// key the last wins. `problems` must not be null; messages are added to what it holds.
ViewerSettings ParseViewerSettings(std::string_view text, const std::string& name,
                                   std::vector<std::string>* problems) {
    ViewerSettings settings;
    size_t bad = 0;
    auto tell = [&](size_t number, const std::string& what) {
        // `bad` goes on counting after the messages stop: 13 bad lines give 10 messages and then
        // "3 more lines ignored".
        if (++bad <= kProblemsTold)
            problems->push_back(name + ":" + std::to_string(number) + ": " + what +
                                " (line ignored)");
    };
    const std::vector<std::string_view> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line line = SplitLine(WithoutReturn(lines[i]));
        if (line.kind == Line::Blank)
            continue;
        if (line.kind == Line::Malformed) {
            tell(i + 1, "not a 'key = value' line");
            continue;
        }
        const KeyInfo* key = FindKey(line.key);
        if (!key) {
            tell(i + 1, "unknown key " + QuoteForMessage(line.key));
            continue;
        }
        if (std::string error = SetValue(settings, *key, line.value); !error.empty())
            tell(i + 1, error);
    }
    if (bad > kProblemsTold)
        problems->push_back(name + ": " + std::to_string(bad - kProblemsTold) +
                            " more lines ignored");
    return settings;
}

// Works on text alone and touches no file. Line endings, spacing before the '=', comments and
// lines with unknown keys come through as they were.
std::string UpdateViewerSettingsText(std::string_view text, const ViewerSettings& before,
                                     const ViewerSettings& after) {
    // A missing file arrives here as "", like an empty one. Both get the explaining header and
    // every value that is set, whether it changed or not.
    const bool fresh = Trim(text).empty();
    std::vector<std::string> lines;
    if (fresh) {
        lines.emplace_back("# show86's viewer settings. show86 writes here what you change in its "
                           "window;");
        lines.emplace_back("# you may edit the file too: a \"key = value\" a line, '#' begins a "
                           "comment.");
        lines.emplace_back("# The command line wins for one run; --no-settings runs without this "
                           "file.");
        // The '#' in front makes these sample lines comments, so neither the search below nor the
        // reader takes them for settings.
        std::istringstream help(ViewerSettingsKeysHelp());
        for (std::string line; std::getline(help, line);)
            lines.push_back("#" + line);
        lines.emplace_back();
    } else {
        for (std::string_view line : Lines(text))
            lines.emplace_back(line);
    }
    for (const KeyInfo& k : kKeys) {
        const std::optional<std::string> value = ValueOf(after, k.id);
        // In an existing file a value that is the same before and after is left alone, even if the
        // file now says something else: that is the user's edit made while the viewer ran. A
        // setting that `after` leaves unset keeps whatever line it has.
        if (!value || (!fresh && value == ValueOf(before, k.id)))
            continue;
        // The key's last line is the one the reader takes.
        size_t at = lines.size();
        // An index equal to the number of lines means the key was not found.
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line line = SplitLine(WithoutReturn(lines[i]));
            if (line.kind == Line::Setting && line.key == k.name)
                at = i;
        }
        if (at == lines.size()) {
            lines.push_back(std::string(k.name) + " = " + *value);
            continue;
        }
        const std::string_view old = lines[at];
        const std::string_view body = WithoutReturn(old);
        const Line line = SplitLine(body);
        // Everything up to the '=' is kept and one blank follows it: "volume=80 # loud" set to 60
        // becomes "volume= 60 # loud". `old`, `body` and `line` all point into lines[at], so the
        // new text is built apart and stored last.
        std::string updated = std::string(body.substr(0, line.equals + 1)) + " " + *value;
        if (line.comment != std::string_view::npos)
            updated += " " + std::string(body.substr(line.comment));
        // Puts back the '\r' that WithoutReturn took off, so a DOS file does not end up with mixed
        // line endings.
        if (body.size() < old.size())
            updated += '\r';
        lines[at] = std::move(updated);
    }
    std::string out;
    // Each line is ended here, so a file whose last line had no line break gains one.
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Gives usable settings in every case. A missing file is normal, as on a first run, and gives the
// defaults without a message; one that cannot be read gives them with a message.
LoadedViewerSettings LoadViewerSettings(const fs::path& file) {
    LoadedViewerSettings loaded;
    bool missing = false;
    std::string error;
    const std::optional<std::string> text = ReadText(file, &missing, &error);
    if (text)
        loaded.settings = ParseViewerSettings(*text, file.string(), &loaded.problems);
    else if (!missing)
        loaded.problems.push_back(file.string() + ": cannot be read (" + error +
                                  "); the defaults are used");
    return loaded;
}

// True also means that there was nothing to write. `error` is set only on false and must not be
// null.
bool SaveViewerSettings(const fs::path& file, const ViewerSettings& before,
                        const ViewerSettings& after, std::string* error) {
    // No file is made until a setting really changes.
    if (before == after)
        return true;
    const fs::path target = Followed(file);
    bool missing = false;
    std::string why;
    // The file is read again now, not remembered from the start, so edits made in the meantime are
    // carried into the new text.
    const std::optional<std::string> text = ReadText(target, &missing, &why);
    // A file that is there but cannot be read is not replaced, as that would lose its contents.
    if (!text && !missing) {
        *error = "cannot read " + target.string() + " to update it: " + why;
        return false;
    }
    const std::string updated = UpdateViewerSettingsText(text.value_or(""), before, after);
    if (text && updated == *text)
        return true;

    // A bare file name has an empty parent path, which could not be created or opened as a folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // The temporary file lies beside the target because rename cannot cross file systems. mkstemp
    // overwrites the X's in place, so from then on `temp` names the file it made.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    // A file that was there keeps its permissions; a new one is the user's alone (mkstemp's).
    std::string failed;
    // From here each step runs only while `failed` is empty, so the first error is the one
    // reported.
    struct stat old {};
    if (!missing && ::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        failed = std::strerror(errno);
    if (failed.empty() && !WriteAll(fd, updated))
        failed = std::strerror(errno);
    // The data must be on disk before the rename gives it the real name; otherwise a power cut
    // could leave that name on an empty or partial file.
    if (failed.empty() && ::fsync(fd) != 0)
        failed = std::strerror(errno);
    // Closed even after a failure, so the descriptor does not leak; an error here counts only if
    // none came before.
    if (::close(fd) != 0 && failed.empty())
        failed = std::strerror(errno);
    if (failed.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
        failed = std::strerror(errno);
    // The reason was copied before this point, since unlink may change errno.
    if (!failed.empty()) {
        ::unlink(temp.c_str());
        *error = "cannot write " + target.string() + ": " + failed;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // A folder that cannot be opened or synced is not reported, as the new file is already in
    // place.
    return true;
}

// Works on its own copy, so the caller's settings stay free of one run's options. An option that
// was not given leaves the kept value. Fullscreen and crt can be switched on here but not off.
ViewerSettings WithCommandLine(ViewerSettings kept, const HostOptions& opts) {
    // The scale replaces a saved window size: 3 gives three times kScaleStep in both directions.
    if (opts.scale)
        kept.windowSize =
            WindowSize{kScaleStep.width * *opts.scale, kScaleStep.height * *opts.scale};
    if (opts.display) {
        kept.display = opts.display;
        // The saved position is a place on the whole desktop and may lie on another display than
        // the one asked for.
        kept.windowPosition.reset();
    }
    if (opts.fullscreen)
        kept.fullscreen = true;
    if (opts.scaling)
        kept.scaling = *opts.scaling;
    if (opts.crt)
        kept.crt = true;
    if (opts.audioBuffer)
        kept.audioBuffer = opts.audioBuffer;
    return kept;
}

} // namespace host
