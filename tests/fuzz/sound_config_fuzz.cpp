// TAC.CFG.
#include "shell/sound_config.h"
#include "tests/fuzz/fuzz_support.h"
#include "video/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunOnFile("TAC.CFG", data, size, [] {
        // ReadSoundConfig is called only once the file is found; otherwise the run ends quietly.
        if (FileExists("TAC.CFG"))
            ReadSoundConfig();
    });
    return 0;
}
