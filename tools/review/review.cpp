// orv_review SHOW86 DATA REVIEW: what a viewer of each part sees, shot headless through the
// real program, for review at a glance:
//   REVIEW/parts.png         one frame from the middle of every part, four to a row;
//   REVIEW/strips/zone-N.png eight frames spread over part N's own frames (after its
//                            announcement and title), in two rows of four;
//   REVIEW/montage.png       the default run (/SB, no input) from the start to the menu, one
//                            frame every 5 seconds;
//   REVIEW/parts.md          how long each part lasts, as the README's table of the parts;
//   REVIEW/bobs.png          the median frame of every bobs sequence, by its share of black;
//   REVIEW/figures.md        the figures of the pack as the viewer meets it (figures.h): the
//                            bobs' black, the marble's brightness, the voices against their
//                            music, the bobs' voice over its march, the UFO's lit rim lights.
// Each part runs from its menu zone with --part N /SB --seed 1; a first run finds where the
// part shows (from the files it opens), a second one shoots the frames.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "host/formats/png_writer.h"
#include "platform/font.h"
#include "tools/review/figures.h"
#include "tools/review/run_log.h"

namespace {

namespace fs = std::filesystem;

// The number is what --part takes on the command line and what the file names zone-N carry; the
// name is only printed, in labels and in the table.
struct Zone {
    int number;
    const char* name;
};
// The order here is the order of the rows in parts.md and of the tiles in parts.png, because main
// matches job i to entry i. Numbers may skip, as from 10 to 12, so use the number field and not
// the index when a zone is meant.
constexpr Zone kZones[] = {{1, "LOGO WITH BARS"}, {2, "THE BOBS"}, {3, "TEKNO"},
                           {4, "PLASMA BARS"},    {5, "FUN PART"}, {6, "FIRE PLASMA"},
                           {7, "MARBLE"},         {8, "JOKE"},     {9, "3D BALLS"},
                           {10, "SLIDE SHOW"},    {12, "HELP"},    {13, "CREDITS"},
                           {14, "SHADE LINES"},   {15, "MAGMA"}};

// The file is only a path: WriteSheet reads the picture when it draws the sheet, so the shot has
// to stay on disk until then.
struct Tile {
    std::string label;
    std::string file;
};

// Tiles of 320 x 200 with a label line under each, `columns` to a row.
bool WriteSheet(const std::string& out, const std::vector<Tile>& tiles, int columns,
                std::string* error) {
    // A tile is 200 lines of picture and a 12-line strip for its label.
    const int tileW = 320, tileH = 200 + 12;
    // Rounds up, so that a last row that is not full still gets its space: 14 tiles in 4 columns
    // give (14 + 3) / 4 = 4 rows, and the two places left over keep the background colour.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const int width = columns * tileW, height = rows * tileH;
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0xFF101018);
    for (size_t t = 0; t < tiles.size(); ++t) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        // One unreadable picture gives up the whole sheet, and nothing is written to `out`.
        if (!host::ReadPngRgb(tiles[t].file, px, w, h)) {
            *error = "cannot read '" + tiles[t].file + "'";
            return false;
        }
        // Tile 5 of a sheet with 4 columns lands in column 1, row 1, with its corner at x = 320, y
        // = 212.
        const int ox = static_cast<int>(t % columns) * tileW;
        const int oy = static_cast<int>(t / columns) * tileH;
        // Scales a shot of any size to 320 x 200 by taking the nearest source pixel: from a 640 x
        // 400 shot, x = 10 reads column 20. The OR fills the top byte, as the background and the
        // text colour have it.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                sheet[(oy + y) * width + ox + x] =
                    0xFF000000u | px[(y * h / 200) * w + x * w / 320];
        const std::string& label = tiles[t].label;
        // Text starts 4 pixels in, so 39 characters of 8 pixels end at 316; a 40th would run into
        // the next tile. Longer labels are cut. The cast to uint8_t keeps a character above 127
        // from becoming a negative index into the font, and the highest bit of a font row is its
        // leftmost pixel.
        for (size_t c = 0; c < label.size() && c < 39; ++c)
            for (int gy = 0; gy < 8; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (pc::kFont8x8[static_cast<uint8_t>(label[c])][gy] & (0x80 >> gx))
                        sheet[(oy + 202 + gy) * width + ox + 4 + 8 * static_cast<int>(c) + gx] =
                            0xFFE0E0E0;
    }
    return host::WritePng(out, sheet.data(), width, height, error);
}

