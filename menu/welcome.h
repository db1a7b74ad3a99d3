// The welcome text: eleven messages of the scroller that form one running text.
#pragma once

#include <string_view>

extern const std::string_view kWelcomeLines[11];

void ShowWelcome();
