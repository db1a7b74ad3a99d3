// What the 80 x 25 text screens are drawn with (the intro, the sound device screen, the
// goodbye screen, setup): code page 437's frame pieces, shade and block, the sixteen colours of
// an attribute byte, and the runs of one character their rows are built of.
#pragma once

#include <cstdint>
#include <string>

// The pieces of one frame style.
struct FrameChars {
    char horizontal, vertical;
    char topLeft, topRight, bottomLeft, bottomRight;
    char teeUp, teeRight, teeLeft; // the joints where a line meets the frame
};
inline constexpr FrameChars kSingleFrame = {'\xC4', '\xB3', '\xDA', '\xBF', '\xC0',
                                            '\xD9', '\xC1', '\xC3', '\xB4'}; // ─│┌┐└┘┴├┤
inline constexpr FrameChars kDoubleFrame = {'\xCD', '\xBA', '\xC9', '\xBB', '\xC8',
                                            '\xBC', '\xCA', '\xCC', '\xB9'}; // ═║╔╗╚╝╩╠╣
inline constexpr char kMediumShade = '\xB1';                                 // ▒
inline constexpr char kFullBlock = '\xDB';                                   // █

// The colours of an attribute byte: foreground in bits 0..3, background in bits 4..6.
inline constexpr uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3;
inline constexpr uint8_t kRed = 4, kMagenta = 5, kBrown = 6, kLightGrey = 7;
inline constexpr uint8_t kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11;
inline constexpr uint8_t kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

// n copies of c (none for n <= 0), and n blanks.
inline std::string Repeat(char c, int n) {
    return std::string(n > 0 ? static_cast<size_t>(n) : 0, c);
}
inline std::string Blanks(int n) { return Repeat(' ', n); }
