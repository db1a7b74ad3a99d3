// .TAC/.TIT pictures and .PAL palettes.
#include "tests/fuzz/fuzz_support.h"
#include "video/pages.h"
#include "video/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunOnFile("P.TAC", data, size, [] {
        AllocScreen1();
        LoadPicture("P.TAC", Screen1.Segment);
        // The same bytes are read again as a palette, unless the picture reader already ended the
        // program.
        LoadPalette("P.TAC");
    });
    return 0;
}
