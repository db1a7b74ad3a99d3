// The settings record itself: zero until LoadDefaults writes it.
#include "settings/demo_settings.h"

DemoSettingsRecord DemoSettings{};
