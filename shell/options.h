// The command line of show86: the first ten parameters, upper-cased, matched exactly.
#pragma once

#include <string>
#include <string_view>

extern std::string CommandParams[11]; // parameters 1..10 (0 unused); missing ones are empty

void ParseCommandLine();
std::string UpperCaseParam(std::string_view s);
