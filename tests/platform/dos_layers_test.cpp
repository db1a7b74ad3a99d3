// The DOS current directory as two folders: the user's own over a read-only content pack. Reads
// look in the user's folder first, writes land there and replace a file only when it is closed,
// and links never lead out of a folder nor get written through.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/runtime.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

class DosLayersTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pack = dataDir / "pack";
        user = dataDir / "home" / "share" / "orvelande"; // made by the first write
        outside = dataDir / "outside";
        fs::create_directories(pack);
        fs::create_directories(outside);
        pc::SetCurrentDirectory(pack, user);
    }
    void TearDown() override {
        fs::permissions(pack, fs::perms::owner_all);
        MachineTest::TearDown();
    }
    static void Put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The whole file as the program reads it, or "(error N)".
    static std::string DosGet(const std::string& name) {
        const pc::DosResult open = pc::DosOpen(name, pc::OpenMode::Read);
        if (open.error)
            return "(error " + std::to_string(open.error) + ")";
        const auto handle = static_cast<uint16_t>(open.value);
        uint8_t buffer[256];
        const pc::DosResult got = pc::DosRead(handle, buffer, sizeof buffer);
        pc::DosClose(handle);
        return std::string(reinterpret_cast<const char*>(buffer), got.value);
    }
    static uint16_t DosPut(const std::string& name, const std::string& bytes) {
        const pc::DosResult create = pc::DosCreate(name);
        if (create.error)
            return create.error;
        const auto handle = static_cast<uint16_t>(create.value);
        pc::DosWrite(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                     static_cast<uint32_t>(bytes.size()));
        return pc::DosClose(handle).error;
    }
    // The names in the user's folder, temporary files included.
    std::vector<std::string> UserFolder() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(user, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path pack, user, outside;
};

TEST_F(DosLayersTest, TheUsersFolderIsReadFirstAndEachFolderMatchesWithoutCase) {
    Put(pack / "TAC.CFG", "pack");
    Put(pack / "ANIM1-0.TAC", "frame");
    fs::create_directories(user);
    Put(user / "tac.cfg", "mine");
    Put(user / "OWN.DAT", "own");
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"TAC.CFG", "mine"}, {"Tac.Cfg", "mine"},          {"anim1-0.tac", "frame"},
        {"own.dat", "own"},  {"MISSING.DAT", "(error 2)"}, {"../pack/TAC.CFG", "(error 2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosGet(c.name), c.bytes) << c.name;
    // A file added to either folder meanwhile is found.
    Put(pack / "LATER.DAT", "later");
    EXPECT_EQ(DosGet("later.dat"), "later");
}

TEST_F(DosLayersTest, AReadWriteOpenThatNeverWritesChangesNothing) {
    Put(pack / "ANIM1-0.TAC", "frame");
    // The pack is read-only to everyone but root; the program's open must not need it writable.
    fs::permissions(pack / "ANIM1-0.TAC", fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(pack, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = fs::last_write_time(pack / "ANIM1-0.TAC");
    for (const pc::OpenMode mode : {pc::OpenMode::ReadWrite, pc::OpenMode::Write}) {
        const pc::DosResult open = pc::DosOpen("ANIM1-0.TAC", mode);
        ASSERT_EQ(open.error, 0);
        uint8_t byte = 0;
        EXPECT_EQ(pc::DosRead(static_cast<uint16_t>(open.value), &byte, 1).value, 1u);
        EXPECT_EQ(pc::DosClose(static_cast<uint16_t>(open.value)).error, 0);
    }
    EXPECT_FALSE(fs::exists(user)) << "the user's folder is made by the first write only";
    EXPECT_EQ(Get(pack / "ANIM1-0.TAC"), "frame");
    EXPECT_EQ(fs::last_write_time(pack / "ANIM1-0.TAC"), before);
}

TEST_F(DosLayersTest, TheFirstWriteCopiesThePackFileIntoTheUsersFolder) {
    Put(pack / "Scores.Dat", "0123456789");
    const pc::DosResult open = pc::DosOpen("SCORES.DAT", pc::OpenMode::ReadWrite);
    ASSERT_EQ(open.error, 0);
    const auto handle = static_cast<uint16_t>(open.value);
    uint8_t bytes[4];
    ASSERT_EQ(pc::DosRead(handle, bytes, 3).value, 3u);
    EXPECT_FALSE(fs::exists(user));
    ASSERT_EQ(pc::DosWrite(handle, reinterpret_cast<const uint8_t*>("ab"), 2).value, 2u);
    // The handle goes on in the copy, where the program stood.
    ASSERT_EQ(pc::DosRead(handle, bytes, 2).value, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "56");
    EXPECT_EQ(Get(pack / "Scores.Dat"), "0123456789");
    EXPECT_EQ(DosGet("scores.dat"), "0123456789") << "the copy replaces the file when closed";
    ASSERT_EQ(pc::DosClose(handle).error, 0);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"Scores.Dat"});
    EXPECT_EQ(Get(user / "Scores.Dat"), "012ab56789");
    EXPECT_EQ(Get(pack / "Scores.Dat"), "0123456789");
    EXPECT_EQ(DosGet("SCORES.DAT"), "012ab56789");
    EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(DosLayersTest, ACreatedFileReplacesTheOldOneWhenClosedAndIsNeverSeenHalfWritten) {
    fs::create_directories(user);
    Put(user / "TAC.CFG", "old!!!");
    const pc::DosResult create = pc::DosCreate("tac.cfg");
    ASSERT_EQ(create.error, 0);
    const auto handle = static_cast<uint16_t>(create.value);
    pc::DosWrite(handle, reinterpret_cast<const uint8_t*>("new"), 3);
    // Until closed: the old file, and a temporary that the DOS directory does not show.
    EXPECT_EQ(DosGet("TAC.CFG"), "old!!!");
    const std::vector<std::string> during = UserFolder();
    ASSERT_EQ(during.size(), 2u);
    const std::string temporary = during[0] == "TAC.CFG" ? during[1] : during[0];
    EXPECT_EQ(DosGet(temporary), "(error 2)");
    EXPECT_EQ(pc::DosCreate(temporary).error, pc::kErrFileNotFound);
    pc::DosWrite(handle, reinterpret_cast<const uint8_t*>("cfg"), 3);
    ASSERT_EQ(pc::DosClose(handle).error, 0);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"TAC.CFG"});
    EXPECT_EQ(Get(user / "TAC.CFG"), "newcfg");
    // A pack file of that name keeps its spelling in the user's folder.
    Put(pack / "Hiscore.Tab", "pack");
    EXPECT_EQ(DosPut("HISCORE.TAB", "mine"), 0);
    EXPECT_EQ(Get(user / "Hiscore.Tab"), "mine");
    EXPECT_EQ(Get(pack / "Hiscore.Tab"), "pack");
}

