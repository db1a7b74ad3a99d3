#include "host/terminal_page.h"

#include "platform/cp437.h"

namespace host {

namespace {

// CGA colour order (blue, green, red bits) to the ANSI order (red, green, blue bits).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 7 (blink) is ignored. Attribute 1Eh, yellow on blue, gives 90 + 3 and 40 + 4, so ESC
// [93;44m.
std::string Sgr(uint8_t attribute) {
    const int fg = attribute & 15, bg = (attribute >> 4) & 7;
    return "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + kAnsi[fg & 7]) + ";" +
           std::to_string(40 + kAnsi[bg]) + "m";
}

} // namespace

std::string FormatTextPage(const uint8_t chars[2000], const uint8_t attributes[2000], bool ansi) {
    std::string out;
    for (int row = 0; row < 25; ++row) {
        int end = 80; // trailing blanks on black need not be written
        while (end > 0 && (chars[row * 80 + end - 1] == ' ' || chars[row * 80 + end - 1] == 0) &&
               ((attributes[row * 80 + end - 1] >> 4) & 7) == 0)
            --end;
        // No attribute equals -1, so the first character written sets its colours.
        int current = -1;
        for (int col = 0; col < end; ++col) {
            const uint8_t a = attributes[row * 80 + col];
            if (ansi && a != current) {
                out += Sgr(a);
                current = a;
            }
            const uint8_t c = chars[row * 80 + col];
            pc::AppendUtf8(out, c == 0 ? U' ' : pc::kCp437ToUnicode[c]);
        }
        // Reset before the line break, or the last background could spill into the next line. An
        // empty row set no colour and needs none.
        if (ansi && current >= 0)
            out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

} // namespace host
