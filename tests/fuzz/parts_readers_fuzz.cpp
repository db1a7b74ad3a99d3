// The effect parts' own readers, chosen by the first byte: .MOS paths, lemming sprite
// files, the credits font sheet and the magma frames.
#include "parts/bobs.h"
#include "parts/credits.h"
#include "parts/lemmings.h"
#include "parts/magma.h"
#include "platform/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "video/pages.h"
#include "video/vga_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t which = data[0] % 4;
    static const char* const kNames[4] = {"P.MOS", "5-12.L1", "SCR.TAC", "ANIM1-0.TAC"};
    fuzz::RunOnFile(kNames[which], data + 1, size - 1, [which] {
        switch (which) {
        case 0:
            SelectBobCell(1);
            LoadBobPath("P.MOS");
            break;
        case 1:
            AllocScreen1();
            LoadSpriteFile("5-12.L1", 0, 0, 5, 12, Screen1.Segment);
            break;
        case 2: LoadCreditsFont("SCR.TAC"); break;
        default:
            SetVideoMode(0x13);
            LoadAnimFrame("ANIM1-0.TAC", pc::kVideoSegment);
            break;
        }
    });
    return 0;
}
