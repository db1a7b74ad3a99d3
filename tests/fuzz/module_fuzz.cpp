// The kit's module load, through libopenmpt, and a little of its playing.
#include <vector>

#include "platform/host_link.h"
#include "platform/sound.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunOnFile("M.MOD", data, size, [] {
        pc::KitInit();
        if (pc::KitLoadAndPlay(7, 11025, 1, 4, "M.MOD") != 0)
            return;
        pc::KitSetVolume(255, 255, 255, 255);
        std::vector<int16_t> out(2 * 2048);
        for (int i = 0; i < 4; ++i)
            pc::MixAudio(out.data(), 2048);
        pc::KitStop();
    });
    return 0;
}
