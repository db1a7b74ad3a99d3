// The command line of show86: the first ten parameters, upper-cased, matched exactly.
#pragma once

#include <string>
#include <string_view>

extern std::string CommandParams[11]; // parameters 1..10 (0 unused); missing ones are empty

// Splits the DOS command tail into its first ten parameters (separated by blanks and tabs)
// and upper-cases them into CommandParams. /H, /? or /HELP among them prints the help screen
// and ends the program with exit code 0; otherwise every option that matches a parameter
// exactly sets its settings and prints its confirmation lines, in the order of the option
// table (a parameter given twice prints them twice; of /SB and /SBPRO, /SLOW and /FAST,
// /MODE1 and /MODE2 the one later in the table wins). Unknown parameters are ignored.
void ParseCommandLine();
// s with a..z upper-cased; other bytes as they are.
std::string UpperCaseParam(std::string_view s);
