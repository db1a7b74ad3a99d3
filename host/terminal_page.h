// The last text screen, left in the terminal as it stayed on a DOS screen.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <string>

namespace host {

// The 80x25 page as lines of UTF-8; with `ansi`, each run of one attribute is preceded by
// the ANSI colour sequence of its CGA colours, and the colours are reset at each line end.
std::string FormatTextPage(const uint8_t chars[2000], const uint8_t attributes[2000], bool ansi);

} // namespace host
