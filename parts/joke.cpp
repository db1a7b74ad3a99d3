// The joke: a picture drawn under a black palette, of which only the colours 252, 253 and 254
// ever light up, blue, red and blue turning red, while the applause plays.
#include "parts/parts.h"
#include "platform/memory.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "sound/voice.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

constexpr std::string_view kAnnouncement =
    "And now hold your breath: the BEST PART of the whole demo, three years in the making...   ";

} // namespace

void RunJoke() {
    ShowMessage(kAnnouncement, 1, 1);
    ShowPartTitle("Joke");
    BlackPalette();
    LoadPicture("DOVIVEDA.TAC", pc::kVideoSegment);
    PlayVoiceFile("APPLAUS.VOC");
    // Within a step the entries go 254, 253, 252; an entry a phase leaves out stays as it is.
    for (uint8_t k = 0; k < 64; ++k) {
        SetDacEntry(254, 0, 0, k);
        SetDacEntry(252, 0, 0, k);
        WaitRetrace();
    }
    for (uint8_t k = 0; k < 64; ++k) {
        const uint8_t down = static_cast<uint8_t>(63 - k);
        SetDacEntry(254, 0, 0, down);
        SetDacEntry(253, k, 0, 0);
        SetDacEntry(252, k, 0, down);
        WaitRetrace();
    }
    for (uint8_t k = 0; k < 64; ++k) {
        const uint8_t down = static_cast<uint8_t>(63 - k);
        SetDacEntry(253, down, 0, 0);
        SetDacEntry(252, down, 0, 0);
        WaitRetrace();
    }
    StopVoice();
}