TEST_F(DosLayersTest, AProgramThatEndsWithoutClosingLeavesTheOldFile) {
    fs::create_directories(user);
    Put(user / "TAC.CFG", "old!!!");
    Put(pack / "PACK.DAT", "pack");
    const int code = Run([] {
        const pc::DosResult create = pc::DosCreate("TAC.CFG");
        pc::DosWrite(static_cast<uint16_t>(create.value), reinterpret_cast<const uint8_t*>("x"), 1);
        const pc::DosResult open = pc::DosOpen("PACK.DAT", pc::OpenMode::ReadWrite);
        pc::DosWrite(static_cast<uint16_t>(open.value), reinterpret_cast<const uint8_t*>("y"), 1);
        pc::DosExit(3);
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"TAC.CFG"});
    EXPECT_EQ(Get(user / "TAC.CFG"), "old!!!");
    // Ended by the host (a frame limit, the window closed) instead.
    EXPECT_EQ(Run([] {
                  pc::DosCreate("TAC.CFG");
                  throw pc::ProgramEnd{0, "frame limit"};
              }),
              0);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"TAC.CFG"});
}

// A disk that takes fewer bytes than written (here the file size limit, as a full disk would):
// the program stops with the run-time error report and the settings stay as they were.
TEST_F(DosLayersTest, AFailedWriteStopsTheProgramAndKeepsTheOldFile) {
    fs::create_directories(user);
    Put(user / "TAC.CFG", std::string("\x07\x00\x20\x02\xFF\x00", 6));
    const std::string old = Get(user / "TAC.CFG");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 3;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = Run([] {
        pc::CheckedFile file = pc::CreateChecked("TAC.CFG", "RunSetup");
        const uint8_t bytes[6] = {5, 0, 0x40, 2, 3, 0};
        pc::WriteChecked(file, bytes, sizeof bytes);
        pc::CloseChecked(file);
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, pc::kRunErrorWrite);
    EXPECT_NE(host.out.find("Runtime error 101 at RunSetup(TAC.CFG)."), std::string::npos)
        << host.out;
    EXPECT_EQ(Get(user / "TAC.CFG"), old);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"TAC.CFG"});
}

// A save killed between its write and its rename leaves its temporary file; the next write in
// the user's folder removes those of processes that no longer run, and only those: a running
// process's (init's, this one's) and names of another form stay.
TEST_F(DosLayersTest, TemporariesOfADeadProcessGoAtTheNextWrite) {
    fs::create_directories(user);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), self = std::to_string(::getpid());
    const std::vector<std::string> kept = {".orv-tmp-1-3", ".orv-tmp-" + self + "-9",
                                           ".orv-tmp-" + dead + "-2x", ".orv-tmp-" + dead,
                                           "notes.txt"};
    for (const std::string& name : kept)
        Put(user / name, "kept");
    Put(user / (".orv-tmp-" + dead + "-0"), "dead");
    Put(user / (".orv-tmp-" + dead + "-17"), "dead");
    EXPECT_EQ(DosGet("TAC.CFG"), "(error 2)") << "a read removes nothing";
    EXPECT_EQ(UserFolder().size(), kept.size() + 2);
    EXPECT_EQ(DosPut("TAC.CFG", "new"), 0);
    std::vector<std::string> want = kept;
    want.push_back("TAC.CFG");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(UserFolder(), want);
}

