// show86: the demo on the virtual PC.
#include "host/main_common.h"
#include "host/options.h"
#include "menu/main_menu.h"
#include "shell/defaults.h"
#include "shell/show86.h"

int main(int argc, char** argv) {
    const host::ParseResult parsed = host::ParseHostOptions(argc, argv);
    return host::HostMain(argc, argv, "show86", [&] {
        StartPart = parsed.opts.part.value_or(0);
        SeedFixed = parsed.opts.seed.has_value() ? 1 : 0;
        SeedValue = parsed.opts.seed.value_or(0);
        RunShow86();
    });
}
