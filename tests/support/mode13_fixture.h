// A demo's machine in mode 13h for the tests of the video services and the parts: the machine
// of MachineTest with the demo's defaults loaded, the 320 x 200 mode set, and the first
// `pages` off-screen pages allocated (Screen1, then Screen2).
#pragma once

#include "tests/support/machine_fixture.h"

namespace test {

class Mode13Test : public MachineTest {
protected:
    explicit Mode13Test(int pages = 0) : pages_(pages) {}
    void SetUp() override;

private:
    int pages_;
};

} // namespace test
