// Reading the Sound Blaster settings written by setup.
#include "shell/sound_config.h"

#include <string>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "settings/demo_settings.h"
#include "video/text.h"

// Loads the six bytes of TAC.CFG as three 16-bit words, stores them as interrupt, port and DMA
// settings, and echoes them to the console. RunShow86 calls it only after FileExists has found the
// file.
void ReadSoundConfig() {
    pc::CheckedFile file = pc::OpenChecked("TAC.CFG", "ReadSoundConfig", pc::OpenMode::ReadWrite);
    uint8_t words[6];
    pc::ReadChecked(file, words, 6);
    pc::CloseChecked(file);
    // Low byte first: bytes 20h and 02h in the port word give 0220h.
    DemoSettings.SbIrq = static_cast<uint16_t>(words[0] | words[1] << 8);
    DemoSettings.SbPort = static_cast<uint16_t>(words[2] | words[3] << 8);
    DemoSettings.SbDma = static_cast<uint16_t>(words[4] | words[5] << 8);
    PrintLine("IRQ : " + std::to_string(DemoSettings.SbIrq));
    // The switch only selects the echo; an unlisted port stays stored.
    switch (DemoSettings.SbPort) {
    case 0x210: PrintLine("Port: 210h"); break;
    case 0x220: PrintLine("Port: 220h"); break;
    case 0x230: PrintLine("Port: 230h"); break;
    case 0x240: PrintLine("Port: 240h"); break;
    case 0x250: PrintLine("Port: 250h"); break;
    case 0x260: PrintLine("Port: 260h"); break;
    default: break; // any other port prints no line
    }
    if (DemoSettings.SbDma != 255)
        PrintLine("DMA : " + std::to_string(DemoSettings.SbDma));
}
