// setup: the Sound Blaster configuration dialogue on the virtual PC.
#include "host/main_common.h"
#include "host/options.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
    return host::HostMain(argc, argv, "setup", [](const host::HostOptions&) { RunSetup(); });
}
