// The last text screen as the terminal gets it.
#include <gtest/gtest.h>

#include <cstring>

#include "host/frontends/terminal_page.h"

namespace {

TEST(TerminalPage, PlainTextAndAnsiColours) {
    uint8_t chars[2000], attrs[2000];
    std::memset(chars, ' ', sizeof chars);
    std::memset(attrs, 0x07, sizeof attrs);
    std::memcpy(chars, "\xC9\xCD\xBB Hi", 6);
    attrs[4] = attrs[5] = 0x1E; // yellow on blue
    const std::string plain = host::FormatTextPage(chars, attrs, false);
    // The row's 74 trailing blanks are dropped, yet blank rows still count towards the 25
    // newlines.
    EXPECT_EQ(plain.substr(0, plain.find('\n')), "╔═╗ Hi");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 25);
    const std::string ansi = host::FormatTextPage(chars, attrs, true);
    // Colours are sent once per run of equal attributes: 0x1E gives foreground 14 as 93 and
    // background 1 as 44, with a reset before the newline.
    EXPECT_EQ(ansi.substr(0, ansi.find('\n')), "\x1b[37;40m╔═╗ \x1b[93;44mHi\x1b[0m");
}

} // namespace
