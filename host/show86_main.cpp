// show86: the demo on the virtual PC.
#include "host/options.h"
#include "host/run/host_main.h"
#include "shell/show86.h"

int main(int argc, char** argv) {
    return host::HostMain(argc, argv, "show86", [](const host::HostOptions& options) {
        RunShow86(options.part.value_or(0));
    });
}