// Shoots `frames` of a run into `dir`; returns the files, or an empty list on failure.
std::vector<std::string> Shoot(const std::string& show86, std::vector<std::string> args,
                               const std::vector<uint64_t>& frames, const fs::path& dir,
                               const std::string& stem) {
    // `frames` must not be empty and must be in ascending order, because its last entry sets the
    // length of the run. `args` is a copy, so the caller can use its own list again for another
    // run.
    std::vector<std::string> files;
    for (const uint64_t f : frames) {
        files.push_back((dir / (stem + "-" + std::to_string(f) + ".png")).string());
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + files.back());
    }
    // The run needs to go no further than the last shot.
    args.push_back("--frames");
    args.push_back(std::to_string(frames.back()));
    // The huge log step keeps the frame log short; of this run only the exit code and the shot
    // files count.
    const review::RunLog log = review::RunShow86(show86, args, 1000000);
    // All or nothing: callers pair files[i] with frames[i], so a partial list would put pictures
    // under the wrong labels.
    for (const std::string& f : files)
        if (log.exitCode != 0 || !fs::exists(f))
            return {};
    return files;
}

// The other fields hold a full result only when `error` is empty.
struct ZoneShots {
    std::string error;
    uint64_t frames = 0;     // the part with its announcement and title
    std::string middle;      // the frame for parts.png
    std::vector<Tile> strip; // eight frames
};

// Both runs get the same arguments and the same seed, since frame numbers found in the first are
// used to shoot the second. The zones run at the same time in one folder, and the zone number in
// the file stem keeps their shots apart.
ZoneShots ShootZone(const std::string& show86, const std::string& data, const Zone& z,
                    const fs::path& dir) {
    const std::vector<std::string> args = {
        "--seed", "1", "--data", data, "--part", std::to_string(z.number), "/SB"};
    std::vector<std::string> find = args;
    // 60000 frames are about 14 minutes; a part that has not ended by then counts as not found.
    find.insert(find.end(), {"--frames", "60000"});
    const review::RunLog log = review::RunShow86(show86, find, 1000);
    const review::PartSpan span = review::FindPartSpan(log);
    ZoneShots shots;
    // The second test also keeps the unsigned subtractions below from wrapping and makes sure
    // there are frames to spread the shots over.
    if (span.end == 0 || span.own >= span.end) {
        shots.error = "zone " + std::to_string(z.number) + ": the part's end was not found";
        return shots;
    }
    shots.frames = span.end - span.start;
    std::vector<uint64_t> frames;
    // Takes the middle of each of eight equal slices. With own = 1000 and end = 2600 the frames
    // are 1100, 1300 and so on to 2500, and the one for parts.png, added after the loop, is 1800.
    for (int i = 0; i < 8; ++i)
        frames.push_back(span.own + (2 * i + 1) * (span.end - span.own) / 16);
    frames.push_back(span.own + (span.end - span.own) / 2);
    // Shoot ends its run at the last entry. Unsorted, that would be the middle frame, and the
    // later shots would never be taken.
    std::sort(frames.begin(), frames.end());
    const std::vector<std::string> files =
        Shoot(show86, args, frames, dir, "zone-" + std::to_string(z.number));
    if (files.empty()) {
        shots.error = "zone " + std::to_string(z.number) + ": the shots failed";
        return shots;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        // Picks the middle frame out of the sorted list again. In a very short part it can equal a
        // strip frame: with 8 own frames both 9 * 8 / 16 and 8 / 2 are 4. The test for an empty
        // `middle` then takes the first one only and leaves the other to the strip, which keeps
        // its eight tiles.
        if (frames[i] == span.own + (span.end - span.own) / 2 && shots.middle.empty()) {
            shots.middle = files[i];
            continue;
        }
        // The label counts from the start of the announcement, not from the part's own first
        // frame.
        const double seconds = static_cast<double>(frames[i] - span.start) / 70.086;
        char label[64];
        std::snprintf(label, sizeof label, "%d %s %.0f S", z.number, z.name, seconds);
        shots.strip.push_back({label, files[i]});
    }
    return shots;
}