TEST_F(DosLayersTest, AReadOnlyFileOfTheUsersIsDeniedForWriting) {
    fs::create_directories(user);
    Put(user / "TAC.CFG", "mine");
    fs::permissions(user / "TAC.CFG", fs::perms::owner_read);
    EXPECT_EQ(pc::DosOpen("TAC.CFG", pc::OpenMode::ReadWrite).error, pc::kErrAccessDenied);
    EXPECT_EQ(pc::DosCreate("TAC.CFG").error, pc::kErrAccessDenied);
    EXPECT_EQ(DosGet("TAC.CFG"), "mine");
}

// A user's folder that cannot be made: the pack is still read, and a write is denied.
TEST_F(DosLayersTest, AUsersFolderThatCannotBeMadeDeniesWrites) {
    Put(dataDir / "home", "a file where the folder would go");
    Put(pack / "A.DAT", "pack");
    EXPECT_EQ(DosGet("A.DAT"), "pack");
    EXPECT_EQ(pc::DosCreate("TAC.CFG").error, pc::kErrAccessDenied);
    const pc::DosResult open = pc::DosOpen("A.DAT", pc::OpenMode::ReadWrite);
    ASSERT_EQ(open.error, 0);
    EXPECT_EQ(
        pc::DosWrite(static_cast<uint16_t>(open.value), reinterpret_cast<const uint8_t*>("x"), 1)
            .error,
        pc::kErrAccessDenied);
    pc::DosClose(static_cast<uint16_t>(open.value));
    EXPECT_EQ(Get(pack / "A.DAT"), "pack");
}

TEST_F(DosLayersTest, LinksReadOnlyInsideTheirFolderAndAreReplacedNeverWrittenThrough) {
    fs::create_directories(user);
    Put(outside / "secret", "outside");
    Put(user / "real.dat", "inside");
    Put(pack / "SHADOW.DAT", "pack");
    fs::create_symlink(outside / "secret", user / "OUT.DAT");
    fs::create_symlink("../../../outside/secret", user / "REL.DAT");
    fs::create_symlink("real.dat", user / "IN.DAT");
    fs::create_symlink(outside / "nothing", user / "DANGLING.DAT");
    fs::create_symlink(outside / "secret", user / "SHADOW.DAT");
    fs::create_symlink(outside / "secret", pack / "PACKOUT.DAT");
    fs::create_symlink(user, user / "LOOP.DAT"); // a folder
    // SHADOW.DAT: the pack's file shows through the link that is not there.
    const struct {
        const char* name;
        const char* bytes;
    } reads[] = {
        {"OUT.DAT", "(error 2)"},      {"REL.DAT", "(error 2)"}, {"IN.DAT", "inside"},
        {"DANGLING.DAT", "(error 2)"}, {"SHADOW.DAT", "pack"},   {"PACKOUT.DAT", "(error 2)"},
        {"LOOP.DAT", "(error 2)"},
    };
    for (const auto& r : reads)
        EXPECT_EQ(DosGet(r.name), r.bytes) << r.name;

    // Created or written, a link becomes a file of its own and its target stays as it was.
    EXPECT_EQ(DosPut("out.dat", "new out"), 0);
    EXPECT_EQ(DosPut("DANGLING.DAT", "new dangling"), 0);
    const pc::DosResult open = pc::DosOpen("IN.DAT", pc::OpenMode::ReadWrite);
    ASSERT_EQ(open.error, 0);
    pc::DosWrite(static_cast<uint16_t>(open.value), reinterpret_cast<const uint8_t*>("IN"), 2);
    ASSERT_EQ(pc::DosClose(static_cast<uint16_t>(open.value)).error, 0);
    for (const char* name : {"OUT.DAT", "DANGLING.DAT", "IN.DAT"})
        EXPECT_FALSE(fs::is_symlink(user / name)) << name;
    EXPECT_EQ(Get(user / "OUT.DAT"), "new out");
    EXPECT_EQ(Get(user / "DANGLING.DAT"), "new dangling");
    EXPECT_EQ(Get(user / "IN.DAT"), "INside");
    EXPECT_EQ(Get(outside / "secret"), "outside");
    EXPECT_FALSE(fs::exists(outside / "nothing"));
    EXPECT_EQ(Get(user / "real.dat"), "inside");
}

} // namespace
