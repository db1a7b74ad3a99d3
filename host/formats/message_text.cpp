#include "host/formats/message_text.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

// The length of the UTF-8 character that starts text (1..4) and its code point; 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a cut
// sequence, or beyond U+10FFFF).
size_t DecodeUtf8(std::string_view text, uint32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    return length;
}

// The characters that change how the text around them is laid out.
bool ReordersText(uint32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    char escape[12];
    while (!text.empty()) {
        uint32_t code = 0;
        const size_t length = DecodeUtf8(text, code);
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<uint8_t>(text[0]));
            out += escape;
            text.remove_prefix(1);
            continue;
        }
        switch (code) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case 0x1B: out += "\\e"; break;
        case '\\': out += "\\\\"; break;
        case '\'': out += quoted ? "\\'" : "'"; break;
        default:
            if (code < 0x20 || code == 0x7F) {
                std::snprintf(escape, sizeof escape, "\\x%02x", code);
                out += escape;
            } else if ((code >= 0x80 && code <= 0x9F) || ReordersText(code)) {
                std::snprintf(escape, sizeof escape, "\\u%04x", code);
                out += escape;
            } else {
                out += text.substr(0, length);
            }
        }
        text.remove_prefix(length);
    }
}

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The text, or its two ends when it is too long to show whole; true when cut.
bool Ends(std::string_view text, std::string_view& head, std::string_view& tail) {
    if (text.size() <= kMessageTextBytes) {
        head = text;
        return false;
    }
    // A UTF-8 character cut at either end is left out whole (it has at most three bytes after
    // its first; more continuation bytes are stray, and shown as bytes).
    size_t headEnd = kMessageTextEnds, tailStart = text.size() - kMessageTextEnds;
    for (int i = 0; i < 3 && IsContinuation(text[headEnd]); ++i)
        --headEnd;
    for (int i = 0; i < 3 && IsContinuation(text[tailStart]); ++i)
        ++tailStart;
    head = text.substr(0, headEnd);
    tail = text.substr(tailStart);
    return true;
}

std::string Shown(std::string_view text, bool quoted) {
    std::string_view head, tail;
    const bool cut = Ends(text, head, tail);
    std::string out = quoted ? "'" : "";
    AppendEscaped(out, head, quoted);
    if (cut) {
        out += "...";
        AppendEscaped(out, tail, quoted);
    }
    if (quoted)
        out += "'";
    if (cut && quoted)
        out += " (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace

std::string EscapeForMessage(std::string_view text) { return Shown(text, false); }

std::string QuoteForMessage(std::string_view text) { return Shown(text, true); }

} // namespace host
