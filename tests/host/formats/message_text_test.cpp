#include "host/formats/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/formats/script.h"
#include "host/options.h"

namespace host {
namespace {

// Bytes that a terminal would act on, or that are no text at all, are shown as C escapes;
// text, in any script, is shown as it is.
TEST(MessageText, ControlCharactersAndStrayBytesAreShownAsEscapes) {
    const std::pair<std::string, const char*> cases[] = {
        {"plain.wav", "'plain.wav'"},
        {"\x1b]0;owned\x07\x1b[2J", "'\\e]0;owned\\a\\e[2J'"},
        {"a\rb\nc\td\be\ff\vg", "'a\\rb\\nc\\td\\be\\ff\\vg'"},
        {std::string("nul\0end", 7), "'nul\\x00end'"},
        {"\x7f\x01", "'\\x7f\\x01'"},
        {"back\\slash and 'quote'", "'back\\\\slash and \\'quote\\''"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5", // UTF-8 stays
         "'caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5'"},
        {"\xe9t\xc3", "'\\xe9t\\xc3'"},                            // Latin-1, a cut sequence
        {"\xc0\xaf \xed\xa0\x80", "'\\xc0\\xaf \\xed\\xa0\\x80'"}, // overlong, surrogate
        {"\xc2\x9b"
         "2J",
         "'\\u009b2J'"},                             // C1 CSI
        {"txt.\xe2\x80\xaegnp", "'txt.\\u202egnp'"}, // right-to-left override
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(QuoteForMessage(text), shown) << shown;
    EXPECT_EQ(EscapeForMessage("it's\x1b[2J"), "it's\\e[2J");
}

// A text longer than 120 bytes shows 56 bytes of each end and says how long it is; a character
// cut there is left out whole.
TEST(MessageText, LongTextIsCutWithItsLength) {
    const std::string token = "<" + std::string(3 << 20, 'x') + ">";
    const std::string shown = QuoteForMessage(token);
    EXPECT_EQ(shown,
              "'<" + std::string(55, 'x') + "..." + std::string(55, 'x') + ">' (3145730 bytes)");
    EXPECT_EQ(QuoteForMessage(std::string(120, 'y')), "'" + std::string(120, 'y') + "'");
    std::string accents;
    for (int i = 0; i < 61; ++i)
        accents += "\xc3\xa9"; // 122 bytes, every cut falls inside a character
    std::string ends;
    for (int i = 0; i < 28; ++i)
        ends += "\xc3\xa9";
    EXPECT_EQ(QuoteForMessage(accents), "'" + ends + "..." + ends + "' (122 bytes)");
    EXPECT_EQ(EscapeForMessage(token).size(), 56u + 3 + 56);
}

// The script's and the command line's messages show what they quote this way: a script holding
// an escape sequence or a 3 MB token gives a short line of plain text.
TEST(MessageText, ScriptAndOptionMessagesQuoteSafely) {
    const std::string big(3 << 20, 'z');
    const std::pair<std::string, std::string> scripts[] = {
        {"1 \x1b]0;title\x07\x1b[2J", "line 1: unknown action '\\e]0;title\\a\\e[2J'"},
        {"1 key Esc\n2 key " + big, "line 2: unknown key '" + std::string(56, 'z') + "..." +
                                        std::string(56, 'z') + "' (3145728 bytes)"},
        {"1 key a \r\x1b[1A", "line 1: unexpected '\\r\\e[1A' after 'key'"},
        {"start --seed \x1b[2J", "line 1: option '--seed' needs an unsigned 32-bit number, got "
                                 "'\\e[2J'"},
    };
    for (const auto& [text, error] : scripts)
        EXPECT_EQ(ParseScript(text).error, error);
    const std::pair<std::vector<std::string>, const char*> options[] = {
        {{"--frames", "\x1b[2J"}, "show86: option '--frames' needs a number >= 0, got '\\e[2J'"},
        {{"--shot", "\x07"},
         "show86: option '--shot' needs N:FILE (frame number, file), got '\\a'"},
        {{"--\x1b]0;x\x07"}, "show86: unknown option '--\\e]0;x\\a' (try --help)"},
    };
    for (const auto& [args, error] : options)
        EXPECT_EQ(ParseHostOptions("show86", args).error, error);
    EXPECT_LT(ParseHostOptions("show86", {"--scale", big}).error.size(), 200u);
}

} // namespace
} // namespace host
