// show86's outputs as a user meets them: the real program, headless, writing into pipes,
// devices and standard output, refusing what it cannot write before it starts, and finishing
// every output when it is interrupted.
#include <gtest/gtest.h>

#include "host/outputs/output_file.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "tests/support/commands.h"
#include "tests/support/fifo_reader.h"

namespace {

using test::ReadAll;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct RunResult {
    int code = -1;
    std::string out, err;
};

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The command through the shell: its standard output, what it wrote on stderr, its exit code.
// A run that does not end within a few minutes is stopped (exit code 124).
RunResult RunShell(const std::string& command, const fs::path& errFile) {
    RunResult result;
    FILE* pipe = popen(("timeout 300 " + command + " 2>" + errFile.string()).c_str(), "r");
    if (!pipe)
        return result;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadAll(errFile);
    return result;
}

class OutputTargets : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        work = fs::temp_directory_path() /
               (std::string("orv-outputs-") + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
        fs::permissions(work, fs::perms::all); // for a run as an unprivileged user
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(work, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(work);
    }
    std::string Show86(const std::string& args) const {
        return std::string(ORV_SHOW86) + " --headless --seed 1 --data " ORV_DATA_DIR " " + args;
    }
    // Runs as an unprivileged user when this test runs as root: root ignores file modes, and
    // a faulty program run as root could replace a device node. Empty when that cannot be.
    std::optional<std::string> Unprivileged() const {
        if (geteuid() != 0)
            return "";
        if (std::system("command -v setpriv >/dev/null") != 0)
            return std::nullopt;
        return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::path work;
};

TEST_F(OutputTargets, PipesAndDevicesAreWrittenIntoNeverReplaced) {
    test::FifoReader wav((work / "wav").string()), shot((work / "shot").string()),
        dump((work / "dump").string());
    ASSERT_TRUE(wav.Made() && shot.Made() && dump.Made());
    const RunResult r = RunShell(Show86("--frames 30 --wav " + (work / "wav").string() +
                                        " --shot 20:" + (work / "shot").string() + " --text-dump " +
                                        (work / "dump").string()),
                                 work / "err.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string audio = wav.Finish(), png = shot.Finish(), text = dump.Finish();
    for (const char* name : {"wav", "shot", "dump"}) {
        EXPECT_TRUE(fs::is_fifo(work / name)) << name;
        EXPECT_FALSE(fs::exists(host::TemporaryName((work / name).string()))) << name;
    }
    // 31 frames of sound, about 630 stereo frames each, behind a streaming header.
    ASSERT_GT(audio.size(), 44u);
    EXPECT_EQ(audio.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(Get32(audio, 40), 0xFFFFFFFFu);
    EXPECT_NEAR(static_cast<double>(audio.size() - 44) / 4, 31 * 44100 / 70.086, 630);
    std::ofstream(work / "copy.png", std::ios::binary) << png;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(host::ReadPngRgb((work / "copy.png").string(), pixels, w, h));
    EXPECT_EQ(h, 400);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
    EXPECT_NE(text.find("Hit ESC to exit."), std::string::npos) << text; // the device screen

    // Devices: /dev/null takes the sound, and /dev/stdout is a pipe (of the same user: the
    // kernel lets no one else open it by name), so the program's own text goes to stderr.
    // Run unprivileged, where a program that wanted to put a file in their place could not.
    const std::optional<std::string> user = Unprivileged();
    if (!user)
        GTEST_SKIP() << "running as root without setpriv: the device cases need another user";
    const RunResult null =
        RunShell(*user + Show86("--frames 30 --wav /dev/null"), work / "err.txt");
    EXPECT_EQ(null.code, 0) << null.err;
    EXPECT_NE(null.out.find("ORVELANDE v1.0"), std::string::npos) << null.out;
    const RunResult out = RunShell(
        *user + "sh -c '" + Show86("--frames 30 --wav /dev/stdout") + " | cat'", work / "err.txt");
    EXPECT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.out.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(out.out.size(), audio.size());
    EXPECT_NE(out.err.find("ORVELANDE v1.0"), std::string::npos) << out.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(OutputTargets, AWavOnStandardOutputStreamsAndTheTextGoesToStderr) {
    const RunResult file =
        RunShell(Show86("--frames 70 /SB --wav " + (work / "a.wav").string()), work / "err.txt");
    ASSERT_EQ(file.code, 0) << file.err;
    const std::string wav = ReadAll(work / "a.wav");
    ASSERT_GT(wav.size(), 44u);

    const RunResult piped = RunShell(Show86("--frames 70 /SB --wav -"), work / "err.txt");
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(piped.out.find("ORVELANDE"), std::string::npos);
    EXPECT_NE(piped.err.find("ORVELANDE v1.0"), std::string::npos) << piped.err;
    ASSERT_EQ(piped.out.size(), wav.size());
    EXPECT_EQ(Get32(piped.out, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(piped.out, 40), 0xFFFFFFFFu);
    EXPECT_EQ(piped.out.compare(44, std::string::npos, wav, 44), 0) << "other samples";

    // Standard output sent to a file: that file can be written at its start again, and gets
    // the real sizes.
    const RunResult redirected =
        RunShell(Show86("--frames 70 /SB --wav - >" + (work / "b.wav").string()), work / "err.txt");
    ASSERT_EQ(redirected.code, 0) << redirected.err;
    EXPECT_EQ(ReadAll(work / "b.wav"), wav);
}

TEST_F(OutputTargets, WhatCannotBeWrittenIsRefusedBeforeTheRun) {
    const std::optional<std::string> user = Unprivileged();
    if (!user)
        GTEST_SKIP() << "running as root without setpriv: read-only folders need another user";
    fs::create_directories(work / "folder");
    fs::create_directories(work / "ro");
    fs::permissions(work / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const std::string at = work.string() + "/";
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--wav " + at + "folder", "cannot write the WAV '" + at + "folder': it is a folder"},
        {"--text-dump " + at + "ro/t.txt", "its folder is not writable"},
        {"--shot 5:" + at + "ro/s.png", "its folder is not writable"},
        {"--record " + at + "ro", "'" + at + "ro': the folder is not writable"},
        {"--record " + at + "x.avi", "a video is written as .mp4 or .mkv"},
        {"--wav - --text-dump -", "only one output can go to standard output"},
        // Options the run's front end would ignore are refused, not dropped.
        {"--present-log " + at + "p.log",
         "option '--present-log' needs a window, and this run is headless"},
        {"--save-script " + at + "s.txt", "option '--save-script' needs a window or the terminal"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunShell(*user + Show86("--frames 3000 " + c.args), work / "err.txt");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.args; // refused before the program printed anything
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(work))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "folder", "ro"}));
}

// The program started in a process group of its own, as a shell starts a job.
pid_t Start(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Waits for the exit code; -1 when the process does not end within a minute (then killed).
int Wait(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 600; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(100ms);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Waits until done() holds; false after two minutes.
template <typename Done> bool WaitFor(Done done) {
    for (int i = 0; i < 1200 && !done(); ++i)
        std::this_thread::sleep_for(100ms);
    return done();
}

size_t Count(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        ++n;
    return n;
}

// Every file under `folder`, by its path from there, sorted.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Names that meet are refused before the run: an output named twice, one that is what the run
// reads, one that a recording writes; and a place that takes nothing fails at once. One line,
// exit 2, nothing written, nothing of the program printed.
TEST_F(OutputTargets, NamesThatMeetAndPlacesThatTakeNothingAreRefusedBeforeTheRun) {
    const fs::path pack = work / "pack";
    fs::copy(ORV_DATA_DIR, pack, fs::copy_options::recursive);
    std::ofstream(work / "s.txt") << "10 click\n";
    fs::create_directories(work / "rec");
    const std::string at = work.string() + "/";
    const std::vector<std::string> before = Files(work);
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--wav " + at + "x --text-dump " + at + "x",
         "'" + at + "x' is named twice: to write the WAV and to write text dump"},
        {"--wav " + at + "x --frame-log " + at + "./x", "is named twice"},
        {"--script " + at + "s.txt --wav " + at + "s.txt",
         "'" + at + "s.txt' is the script this run reads"},
        {"--record " + at + "rec --wav " + at + "rec/audio.wav",
         "'" + at + "rec/audio.wav' is a file the recording into '" + at + "rec' writes"},
        {"--shot 5:" + at + "rec/frame-000005.png --record " + at + "rec",
         "is a file the recording into"},
        {"--data " + pack.string() + " --wav " + pack.string() + "/lemming.mod",
         "is a file the demo reads"},
        {"--wav /dev/full", "cannot write the WAV '/dev/full': No space left on device"},
        {"--frame-log /dev/full", "'/dev/full': No space left on device"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunShell(Show86("--frames 3000 " + c.args), work / "err.txt");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        fs::remove(work / "err.txt");
        EXPECT_EQ(Files(work), before) << c.args;
    }
}

// A folder that holds an earlier recording is refused (a shorter run would leave the old run's
// last frames beside its own); --overwrite removes exactly its frames and audio.wav first.
TEST_F(OutputTargets, ARecordingFolderUsedBeforeIsRefusedOrEmptiedOfItsOwnFiles) {
    const fs::path rec = work / "rec";
    ASSERT_EQ(RunShell(Show86("--frames 200 --record " + rec.string()), work / "err.txt").code, 0);
    std::ofstream(rec / "notes.txt") << "mine\n";
    ASSERT_EQ(Files(rec).size(), 203u); // frames 0..200, audio.wav, notes.txt

    RunResult r = RunShell(Show86("--frames 50 --record " + rec.string()), work / "err.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("holds an earlier recording (202 frames and sound files)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Files(rec).size(), 203u);

    r = RunShell(Show86("--frames 50 --overwrite --record " + rec.string()), work / "err.txt");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> files = Files(rec);
    EXPECT_EQ(files.size(), 53u); // frames 0..50, audio.wav, notes.txt
    EXPECT_EQ(files.back(), "notes.txt");
    EXPECT_EQ(files[files.size() - 2], "frame-000050.png");
    EXPECT_EQ(ReadAll(rec / "notes.txt"), "mine\n");
}

// Two runs writing one WAV at once: each writes a temporary of its own, and the file that is
// left is one run's whole WAV, never a mix of the two.
TEST_F(OutputTargets, TwoRunsWritingOneWavLeaveOneWholeRunsFile) {
    const fs::path same = work / "same.wav";
    for (int frames : {300, 500})
        ASSERT_EQ(RunShell(Show86("/SB --frames " + std::to_string(frames) + " --wav " +
                                  (work / (std::to_string(frames) + ".wav")).string()),
                           work / "err.txt")
                      .code,
                  0);
    const pid_t a = Start(
        "exec " + Show86("/SB --frames 300 --wav " + same.string() + " >/dev/null 2>/dev/null"));
    const pid_t b = Start(
        "exec " + Show86("/SB --frames 500 --wav " + same.string() + " >/dev/null 2>/dev/null"));
    ASSERT_EQ(Wait(a), 0);
    ASSERT_EQ(Wait(b), 0);
    const std::string left = ReadAll(same);
    EXPECT_TRUE(left == ReadAll(work / "300.wav") || left == ReadAll(work / "500.wav"))
        << left.size() << " bytes";
    for (const std::string& name : Files(work))
        EXPECT_EQ(name.find(".orv-tmp-"), std::string::npos) << name;
}

// An output that fails during the run (its reader gone, the disk full) ends the run with one
// line naming it and exit 1; the other outputs are finished, the failed one leaves nothing.
TEST_F(OutputTargets, AnOutputThatFailsDuringTheRunEndsItAndTheOthersAreFinished) {
    const std::string text = (work / "t.txt").string(), log = (work / "f.log").string();
    // A reader that stops after a few bytes: the WAV into standard output fails.
    RunResult r = RunShell(
        "sh -c '" +
            Show86("/SB --frames 3000 --wav - --text-dump " + text + " --frame-log " + log) +
            " | head -c 1000 >/dev/null'",
        work / "err.txt");
    EXPECT_NE(r.err.find("cannot write the WAV '-': write failed: Broken pipe"), std::string::npos)
        << r.err;
    std::string page = ReadAll(text);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 25);
    EXPECT_NE(ReadAll(log).find("# frame mode hash"), std::string::npos);
    // A disk that fills: a file size limit of 300 KiB, which the WAV passes after 1.7 s.
    fs::remove(text);
    fs::remove(log);
    r = RunShell("sh -c 'ulimit -f 300; " +
                     Show86("/SB --frames 3000 --wav " + (work / "w.wav").string() +
                            " --text-dump " + text) +
                     "; echo exit $?'",
                 work / "err.txt");
    EXPECT_NE(r.out.find("exit 1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot write the WAV '" + (work / "w.wav").string() + "'"),
              std::string::npos)
        << r.err;
    page = ReadAll(text);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 25);
    EXPECT_EQ(Files(work), (std::vector<std::string>{"err.txt", "t.txt"}));
}

TEST_F(OutputTargets, StopSignalsEndTheRunWithEveryOutputFinished) {
    for (const auto& [signal, code] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        const fs::path dir = work / std::to_string(signal), frames = dir / "frames";
        fs::create_directories(dir);
        // No frame limit: the run goes on until the signal comes.
        const pid_t pid =
            Start("exec " +
                  Show86("/SB --record " + frames.string() + " --wav " + (dir / "a.wav").string() +
                         " --text-dump " + (dir / "t.txt").string() + " >" +
                         (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string()));
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor([&] { return Count(frames) > 40; }));
        kill(pid, signal);
        ASSERT_EQ(Wait(pid), code) << ReadAll(dir / "err.txt");
        EXPECT_NE(ReadAll(dir / "err.txt").find(" after frame "), std::string::npos);

        std::vector<fs::path> pngs;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            EXPECT_EQ(entry.path().string().find(".orv-tmp-"), std::string::npos) << entry.path();
            if (entry.path().extension() == ".png")
                pngs.push_back(entry.path());
        }
        for (const fs::path& png : pngs) {
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
            EXPECT_TRUE(host::ReadPngRgb(png.string(), pixels, w, h)) << png;
        }
        // The sound of every recorded frame, with sizes that match the file, and the same
        // in the recording's own audio.wav.
        const std::string wav = ReadAll(dir / "a.wav");
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(Get32(wav, 4), wav.size() - 8);
        EXPECT_EQ(Get32(wav, 40), wav.size() - 44);
        EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 4 / 44100,
                    static_cast<double>(pngs.size()) / 70.086, 0.02);
        EXPECT_TRUE(ReadAll(frames / "audio.wav") == wav);
        const std::string text = ReadAll(dir / "t.txt");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
    }
}

TEST_F(OutputTargets, CtrlCAtTheTerminalFinishesAVideo) {
    if (std::system("command -v ffprobe >/dev/null") != 0)
        GTEST_SKIP() << "ffmpeg is not installed: nothing to record with";
    const fs::path video = work / "v.mkv";
    const pid_t pid =
        Start("exec " + Show86("/SB --record " + video.string() + " >" +
                               (work / "out.txt").string() + " 2>" + (work / "err.txt").string()));
    ASSERT_GT(pid, 0);
    // The video's temporary (".v.mkv.orv-tmp-PID-video") has frames in it.
    ASSERT_TRUE(WaitFor([&] {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(work, ec))
            if (entry.path().filename().string().ends_with("-video") &&
                fs::file_size(entry.path(), ec) > 20000)
                return true;
        return false;
    }));
    kill(-pid, SIGINT); // to the whole job, as the terminal sends it
    ASSERT_EQ(Wait(pid), 130) << ReadAll(work / "err.txt");
    const RunResult probe =
        RunShell("ffprobe -v error -show_entries stream=codec_type -of compact " + video.string(),
                 work / "probe.txt");
    EXPECT_NE(probe.out.find("codec_type=video"), std::string::npos) << probe.err;
    EXPECT_NE(probe.out.find("codec_type=audio"), std::string::npos) << probe.err;
    for (const std::string& name : Files(work))
        EXPECT_EQ(name.find(".orv-tmp-"), std::string::npos) << name;
}

