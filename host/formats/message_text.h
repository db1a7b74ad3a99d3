// Names and text from the command line or a file, as a message shows them.
//
// A message goes to a terminal, which reads it too: a script's bytes or a file's name can hold
// an escape sequence that sets the window's title or clears the screen, a carriage return that
// overwrites the message, or a token of megabytes. In a message every control character (C0,
// DEL and the C1 controls), every byte that is not part of a UTF-8 character and every
// character that reorders the text around it (the bidirectional marks, embeddings, overrides
// and isolates, the line and paragraph separators) is written as C writes it in a string:
// \a \b \t \n \v \f \r, \e for Escape, \xHH for other bytes, \uHHHH for characters;
// a backslash as \\. Other UTF-8 characters stay as they are. A text longer than
// kMessageTextBytes shows its first and last kMessageTextEnds bytes with "..." between.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The longest text a message shows whole, in bytes before escaping.
inline constexpr size_t kMessageTextBytes = 120;
// What it shows of each end of a longer text (a character cut there is left out whole).
inline constexpr size_t kMessageTextEnds = 56;

// text escaped and cut as above: for a name that a message does not quote ("PATH:3: ...").
std::string EscapeForMessage(std::string_view text);

// 'text', escaped and cut as above, a quote in it as \'; a cut text is followed by its length:
// 'abc...xyz' (3145728 bytes).
std::string QuoteForMessage(std::string_view text);

} // namespace host
