// The part title screens: a title picture fades in with a bang, stays for 30001 button polls
// or until a click, and fades out.
#pragma once

#include <string_view>

void ShowPartTitle(std::string_view key);
