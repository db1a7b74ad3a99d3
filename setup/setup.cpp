// The setup dialogue: an intro box, then one box per question over a shaded screen, each
// asked again until one of its answers is typed exactly, then TAC.CFG and a summary.
#include "setup/setup.h"

#include <array>
#include <span>
#include <string_view>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "video/text.h"
#include "video/text_screen.h"
#include "video/vga_core.h"

// RunSetup fills this; WriteConfig and ShowSummary take no arguments and read it, so the answers
// must be in place before either is called.
SetupAnswers SetupState;

namespace {

constexpr std::string_view kLoading = "Setup program by Ivo Santrell.Loading...";
constexpr std::string_view kCredit = "Coded by Ivo Santrell. ";
constexpr std::string_view kTitle = "  Orvelande : Harbour of mirage Setup                ";

constexpr auto kIntroLines = std::to_array<std::string_view>(
    {"", "  This program allows you to", "  configure ORVELANDE to use",
     "  your Sound Blaster or Sound.", "  Blaster Pro.", "", "   Hit a key to continue",
     "   ESC to exit ..."});

// The value is what gets stored, which need not be the digit typed: "2" at the DMA question stores
// channel 1, while "2" at the IRQ question stores 2.
struct Answer {
    std::string_view typed;
    uint16_t value;
};

// The box of one question: the rows shaded before each asking, the frame, the lines inside
// it (the last one is the prompt, written without a line end) and the accepted answers.
struct Question {
    // The bottom row is exclusive, as in ShadeRows: 5 and 10 shade rows 5 to 9.
    uint8_t shadeTop, shadeBottom;
    uint8_t left, top, right, bottom;
    std::span<const std::string_view> lines;
    std::span<const Answer> answers;
};

constexpr auto kCardLines =
    std::to_array<std::string_view>({"Choose your card : ", "", " 1 : Sound Blaster",
                                     " 2 : Sound Blaster Pro", "", " Your choice : "});
// RunSetup and ShowSummary both compare the card with 1 to decide whether DMA matters, so these
// values cannot change alone.
constexpr auto kCardAnswers = std::to_array<Answer>({{"1", 0}, {"2", 1}});

constexpr auto kIrqLines = std::to_array<std::string_view>(
    {"Choose your IRQ :", "", " 2 , 3 , 5 or 7 ", "", " Your Choice : "});
constexpr auto kIrqAnswers = std::to_array<Answer>({{"2", 2}, {"3", 3}, {"5", 5}, {"7", 7}});

constexpr auto kPortLines = std::to_array<std::string_view>(
    {"Choose your port : ", "", " 1 : 210h", " 2 : 220h", " 3 : 230h", " 4 : 240h", " 5 : 250h",
     " 6 : 260h", "", " Your choice : "});
constexpr auto kPortAnswers = std::to_array<Answer>(
    {{"1", 0x210}, {"2", 0x220}, {"3", 0x230}, {"4", 0x240}, {"5", 0x250}, {"6", 0x260}});

constexpr auto kDmaLines = std::to_array<std::string_view>(
    {" Because you have selected Sound Blaster Pro,",
     "you must give the DMA channel used by the DSP ", "of this card.", "",
     "Choose your DMA channel :", "", " 1 : DMA 0", " 2 : DMA 1", " 3 : DMA 3", "",
     " Your choice : "});
constexpr auto kDmaAnswers = std::to_array<Answer>({{"1", 0}, {"2", 1}, {"3", 3}});

constexpr Question kCard = {5, 10, 15, 7, 66, 17, kCardLines, kCardAnswers};
constexpr Question kIrq = {8, 15, 15, 7, 66, 17, kIrqLines, kIrqAnswers};
constexpr Question kPort = {5, 20, 15, 5, 66, 20, kPortLines, kPortAnswers};
constexpr Question kDma = {5, 20, 15, 5, 66, 20, kDmaLines, kDmaAnswers};

// Runs parallel to kPortAnswers: ShowSummary uses one index for both, so a port added or moved
// there needs the same change here.
constexpr auto kPortSummary = std::to_array<std::string_view>(
    {"Port: 210h", "Port: 220h", "Port: 230h", "Port: 240h", "Port: 250h", "Port: 260h"});

void Colors(uint8_t foreground, uint8_t background) {
    pc::ConsoleTextColor(foreground);
    pc::ConsoleTextBackground(background);
}

// Writes the lines inside the current window; the last one without a line end.
void WriteLines(std::span<const std::string_view> lines) {
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        pc::ConsoleWriteLine(lines[i]);
    // The list must hold at least one line, since back() of an empty span is undefined. Without a
    // line end the cursor stays behind the prompt, where the answer is typed.
    pc::ConsoleWriteString(lines.back());
}

uint16_t Ask(const Question& q) {
    // Covers what an earlier, possibly larger box left behind; the loop below shades only this
    // question's own rows.
    ShadeRows(2, 24);
    for (;;) {
        // Also restores the whole-screen window. DrawBox takes screen coordinates, and the box
        // before it left the window narrowed to its inside.
        ShadeRows(q.shadeTop, q.shadeBottom);
        DrawBox(q.left, q.top, q.right, q.bottom, kLightBlue, kBlack);
        WriteLines(q.lines);
        // The whole line has to match, so an empty line or "1 " with a trailing space draws the
        // box again and repeats the question.
        const std::string line = AskLine();
        for (const Answer& a : q.answers)
            if (line == a.typed)
                return a.value;
    }
}

void WriteConfig() {
    // The order is the file layout: IRQ, port, DMA, each a word with its low byte first. IRQ 7,
    // port 220h and DMA 255 give 07 00 20 02 FF 00. The card is not written; a plain Sound Blaster
    // shows only as DMA 255.
    const std::array<uint16_t, 3> words = {SetupState.Irq, SetupState.Port, SetupState.Dma};
    std::array<uint8_t, 6> bytes{};
    for (size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(words[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    pc::CheckedFile file = pc::CreateChecked("TAC.CFG", "RunSetup");
    pc::WriteChecked(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
    pc::CloseChecked(file);
}

void ShowSummary() {
    SetVideoMode(3);
    pc::ConsoleTextColor(kLightBlue);
    pc::ConsoleWriteLine("Finished.");
    pc::ConsoleTextColor(kWhite);
    pc::ConsoleWriteLine("IRQ : " + std::to_string(SetupState.Irq));
    // Finds the text by the stored value: 240h is at index 3, which gives "Port: 240h".
    for (size_t i = 0; i < kPortAnswers.size(); ++i)
        if (kPortAnswers[i].value == SetupState.Port)
            pc::ConsoleWriteLine(kPortSummary[i]);
    // For card 0 the field still holds 255, which is no channel to show.
    if (SetupState.Card == 1)
        pc::ConsoleWriteLine("DMA : " + std::to_string(SetupState.Dma));
    pc::ConsoleWriteLine("");
}

} // namespace

void ShowSetupHeader() {
    Colors(kLightBlue, kLightGrey);
    WaitRetrace();
    // 1920 blanks are 24 rows of 80. They set the colours that later show behind the shading,
    // because ShadeRows changes characters only.
    pc::ConsoleWriteString(std::string(1920, ' '));
    Colors(kLightGrey, kBlack);
    // The last block, at column 80 of row 25, scrolls the screen up: the blocks of row 25
    // end up on row 24 and those of row 1 are gone.
    for (const uint8_t row : {1, 25})
        for (uint8_t column = 1; column <= 80; ++column) {
            pc::ConsoleGotoXY(column, row);
            pc::ConsoleWriteChar(static_cast<uint8_t>(kFullBlock));
        }
    // After the scroll, row 1 is the former row 2, blank on light grey, ready for the credit and
    // title.
    pc::ConsoleGotoXY(1, 1);
    Colors(kLightBlue, kLightGrey);
    pc::ConsoleWriteString(kCredit);
    pc::ConsoleTextColor(kRed);
    pc::ConsoleWriteString(kTitle);
}

void ShadeRows(uint8_t top, uint8_t bottom) {
    pc::ConsoleWindow(1, 1, 80, 25);
    Colors(kLightBlue, kLightGrey);
    WaitRetrace();
    pc::ConsoleGotoXY(1, top);
    // Each cell is two bytes, character then attribute; only the even offsets are written. Row 5
    // starts at (5 - 1) * 80 * 2 = 640. Called with 2 and 24, this fills rows 2 to 23 and spares
    // the title row and the blocks on row 24.
    for (int row = top; row < bottom; ++row)
        for (int column = 0; column < 80; ++column)
            pc::WriteByte(pc::kTextSegment, static_cast<uint16_t>(((row - 1) * 80 + column) * 2),
                          static_cast<uint8_t>(kMediumShade));
    Colors(kLightGrey, kBlack);
}

void DrawBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t foreground,
             uint8_t background) {
    Colors(foreground, background);
    // With a corner at each end the rule spans left to right + 1: for 25 and 56 it is 31
    // characters, with corners in columns 25 and 57.
    const std::string rule = Repeat(kDoubleFrame.horizontal, right - left);
    pc::ConsoleGotoXY(left, top);
    pc::ConsoleWriteString(kDoubleFrame.topLeft + rule + kDoubleFrame.topRight);
    pc::ConsoleGotoXY(left, bottom);
    pc::ConsoleWriteString(kDoubleFrame.bottomLeft + rule + kDoubleFrame.bottomRight);
    for (uint8_t row = static_cast<uint8_t>(top + 1); row < bottom; ++row) {
        pc::ConsoleGotoXY(left, row);
        pc::ConsoleWriteChar(static_cast<uint8_t>(kDoubleFrame.vertical));
        pc::ConsoleGotoXY(static_cast<uint8_t>(right + 1), row);
        pc::ConsoleWriteChar(static_cast<uint8_t>(kDoubleFrame.vertical));
    }
    // Set only after the frame is drawn, so that the clear below stays inside it. The window
    // remains in force on return, which places the text of WriteLines and the typed answer within
    // the box.
    pc::ConsoleWindow(static_cast<uint8_t>(left + 1), static_cast<uint8_t>(top + 1), right,
                      static_cast<uint8_t>(bottom - 1));
    pc::ConsoleClrScr();
}

std::string AskLine() { return pc::ConsoleReadLine(255); }

void RunSetup() {
    // Puts Dma back to 255, the value that stays when the DMA question is skipped.
    SetupState = SetupAnswers{};
    pc::ConsoleStart();
    pc::ConsoleWriteLine(kLoading);

    SetVideoMode(3);
    ShowSetupHeader();
    ShadeRows(2, 24);
    DrawBox(25, 7, 56, 17, kLightBlue, kBlack);
    WriteLines(kIntroLines);

    CursorOff();
    SetupState.Irq = 0;
    // This only looks for a key and leaves it waiting, so the read below gets the same key.
    while (!pc::BiosCheckKey(nullptr)) {
    }
    CursorOn();
    // The low byte is the character code and 27 is Esc. Keys without a character, such as the
    // arrows, give another low byte and continue.
    if ((pc::BiosReadKey() & 0xFF) == 27) {
        pc::ConsoleTextMode();
        pc::ConsoleTextColor(kLightRed);
        pc::ConsoleWriteLine("Setup aborted.");
        pc::ConsoleTextColor(kWhite);
        pc::ConsoleWriteLine(" ");
        // Leaves before WriteConfig, so a TAC.CFG from an earlier run is not touched.
        pc::DosExit(0);
    }

    // Asked first because the answer decides whether the DMA question comes at all.
    SetupState.Card = Ask(kCard);
    SetupState.Irq = Ask(kIrq);
    SetupState.Port = Ask(kPort);
    if (SetupState.Card == 1)
        SetupState.Dma = Ask(kDma);
    // Written before the summary: a failed write is a run-time error, so "Finished." appears only
    // once the file is there.
    WriteConfig();
    ShowSummary();
}
