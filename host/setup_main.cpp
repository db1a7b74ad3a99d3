// setup: the Sound Blaster configuration dialogue on the virtual PC.
#include "host/options.h"
#include "host/run/host_main.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
    return host::HostMain(argc, argv, "setup", [](const host::HostOptions&) { RunSetup(); });
}
