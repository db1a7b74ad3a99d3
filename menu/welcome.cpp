// The welcome text runs through the scroller as one sequence: the first message starts it on
// a fresh cloud picture, each following one continues where the previous stopped.
#include "menu/welcome.h"

#include "screens/scroller.h"

// Feeds eleven fixed strings to ShowMessage in array order, so that they read as one running text.
// Their lengths are checked against a table while compiling. Other code can read the same strings
// through kWelcomeLines, whose views share the characters rather than copy them.
constexpr std::string_view kWelcome[11] = {
    "Hello and welcome aboard ORVELANDE, the harbour of mirage, made by TAC!  ",
    "What you read now is our giant scroller: a font of 128 x 198 pixels,    ",
    "every letter cut out of drifting clouds, one column a frame.   ",
    "Not bad for a little PC with a VGA card, is it?       ",
    "Now grab your mouse: you steer a lemming flying a UFO over  ",
    "the harbour, left and right.   ",
    "Fly the UFO over a building or a sign and click to start a part.",
    "  The sign HAVE A NICE DOS ! takes you home, but who wants that? ",
    "Please read the notes file that comes with this demo, and ",
    " if the sound gives you trouble, run SETUP and choose again.",
    "   Enough talking: lift off and enjoy the show!   ",
};

constexpr bool LengthsAre(const std::string_view (&lines)[11], const size_t (&lengths)[11]) {
    for (int i = 0; i < 11; ++i)
        if (lines[i].size() != lengths[i])
            return false;
    return true;
}
constexpr size_t kLengths[11] = {73, 72, 63, 54, 60, 31, 64, 65, 58, 60, 50};
// The padding blanks count too: message 5 is 28 characters of text and 3 blanks, so 31. A message
// edited to another length needs its entry in kLengths changed, or the build stops here.
static_assert(LengthsAre(kWelcome, kLengths), "the welcome messages have fixed lengths");

const std::string_view kWelcomeLines[11] = {kWelcome[0], kWelcome[1], kWelcome[2], kWelcome[3],
                                            kWelcome[4], kWelcome[5], kWelcome[6], kWelcome[7],
                                            kWelcome[8], kWelcome[9], kWelcome[10]};

void ShowWelcome() {
    ShowMessage(kWelcome[0], 1, 0);
    // Messages 1 to 9 pass 0 for both flags, as they neither start nor end the sequence.
    for (int i = 1; i < 10; ++i)
        ShowMessage(kWelcome[i], 0, 0);
    ShowMessage(kWelcome[10], 0, 1);
}
