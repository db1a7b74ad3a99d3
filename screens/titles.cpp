// Title keys are compared exactly, case included; file names go to DOS as written.
#include "screens/titles.h"

#include <cstdint>
#include <utility>

#include "platform/memory.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/input.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

// The key and the file name often differ: "SlideShowKip" loads RaySlide.TIT and "Balls3D" loads
// 3DBALLS.TIT. A key with no row here ends the search without loading a picture.
constexpr std::pair<std::string_view, std::string_view> kTitles[] = {
    {"FunPart", "FunPart.TIT"},  {"FirePlasma", "FirePlas.TIT"}, {"PlasmaBars", "PlasBars.TIT"},
    {"Marble", "Marble.TIT"},    {"Tekno", "Tekno.TIT"},         {"SlideShowKip", "RaySlide.TIT"},
    {"CREDITS", "CREDITS.TIT"},  {"Balls3D", "3DBALLS.TIT"},     {"HELP!", "HELP.TIT"},
    {"ShadeLines", "SHADE.TIT"}, {"TheBOBS", "THEBOBS.TIT"},     {"Main Menu", "MAINMENU.TIT"},
    {"Joke", "Joke.TIT"},        {"Magma", "Magma.TIT"},
};

} // namespace

void ShowPartTitle(std::string_view key) {
    SetVideoMode(0x13);
    // Blacked before the load, so the picture is written to video memory unseen and appears only
    // through the fade steps.
    BlackPalette();
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    for (const auto& [name, file] : kTitles) {
        if (name != key)
            continue;
        LoadPicture(file, pc::kVideoSegment);
        // The swap has to fall between the load and the first FadeInStep. Entry i fills bytes 3i
        // to 3i + 2, so entry 2 exchanges bytes 6 and 8.
        if (key == "Magma")
            for (int i = 0; i < 256; ++i) // red and blue trade places, green stays
                std::swap(TargetPalette[3 * i], TargetPalette[3 * i + 2]);
        break;
    }
    for (int i = 0; i < 64; ++i)
        FadeInStep();
    PlayVoiceFile("BANG.VOC");
    // Polls are counted, not time, so a faster machine holds the title for a shorter while.
    for (uint32_t counter = 1; counter <= 30001; ++counter)
        if (ButtonPressed())
            break;
    StopVoice();
    for (int i = 0; i < 64; ++i)
        FadeOutStep();
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    ClearVideo();
}
