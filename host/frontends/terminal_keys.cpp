#include "host/frontends/terminal_keys.h"

#include <cstdint>

#include "platform/cp437.h"

namespace host {
namespace {

constexpr char kEsc = 0x1B;
// Longer than any key's sequence: what has not ended by then is not one.
constexpr size_t kLongestSequence = 32;

constexpr KeyStroke Extended(uint8_t scan) { return {scan, 0x00, false}; }

constexpr KeyStroke kEscKey{0x01, 0x1B, false};
constexpr KeyStroke kEnter{0x1C, 0x0D, false};
constexpr KeyStroke kBackspace{0x0E, 0x08, false};
constexpr KeyStroke kTab{0x0F, 0x09, false};

// F1..F10 are 3Bh..44h, F11 and F12 57h and 58h.
constexpr KeyStroke FunctionKey(int n) {
    return Extended(static_cast<uint8_t>(n <= 10 ? 0x3A + n : 0x56 + (n - 10)));
}

// The keys whose sequences end in a letter: ESC [ X, ESC O X, and with xterm's modifiers
// ESC [ 1 ; M X (the modifiers are not the PC's business here: an arrow is an arrow).
std::optional<KeyStroke> LetterKey(char final) {
    switch (final) {
    case 'A': return Extended(0x48); // up
    case 'B': return Extended(0x50); // down
    case 'C': return Extended(0x4D); // right
    case 'D': return Extended(0x4B); // left
    case 'H': return Extended(0x47); // home
    case 'F': return Extended(0x4F); // end
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    case 'M': return kEnter;         // the keypad's Enter in application mode
    case 'Z': return Extended(0x0F); // Shift+Tab
    default: return std::nullopt;
    }
}

// The VT220 keys: ESC [ N ~.
std::optional<KeyStroke> TildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return Extended(0x47); // home
    case 2: return Extended(0x52); // insert
    case 3: return Extended(0x53); // delete
    case 4:
    case 8: return Extended(0x4F); // end
    case 5: return Extended(0x49); // page up
    case 6: return Extended(0x51); // page down
    default: break;
    }
    if (n >= 11 && n <= 15)
        return FunctionKey(n - 10);
    if (n >= 17 && n <= 21)
        return FunctionKey(n - 11);
    if (n == 23 || n == 24)
        return FunctionKey(n - 12);
    return std::nullopt;
}

// A control code: Ctrl and a key, as the BIOS gave it (Ctrl+A is 1E01h).
std::optional<KeyStroke> ControlKey(uint8_t c) {
    switch (c) {
    case 0x0D:
    case 0x0A: return kEnter;
    case 0x08:
    case 0x7F: return kBackspace;
    case 0x09: return kTab;
    case 0x00: return KeyStroke{0x03, 0x00, false}; // Ctrl+2 (Ctrl+Space, Ctrl+@)
    case 0x1C: return KeyStroke{0x2B, 0x1C, false}; // Ctrl+backslash
    case 0x1D: return KeyStroke{0x1B, 0x1D, false}; // Ctrl+]
    case 0x1E: return KeyStroke{0x07, 0x1E, false}; // Ctrl+6
    case 0x1F: return KeyStroke{0x0C, 0x1F, false}; // Ctrl+-
    default: break;
    }
    if (c >= 0x01 && c <= 0x1A) {
        const std::optional<KeyStroke> letter = KeyFromChar(static_cast<char>('a' + c - 1));
        return KeyStroke{letter->scan, c, false};
    }
    return std::nullopt;
}