// figures.md and bobs.png; an error message, or empty.
std::string WriteFigures(const std::string& show86, const std::string& data, const fs::path& review,
                         const fs::path& shots) {
    // The text is gathered in memory and written at the end, so an early return leaves figures.md
    // untouched.
    std::string md = "# The content pack as the viewer meets it\n\n"
                     "Measured on headless runs of show86 (`--data` the pack, `--seed 1 /SB`) by "
                     "`tools/review/figures.cpp`; the generator's tests hold these figures "
                     "(`tests/content/as_shown_test.cpp`).\n\n";
    char row[200];
    const auto bobs = review::MeasureBobs(show86, data);
    // The table and the sheet are laid out for exactly sixteen sequences; any other count is taken
    // as a failed measurement.
    if (bobs.size() != 16)
        return "the bobs' sequences were not found";
    md += "## The bobs: black share of each sequence's median frame (at most 75 %)\n\n"
          "| sequence | path | black | its frame |\n|---|---|---|---|\n";
    // Kept in the order of the sequences, so that files[i] below is the median frame of bobs[i].
    std::vector<uint64_t> frames;
    for (size_t i = 0; i < bobs.size(); ++i) {
        std::snprintf(row, sizeof row, "| %zu | %s | %.1f %% | %llu |\n", i + 1,
                      bobs[i].path.c_str(), 100 * bobs[i].medianBlack,
                      static_cast<unsigned long long>(bobs[i].medianFrame));
        md += row;
        frames.push_back(bobs[i].medianFrame);
    }
    // The frame numbers come from the run MeasureBobs made, so this run has to show the same
    // picture at the same frame. A change to the options on one side needs a look at the other.
    const std::vector<std::string> files = review::Shots(
        show86, {"--data", data, "--seed", "1", "/SB", "--part", "2", "/NOZIK", "/NOSPL"}, frames,
        shots.string());
    // Guards files[i] in the loop below, as Shots returns an empty list when its run failed.
    if (files.size() != bobs.size())
        return "the bobs' median frames could not be shot";
    std::vector<Tile> tiles;
    for (size_t i = 0; i < bobs.size(); ++i) {
        // Same figures as in the table, but with no decimals, to stay within the 39 characters a
        // tile can show.
        std::snprintf(row, sizeof row, "%zu %s %.0f%% BLACK", i + 1, bobs[i].path.c_str(),
                      100 * bobs[i].medianBlack);
        tiles.push_back({row, files[i]});
    }
    std::string error;
    if (!WriteSheet((review / "bobs.png").string(), tiles, 4, &error))
        return error;

    const auto marble = review::MeasureMarble(show86, data, shots.string());
    md += "\n## The marble: brightness on screen at five moments of its cycling (p5 at most 40, "
          "p95 at least 220)\n\n| moment | p5 | median | p95 |\n|---|---|---|---|\n";
    for (size_t i = 0; i < marble.size(); ++i) {
        std::snprintf(row, sizeof row, "| %zu | %.0f | %.0f | %.0f |\n", i + 1, marble[i].p5,
                      marble[i].p50, marble[i].p95);
        md += row;
    }

    md += "\n## The voices at their loudest against their music (EBU R128 momentary, at most "
          "3 LU above)\n\n| voice | voice | music | above |\n|---|---|---|---|\n";
    for (const review::VoiceLevel& v : review::MeasureVoiceLevels(show86, data)) {
        // The difference of two LUFS values is in LU, and %+ prints its sign: a voice at -14.0
        // over music at -16.5 reads +2.5 LU.
        std::snprintf(row, sizeof row, "| %s | %.1f LUFS | %.1f LUFS | %+.1f LU |\n",
                      v.what.c_str(), v.voice, v.music, v.voice - v.music);
        md += row;
    }

    std::vector<double> lifts = review::MeasureBobsVoiceLifts(show86, data);
    // Sorting gives the least, the median and the greatest by position. With an even count the
    // median is the upper of the two middle values: of four lifts, the third.
    std::sort(lifts.begin(), lifts.end());
    // With no lifts, front() and back() would be undefined, so the whole section is left out.
    if (!lifts.empty()) {
        std::snprintf(row, sizeof row,
                      "\n## The bobs' voice over its march (at least 3 dB, at most 6)\n\n"
                      "The mix with DEMO3.VOC against the same run with /NOSPL, %zu times it "
                      "comes: %.1f dB at least, %.1f dB the median, %.1f dB at most.\n",
                      lifts.size(), lifts.front(), lifts[lifts.size() / 2], lifts.back());
        md += row;
    }

    const auto lights = review::MeasureUfoLights(show86, data, shots.string());
    // minmax_element on an empty list returns its end, which must not be read.
    if (!lights.empty()) {
        const auto [lo, hi] = std::minmax_element(lights.begin(), lights.end());
        std::snprintf(row, sizeof row,
                      "\n## The UFO's rim lights\n\nLit pixels (the warm range's five "
                      "brightest colours) around the saucer over 15 frames of the menu: %d to "
                      "%d.\n",
                      *lo, *hi);
        md += row;
    }
    // fclose is checked as well, because buffered text may reach the disk only then and fail
    // there.
    std::FILE* out = std::fopen((review / "figures.md").string().c_str(), "w");
    if (!out || std::fputs(md.c_str(), out) < 0 || std::fclose(out) != 0)
        return "cannot write figures.md";
    return "";
}

} // namespace

