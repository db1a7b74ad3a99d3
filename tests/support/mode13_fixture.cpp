/*
 * Brings the machine up before anything touches it: base SetUp first, then defaults, mode and
 * pages.
 */
#include "tests/support/mode13_fixture.h"

#include "shell/defaults.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace test {

void Mode13Test::SetUp() {
    MachineTest::SetUp();
    LoadDefaults();
    SetVideoMode(0x13);
    if (pages_ >= 1)
        AllocScreen1();
    if (pages_ >= 2)
        AllocScreen2();
}

} // namespace test
