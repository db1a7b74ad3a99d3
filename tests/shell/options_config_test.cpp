// The command line and the configuration file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "shell/options.h"
#include "shell/sound_config.h"
#include "tests/support/machine_fixture.h"
#include "video/files.h"

namespace {

using test::MachineTest;

// Parse puts a command tail through the real parser and returns what it printed; the settings it
// changed stay in DemoSettings for the test to check afterwards.
class OptionsTest : public MachineTest {
protected:
    std::string Parse(const std::string& tail) {
        // Settings and output are global to the test, so both are reset here; otherwise a second
        // Parse in the same test would see the options of the first.
        LoadDefaults();
        host.out.clear();
        pc::SetCommandTail(tail);
        // Run turns a program end inside the parser into an exit code, which the help test needs.
        exitCode = Run([] { ParseCommandLine(); });
        return host.out;
    }
    int exitCode = -1;
};

// Typed order does not matter: "/nozik /sb" prints the sound line first, just as "/sb /nozik"
// does. Case is ignored, a tab separates like a blank, a repeated option prints twice, and "-SB",
// "/SB," and a split "/S B" match nothing.
TEST_F(OptionsTest, LinesComeInTableOrderAndLaterRowsWin) {
    struct Case {
        const char* tail;
        const char* out;
    } cases[] = {
        {"/sb /nozik", "Using Sound Blaster for sound output.\r\nDemo won't play music...\r\n"},
        {"/nozik /sb", "Using Sound Blaster for sound output.\r\nDemo won't play music...\r\n"},
        {"/SBPRO /SB",
         "Using Sound Blaster for sound output.\r\nUsing Sound Blaster Pro for sound output.\r\n"},
        {"/slow\t/mode2", "Using the \"Slow-Machine-Mode\" routines.\r\nUsing fast menu ...\r\n"},
        {"/30khz /30khz", "Sampling at 30 Khz\r\nSampling at 30 Khz\r\n"},
        {"-SB /SB, /S B", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.tail), c.out) << c.tail;
    Parse("/SB /SBPRO");
    EXPECT_EQ(DemoSettings.VoiceDevice, 8);
    EXPECT_EQ(DemoSettings.MixRate, 10000);
    // Both orders end with FastMode 1 and SlowMode 0, so the winner is not the option typed last.
    for (const char* tail : {"/FAST /SLOW", "/SLOW /FAST"}) {
        Parse(tail);
        EXPECT_EQ(DemoSettings.FastMode, 1) << tail;
        EXPECT_EQ(DemoSettings.SlowMode, 0) << tail;
    }
    for (const char* tail : {"/MODE1 /MODE2", "/MODE2 /MODE1"}) {
        Parse(tail);
        EXPECT_EQ(DemoSettings.SlowMenu, 1) << tail;
    }
}

TEST_F(OptionsTest, HelpEndsTheProgramBeforeAnyOption) {
    const std::string out = Parse("/SB /help");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out.rfind("                  ORVELANDE v1.0\r\n", 0), 0u);
    EXPECT_EQ(out.find("Using Sound Blaster"), std::string::npos);
    EXPECT_NE(
        out.find(
            "\r\nDefault settings for SB Pro : IRQ=7 Port=220h DMA=1 run SETUP to update.\r\n"),
        std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25);
    // An eleventh parameter is never looked at.
    Parse("1 2 3 4 5 6 7 8 9 10 /H");
    EXPECT_EQ(exitCode, 0);
    // The exit code is 0 with or without the help, so only the empty output shows that /H was
    // ignored.
    EXPECT_EQ(host.out, "");
}

TEST_F(OptionsTest, ExtraOptionPrintsItsThreeLines) {
    EXPECT_EQ(Parse("/extraoption"), "OK.You have found the gr8 option.Our message :\r\n"
                                     " To get the latest stuff,call our World HQ !  \r\n"
                                     "        - No lamers please -\r\n");
}

// The file holds three 16-bit words, low byte first: IRQ, port, DMA. Bytes 0x40, 2 give port 240h.
// A DMA word of 255 prints no line, and a seventh byte is ignored.
TEST_F(OptionsTest, ConfigFileLinesAndValues) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* out;
        uint16_t port;
    } cases[] = {
        {{5, 0, 0x40, 2, 0xFF, 0}, "IRQ : 5\r\nPort: 240h\r\n", 0x240},
        {{7, 0, 0x20, 2, 0, 0}, "IRQ : 7\r\nPort: 220h\r\nDMA : 0\r\n", 0x220},
        {{7, 0, 0x80, 2, 1, 0, 99}, "IRQ : 7\r\nDMA : 1\r\n", 0x280}, // 280h: no port line
    };
    for (const Case& c : cases) {
        WriteFile("TAC.CFG", c.bytes);
        LoadDefaults();
        host.out.clear();
        ReadSoundConfig();
        EXPECT_EQ(host.out, c.out);
        // The port is stored even when no line is printed for it, as with 280h.
        EXPECT_EQ(DemoSettings.SbPort, c.port);
    }
    WriteFile("TAC.CFG", {5, 0, 0x40});
    EXPECT_EQ(Run([] { ReadSoundConfig(); }), 100); // short: a read error
}

TEST_F(OptionsTest, FileExistsNeedsReadAndWrite) {
    EXPECT_FALSE(FileExists("TAC.CFG"));
    WriteFile("TAC.CFG", {1});
    EXPECT_TRUE(FileExists("tac.cfg"));
    // The file still exists but can no longer be written, which is enough for a false result.
    std::filesystem::permissions(dataDir / "TAC.CFG", std::filesystem::perms::owner_read);
    EXPECT_FALSE(FileExists("TAC.CFG"));
}

} // namespace