// Exit code 2 means wrong usage, 1 that a run, a sheet or a table failed.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orv_review SHOW86 DATA REVIEW\n");
        return 2;
    }
    const std::string show86 = argv[1], data = argv[2];
    // The path `review` does not hide the namespace: before `::` the language looks up only
    // namespaces and types, so review::RunShow86 still works in this function.
    const fs::path review = argv[3], shots = review / "shots", strips = review / "strips";
    fs::create_directories(shots);
    // The figures are shot while the zones are, so they get a folder of their own where no file
    // name can clash.
    fs::create_directories(review / "figure-shots");
    fs::create_directories(strips);
    std::string error;

    // A future from std::async waits for its task when it is destroyed, so an early return below
    // still blocks until the runs already started have ended.
    std::vector<std::future<ZoneShots>> jobs;
    for (const Zone& z : kZones)
        jobs.push_back(std::async(std::launch::async, ShootZone, show86, data, z, shots));
    // The default run meanwhile: from the start to ten seconds of the menu's flight.
    auto montage = std::async(std::launch::async, [&] {
        // This task uses main's variables by reference. They are declared before its future and so
        // outlive it, on an early return too.
        const std::vector<std::string> args = {"--seed", "1", "--data", data, "/SB"};
        std::vector<std::string> find = args;
        find.insert(find.end(), {"--frames", "20000"});
        const review::RunLog log = review::RunShow86(show86, find, 1000);
        const uint64_t menu = review::OpenedAt(log, "CIRC1.TAC");
        std::vector<Tile> tiles;
        // An empty list tells main that the menu was never reached. Going on would wrap the loop's
        // limit, UINT64_MAX + 700, round to 699.
        if (menu == UINT64_MAX)
            return tiles;
        std::vector<uint64_t> frames;
        // 350 frames are 4.99 seconds. With the menu at frame 5000 the limit is 5700 and the last
        // shot is frame 5600.
        for (uint64_t f = 350; f <= menu + 700; f += 350)
            frames.push_back(f);
        const std::vector<std::string> files = Shoot(show86, args, frames, shots, "run");
        for (size_t i = 0; i < files.size(); ++i) {
            char label[32];
            std::snprintf(label, sizeof label, "%.0f S", static_cast<double>(frames[i]) / 70.086);
            tiles.push_back({label, files[i]});
        }
        return tiles;
    });

    auto figures =
        std::async(std::launch::async, WriteFigures, show86, data, review, review / "figure-shots");
    std::vector<Tile> middles;
    std::string table =
        "| zone | part | frames with its announcement and title (/SB) | at 70.086 Hz |\n"
        "|---|---|---|---|\n";
    // Results are taken in the order of kZones, whichever zone finishes first, so the table and
    // the sheet come out the same on each run.
    for (size_t i = 0; i < jobs.size(); ++i) {
        ZoneShots z = jobs[i].get();
        if (!z.error.empty()) {
            std::fprintf(stderr, "orv_review: %s\n", z.error.c_str());
            return 1;
        }
        char row[160];
        // 12000 frames are 171.2 seconds and print as 2 min 51 s; the fraction is dropped.
        const double seconds = static_cast<double>(z.frames) / 70.086;
        std::snprintf(row, sizeof row, "| %d | %s | %llu | %d min %02d s |\n", kZones[i].number,
                      kZones[i].name, static_cast<unsigned long long>(z.frames),
                      static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
        table += row;
        middles.push_back({std::to_string(kZones[i].number) + " " + kZones[i].name, z.middle});
        const std::string out =
            (strips / ("zone-" + std::to_string(kZones[i].number) + ".png")).string();
        if (!WriteSheet(out, z.strip, 4, &error)) {
            std::fprintf(stderr, "orv_review: %s\n", error.c_str());
            return 1;
        }
    }
    if (!WriteSheet((review / "parts.png").string(), middles, 4, &error)) {
        std::fprintf(stderr, "orv_review: %s\n", error.c_str());
        return 1;
    }
    // An empty list stands for both failures of the task, the menu not found and the shots not
    // taken; `error` has text only when the sheet itself failed.
    const std::vector<Tile> run = montage.get();
    if (run.empty() || !WriteSheet((review / "montage.png").string(), run, 6, &error)) {
        std::fprintf(stderr, "orv_review: the default run could not be shot %s\n", error.c_str());
        return 1;
    }
    std::FILE* md = std::fopen((review / "parts.md").string().c_str(), "w");
    if (!md || std::fputs(table.c_str(), md) < 0 || std::fclose(md) != 0) {
        std::fprintf(stderr, "orv_review: cannot write parts.md\n");
        return 1;
    }
    // Waits for the figures last; by now the other sheets and parts.md are written and stay even
    // if this fails.
    if (const std::string failed = figures.get(); !failed.empty()) {
        std::fprintf(stderr, "orv_review: figures: %s\n", failed.c_str());
        return 1;
    }
    // Removed only when all the tasks are done and all sheets drawn, as both read these files.
    // After a failure the shots stay on disk.
    fs::remove_all(shots);
    fs::remove_all(review / "figure-shots");
    return 0;
}
