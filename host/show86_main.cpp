// show86: the demo on the virtual PC.
#include "host/main_common.h"
#include "menu/main_menu.h"
#include "shell/settings.h"
#include "shell/show86.h"

int main(int argc, char** argv) {
    return host::HostMain(argc, argv, "show86", [](const host::HostOptions& options) {
        StartPart = options.part.value_or(0);
        SeedFixed = options.seed.has_value() ? 1 : 0;
        SeedValue = options.seed.value_or(0);
        RunShow86();
    });
}