// A disk that fills while a video is recorded (a 3 MB tmpfs of the test's own mount
// namespace): ffmpeg ends, the run ends with one line that says so, exit 1, and nothing of the
// recording is left; with no room at all the same, before a frame is encoded.
TEST_F(OutputTargets, ADiskThatFillsEndsAVideoRecordingAndLeavesNothing) {
    if (std::system("command -v ffprobe >/dev/null") != 0)
        GTEST_SKIP() << "ffmpeg is not installed: nothing to record with";
    if (std::system("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace for a small disk of the test's own here";
    const fs::path disk = work / "disk";
    fs::create_directories(disk);
    for (const char* size : {"3m", "16k"}) {
        SCOPED_TRACE(size);
        const std::string inside =
            "mount -t tmpfs -o size=" + std::string(size) + " tmpfs " + disk.string() + " && " +
            Show86("/SB --frames 6000 --record " + (disk / "v.mp4").string()) +
            " >/dev/null; echo exit $?; ls -A " + disk.string();
        const RunResult r = RunShell("unshare -rm sh -c '" + inside + "'", work / "err.txt");
        EXPECT_EQ(r.out.rfind("exit 1\n", 0), 0u) << r.out << r.err;
        EXPECT_EQ(r.out, "exit 1\n") << "left on the disk: " << r.out;
        EXPECT_NE(r.err.find("cannot record '" + (disk / "v.mp4").string() + "': ffmpeg ended: "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Broken pipe"), std::string::npos) << r.err;
    }
}

} // namespace
