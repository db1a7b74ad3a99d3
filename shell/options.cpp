// Options: confirmation lines come out in the order of the option table, not of the command
// line; an option given twice prints its line twice; of a conflicting pair the later row wins.
#include "shell/options.h"

#include "platform/dos.h"
#include "settings/demo_settings.h"
#include "shell/banner.h"
#include "video/text.h"

// Turns the DOS command tail into changes to DemoSettings. Parameter cuts out one word at a time,
// UpperCaseParam folds its case, and ParseCommandLine keeps the results in CommandParams, looks
// through them for a help request and then walks kOptions, running the handler of each row that
// matches. RunShow86 calls it after LoadDefaults and before it tests SbPresent, DeviceChosen and
// Rate30k, so those tests see what the handlers wrote.
std::string CommandParams[11];

namespace {

// One table row. The text must be upper case, because it is compared with parameters that are
// already folded; a lower-case letter here would make the option unreachable.
struct Option {
    const char* text;
    // Entries a row leaves out are null pointers, which the print loop skips.
    const char* lines[3];
    void (*apply)();
};

// Row order decides conflicts, since handlers run from top to bottom: with "/FAST /SLOW" the /SLOW
// row sets SlowMode to 1 first, then the /FAST row sets it back to 0 and FastMode to 1.
const Option kOptions[] = {
    {"/SB",
     {"Using Sound Blaster for sound output."},
     [] {
         // DeviceChosen makes RunShow86 skip the sound device screen, and SbPresent 'Y' makes it
         // look for TAC.CFG.
         DemoSettings.DeviceChosen = 1;
         DemoSettings.SbPresent = 'Y';
         DemoSettings.MusicDevice = 7;
         DemoSettings.VoiceDevice = 7;
     }},
    {"/SBPRO",
     {"Using Sound Blaster Pro for sound output."},
     [] {
         DemoSettings.DeviceChosen = 1;
         DemoSettings.SbPresent = 'Y';
         DemoSettings.MusicDevice = 7;
         DemoSettings.VoiceDevice = 8;
     }},
    {"/SLOW",
     {"Using the \"Slow-Machine-Mode\" routines."},
     [] {
         // Both flags are written together so that they stay opposite.
         DemoSettings.SlowMode = 1;
         DemoSettings.FastMode = 0;
     }},
    {"/FAST",
     {"Using the \"Fast-Machine-Mode\" routines."},
     [] {
         DemoSettings.FastMode = 1;
         DemoSettings.SlowMode = 0;
     }},
    {"/JOY",
     {"Hidden option : Using joystick buttons routines."},
     [] { DemoSettings.JoystickOn = 'Y'; }},
    {"/NOZIK", {"Demo won't play music..."}, [] { DemoSettings.MusicOn = 0; }},
    {"/NOSPL", {"Demo won't play samples..."}, [] { DemoSettings.SamplesOn = 0; }},
    {"/SIMUL", {"Mouse in \"simulation mode\" ..."}, [] { DemoSettings.MouseSimulation = 1; }},
    {"/EXTRAOPTION",
     {"OK.You have found the gr8 option.Our message :",
      " To get the latest stuff,call our World HQ !  ", "        - No lamers please -"},
     [] {}},
    {"/MODE2", {"Using fast menu ..."}, [] { DemoSettings.SlowMenu = 0; }},
    {"/MODE1", {"Using slow menu ..."}, [] { DemoSettings.SlowMenu = 1; }},
    {"/30KHZ", {"Sampling at 30 Khz"}, [] { DemoSettings.Rate30k = 1; }},
    {"/NOLITTLE", {"Not playing zik between part"}, [] { DemoSettings.LittleMusic = 0; }},
};

// The "use ... only" lines state the outcome of the row order in kOptions, so moving those rows
// means changing this text too.
const char* const kHelp[] = {
    "                  ORVELANDE v1.0",
    kBannerLine1,
    kBannerLine2,
    "",
    "USAGE : SHOW86 {options} without maths co-pro.",
    "USAGE : SHOW87 {options} with maths co-pro.",
    "Options are :",
    "   /H,/?    : Display this help.",
    "   /SB      : Force SoundBlaster at 10000 Hz",
    "   /SBPRO   : Force SoundBlaster Pro at 10000 Hz",
    "   /SLOW    : Use for a slow computer like a 386-25",
    "   /FAST    : Use for a fast computer like a 486-33 (Default)",
    "   /NOSPL   : Do not play samples (still play music)",
    "   /NOZIK   : Do not play music (still play samples)",
    "   /SIMUL   : Change mouse into \"simulation\" mode (swap Up and Down)",
    "   /MODE1   : Slow Menu without the bars where the UFO disappears (default)",
    "   /MODE2   : Fast Menu with the bars where the UFO disappears and other bugs",
    "   /30KHZ   : Use this to sample at 30Khz (recommanded for PC buzzer)",
    "   /NOLITTLE: Do not play the little music between parts.",
    "",
    "              /SB      /SBPRO        -->           use /SBPro only.",
    "              /SLOW    /FAST         -->           use /FAST only.",
    "              /MODE1   /MODE2        -->           use /MODE1 only.",
    "Default settings for SB : IRQ=7 Port=220h run SETUP to update.",
    "Default settings for SB Pro : IRQ=7 Port=220h DMA=1 run SETUP to update.",
};

// The i-th parameter of the command tail as DOS separates them: by blanks and tabs.
std::string Parameter(const std::string& tail, int index) {
    // Each call rescans from the start, n counting the words passed. For " /SB  /FAST" and index
    // 2, the first word makes n 1, the next starts at 6, and its five characters are returned.
    int n = 0;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t'))
            ++i;
        // Trailing blanks end the scan here instead of counting as an empty word.
        if (i == tail.size())
            break;
        const size_t start = i;
        while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t')
            ++i;
        if (++n == index)
            return tail.substr(start, i - start);
    }
    return {};
}

} // namespace

std::string UpperCaseParam(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void ParseCommandLine() {
    const std::string& tail = pc::CommandTail();
    for (int i = 1; i <= 10; ++i)
        CommandParams[i] = Parameter(tail, i);
    for (int i = 1; i <= 10; ++i)
        CommandParams[i] = UpperCaseParam(CommandParams[i]);
    // Help is sought in all ten slots before an option is applied, so "/SB /?" prints only the
    // help and no confirmation line.
    for (int i = 1; i <= 10; ++i) {
        const std::string& p = CommandParams[i];
        if (p == "/H" || p == "/?" || p == "/HELP") {
            for (const char* line : kHelp)
                PrintLine(line);
            pc::DosExit(0);
        }
    }
    // Slots without a parameter hold empty strings and match no row.
    for (const Option& option : kOptions)
        for (int i = 1; i <= 10; ++i)
            if (CommandParams[i] == option.text) {
                for (const char* line : option.lines)
                    if (line)
                        PrintLine(line);
                option.apply();
            }
}