// ESC [ ...: parameter bytes, intermediate bytes, one final byte. The Linux console sends
// F1..F5 as ESC [ [ A..E.
// Returns 0 while the sequence has not ended.
size_t DecodeCsi(std::string_view bytes, std::optional<KeyStroke>* key) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() < 4)
            return 0;
        *key = bytes[3] >= 'A' && bytes[3] <= 'E' ? std::optional(FunctionKey(bytes[3] - 'A' + 1))
                                                  : std::nullopt;
        return 4;
    }
    int first = -1; // the first parameter, -1 when none was given
    bool separated = false;
    for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= '0' && c <= '9') {
            if (!separated)
                first = (first < 0 ? 0 : first) * 10 + (c - '0');
            if (first > 9999)
                first = 9999;
        } else if (c == ';' || c == ':') {
            separated = true;
        } else if (c >= 0x3C && c <= 0x3F) {
            separated = true; // private markers: no key of ours
            first = 9999;
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes: no key of ours either, but the sequence goes on
            first = 9999;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (c == '~')
                *key = TildeKey(first);
            else if (first < 0 || first == 1)
                *key = LetterKey(static_cast<char>(c));
            else
                *key = std::nullopt;
            return i + 1;
        } else {
            *key = std::nullopt; // not a sequence after all: what came so far is dropped
            return i;
        }
    }
    if (bytes.size() >= kLongestSequence) {
        *key = std::nullopt;
        return kLongestSequence;
    }
    return 0; // cut short: more is to come
}

// A UTF-8 character, as the code page 437 character that draws it.
size_t DecodeUtf8(std::string_view bytes, bool complete, std::optional<KeyStroke>* key) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    *key = std::nullopt;
    if (length == 1 || lead >= 0xF8)
        return 1; // a byte that starts no character
    char32_t code = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return complete ? i : 0;
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c & 0xC0) != 0x80)
            return i;
        code = code << 6 | (c & 0x3F);
    }
    for (int b = 0x80; b <= 0xFF; ++b)
        if (pc::kCp437ToUnicode[b] == code) {
            *key = KeyStroke{0x00, static_cast<uint8_t>(b), false};
            break;
        }
    return length;
}

} // namespace

size_t DecodeTerminalKey(std::string_view bytes, bool complete, std::optional<KeyStroke>* key) {
    *key = std::nullopt;
    if (bytes.empty())
        return 0;
    const auto c = static_cast<unsigned char>(bytes[0]);
    if (c == kEsc) {
        size_t used = 0;
        if (bytes.size() >= 2 && bytes[1] == '[') {
            used = DecodeCsi(bytes, key);
        } else if (bytes.size() >= 3 && bytes[1] == 'O') {
            *key = LetterKey(bytes[2]);
            used = 3;
        } else if (bytes.size() >= 2 && bytes[1] != 'O') {
            *key = kEscKey; // Esc, and another key typed right after it
            return 1;
        }
        if (used > 0)
            return used;
        if (!complete)
            return 0;   // Esc alone, or a sequence cut short: the next bytes tell
        *key = kEscKey; // and nothing came: the Esc key, and the rest as typed
        return 1;
    }
    if (c < 0x20 || c == 0x7F) {
        *key = ControlKey(c);
        return 1;
    }
    if (c < 0x7F) {
        *key = KeyFromChar(static_cast<char>(c));
        return 1;
    }
    return DecodeUtf8(bytes, complete, key);
}

void TerminalInput::Push(const KeyStroke& key) {
    if (count_ < queue_.size())
        queue_[(head_ + count_++) % queue_.size()] = key;
}

void TerminalInput::Deliver(uint64_t number, bool textMode, InputFeed& feed) {
    constexpr uint8_t kEsc = 0x01, kSpace = 0x39;
    if (escapeHeld_ && (number + 1 >= escapeUpAt_ || textMode)) {
        escapeHeld_ = false;
        feed.KeyUp(kEsc);
    }
    if (count_ == 0)
        return;
    const KeyStroke key = queue_[head_];
    head_ = (head_ + 1) % queue_.size();
    --count_;
    if (key.scan == kEsc && !textMode) {
        feed.KeyDown(key.scan, key.ascii);
        escapeHeld_ = true;
        escapeUpAt_ = number + 1 + kEscapeHold;
        feed.Click();
        return;
    }
    feed.Keystroke(key.scan, key.ascii);
    if (key.scan == kSpace)
        feed.Click();
}

} // namespace host
