// The configuration dialogue is not part of this build yet: say so plainly and fail, so that
// nobody mistakes an empty run for a written TAC.CFG.
#include "setup/setup.h"

#include "platform/dos.h"
#include "video/text.h"

void RunSetup() {
    PrintLine("setup: the Sound Blaster configuration dialogue is not part of this build yet.");
    pc::DosExit(1);
}
