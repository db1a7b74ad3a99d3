// The welcome text: eleven messages of the scroller that form one running text.
#pragma once

#include <string_view>

extern const std::string_view kWelcomeLines[11]; // the messages, in order

// The eleven messages as one sequence of the scroller: the first starts it, the last ends it;
// a click skips the rest.
void ShowWelcome();
