/*
 * Runs show86 with chosen switches and reduces its log, sound and screen shots to figures:
 * loudness of voices against music, black share, brightness percentiles and lit pixels. The frames
 * at which the log shows a file opened or a part spanning mark where to measure; they bound a
 * slice of the recorded samples, or become the shots asked of a further run. That works only if
 * separate runs reach the same events on the same frames, so the measurements build their switches
 * through one helper with a fixed seed. When a needed event is not in the log, the measurement
 * gives an empty list.
 */
#include "tools/review/figures.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "content/sound/measure.h"
#include "host/formats/png_writer.h"
#include "platform/render.h"

namespace review {

namespace {

// The samples of a 16-bit PCM WAV as show86 writes it.
std::vector<double> ReadWav16(const std::string& path) {
    // A file that cannot be opened gives no bytes, so the loop below never runs and the result is
    // empty.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    std::vector<double> out;
    // Walks the RIFF chunks from byte 12, past the RIFF and WAVE tags. The condition keeps the 8
    // bytes of chunk tag and size inside the file.
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t size =
            b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<size_t>(b[at + 7]) << 24;
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // The size in the header may exceed what the file holds, so the end is held to the
            // real length.
            const size_t end = std::min(b.size(), at + 8 + size);
            out.reserve((end - at - 8) / 2);
            // Little-endian pairs scaled to -1 up to just under 1: bytes 00 40 give 16384 and so
            // 0.5. The samples stay interleaved, left then right. A lone last byte is dropped.
            for (size_t i = at + 8; i + 1 < end; i += 2)
                out.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0);
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// Rec. 601 weights, giving 0 to 255. The top byte of the pixel is ignored.
double Luma(uint32_t rgb) {
    return 0.299 * (rgb >> 16 & 0xFF) + 0.587 * (rgb >> 8 & 0xFF) + 0.114 * (rgb & 0xFF);
}

// Compares without regard to case. The length test comes first, since a name shorter than the tail
// would put the start iterator before the name's beginning.
bool EndsWithName(const std::string& name, const std::string& tail) {
    return name.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(),
                      name.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

// The common switches come first and the caller's after them. The fixed seed is what lets frames
// found in one run be used in another.
std::vector<std::string> Args(const std::string& data, std::vector<std::string> more) {
    std::vector<std::string> args = {"--data", data, "--seed", "1", "/SB"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

SoundRun RunShow86WithSound(const std::string& show86, const std::vector<std::string>& args,
                            uint64_t step) {
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char dir[] = "/tmp/orv-sound-run-XXXXXX";
    SoundRun run;
    if (!mkdtemp(dir))
        return run;
    const std::string wav = std::string(dir) + "/run.wav";
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--wav", wav});
    run.log = RunShow86(show86, all, step);
    // The samples must be read before the WAV is removed, and the WAV removed before rmdir, which
    // takes only an empty directory.
    run.stereo = ReadWav16(wav);
    std::remove(wav.c_str());
    rmdir(dir);
    return run;
}

// Loudness over the frames from..to, the end excluded. A span that is empty or starts after the
// recording's end gives an empty list.
std::vector<double> MomentaryOver(const SoundRun& run, uint64_t from, uint64_t to) {
    const auto at = [&](uint64_t frame) {
        // Frame to seconds to sample index. The product is cut to a whole sample before doubling,
        // so a slice starts on the left channel and never swaps the two.
        const double s = static_cast<double>(frame) / kFrameRate;
        return std::min(run.stereo.size(),
                        2 * static_cast<size_t>(s * content::sound::kOutputRate));
    };
    if (at(from) >= at(to))
        return {};
    const std::vector<double> slice(run.stereo.begin() + static_cast<std::ptrdiff_t>(at(from)),
                                    run.stereo.begin() + static_cast<std::ptrdiff_t>(at(to)));
    return content::sound::MomentaryLoudness(slice, 2, content::sound::kOutputRate);
}

double LoudestOver(const SoundRun& run, uint64_t from, uint64_t to) {
    return content::sound::MaxLoudness(MomentaryOver(run, from, to));
}

double MedianOver(const SoundRun& run, uint64_t from, uint64_t to) {
    return content::sound::MedianLoudness(MomentaryOver(run, from, to));
}

// The span of frames from the named file's open to the next open of any file on a later frame, but
// no further than `to`. With the open at 100, others at 100 and 140, and `to` at 130, the span is
// 100 to 130. A name not found gives the default span, which callers recognise by its zero `to`.
FrameSpan SpanOfOpen(const RunLog& log, const std::string& name, uint64_t from, uint64_t to) {
    const uint64_t at = OpenedAt(log, name, from);
    if (at == UINT64_MAX)
        return {};
    uint64_t next = to;
    for (const LogOpen& o : log.opens)
        if (o.frame > at) {
            next = std::min(next, o.frame);
            break;
        }
    return {at, next};
}

// Takes one PNG per frame in a single run and returns the paths in the order of `frames`. The
// caller owns the files and removes them. A run that exits with an error gives an empty list.
std::vector<std::string> Shots(const std::string& show86, const std::vector<std::string>& args,
                               const std::vector<uint64_t>& frames, const std::string& dir) {
    std::vector<std::string> all = args, files;
    if (frames.empty())
        return files;
    for (const uint64_t f : frames) {
        files.push_back(dir + "/frame-" + std::to_string(f) + ".png");
        all.insert(all.end(), {"--shot", std::to_string(f) + ":" + files.back()});
    }
    // The last entry sets the length of the run, so `frames` must be in ascending order.
    all.insert(all.end(), {"--frames", std::to_string(frames.back())});
    if (RunShow86(show86, all, 1000000).exitCode != 0)
        return {};
    return files;
}

// Splits the part into one sequence per .MOS file opened before the part's end. With opens at 100
// and 180 and the part ending at 300, the sequences are 101 to 180 and 181 to 300, ends excluded.
std::vector<BobSequence> BobSequences(const RunLog& log) {
    const PartSpan part = FindPartSpan(log);
    std::vector<BobSequence> out;
    for (const LogOpen& o : log.opens) {
        if (!EndsWithName(o.name, ".MOS") || o.frame >= part.end)
            continue;
        // A sequence's end is known only when the next file opens; until then it holds the part's
        // end.
        if (!out.empty())
            out.back().end = o.frame;
        out.push_back({o.name, o.frame + 1, part.end});
    }
    for (BobSequence& s : out) {
        std::vector<std::pair<double, uint64_t>> black;
        // Pairs the black share with its frame, so that after sorting the median also names a
        // frame that shows it. With an even count the upper of the two middle entries is taken.
        for (const LogLine& l : log.lines)
            if (l.frame >= s.first && l.frame < s.end)
                black.emplace_back(1.0 - l.lit, l.frame);
        if (black.empty())
            continue;
        std::sort(black.begin(), black.end());
        s.medianBlack = black[black.size() / 2].first;
        s.medianFrame = black[black.size() / 2].second;
    }
    return out;
}

std::vector<BobSequence> MeasureBobs(const std::string& show86, const std::string& data) {
    // Without music and voices the frames are the same, and nothing is mixed.
    const RunLog log =
        RunShow86(show86, Args(data, {"--part", "2", "/NOZIK", "/NOSPL", "--frames", "36000"}), 4);
    // A run that failed would give figures from a partial log, so it yields none.
    return log.exitCode == 0 ? BobSequences(log) : std::vector<BobSequence>{};
}

Brightness BrightnessOf(const std::string& png) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!host::ReadPngRgb(png, px, w, h) || px.empty())
        return {};
    std::vector<double> luma;
    luma.reserve(px.size());
    for (const uint32_t p : px)
        luma.push_back(Luma(p));
    std::sort(luma.begin(), luma.end());
    // The percentile index is cut down, not interpolated: 11 pixels give indexes 0, 5 and 9. Using
    // size - 1 keeps it in range.
    const auto at = [&](double p) {
        return luma[static_cast<size_t>(p * static_cast<double>(luma.size() - 1))];
    };
    return {at(0.05), at(0.5), at(0.95)};
}

std::vector<Brightness> MeasureMarble(const std::string& show86, const std::string& data,
                                      const std::string& workDir) {
    const RunLog log = RunShow86(show86, Args(data, {"--part", "7", "--frames", "4000"}), 1000);
    const PartSpan span = FindPartSpan(log);
    // A part shorter than 300 frames gives no result. The limit also keeps `from` below `to` and
    // the subtractions from wrapping.
    if (span.end < span.own + 300)
        return {};
    // Past the fade in (64 frames) and before the fade out (64).
    const uint64_t from = span.own + 80, to = span.end - 80;
    std::vector<uint64_t> frames;
    // Five frames evenly spread, both ends included. For a part from 1000 to 1300 they are 1080,
    // 1115, 1150, 1185 and 1220.
    for (uint64_t i = 0; i < 5; ++i)
        frames.push_back(from + (to - from) * i / 4);
    std::vector<Brightness> out;
    // No --frames here, since Shots adds its own.
    for (const std::string& shot : Shots(show86, Args(data, {"--part", "7"}), frames, workDir)) {
        out.push_back(BrightnessOf(shot));
        std::remove(shot.c_str());
    }
    return out;
}

// Pairs each voice's loudest moment with the median loudness of the music, from three settings.
// One missing event drops the whole list, including levels already measured.
std::vector<VoiceLevel> MeasureVoiceLevels(const std::string& show86, const std::string& data) {
    std::vector<VoiceLevel> out;
    {
        const SoundRun run = RunShow86WithSound(show86, Args(data, {"--frames", "2400"}), 1000);
        const uint64_t jingle = OpenedAt(run.log, "SHORTEST.MOD");
        const uint64_t next = OpenedAt(run.log, "SHORTEST.MOD", jingle + 1);
        // The second open of the jingle bounds the stretch where the music is measured.
        if (next == UINT64_MAX)
            return {};
        const double music = MedianOver(run, jingle + 35, next);
        for (const char* voice : {"TAC2.VOC", "PRESENTS.VOC", "ORVELAN.VOC", "FANFARE.VOC"}) {
            const FrameSpan s = SpanOfOpen(run.log, voice);
            if (s.to == 0)
                return {};
            out.push_back({voice, LoudestOver(run, s.from, s.to), music});
        }
    }
    {
        const SoundRun run =
            RunShow86WithSound(show86, Args(data, {"--part", "8", "--frames", "1200"}), 1000);
        const uint64_t jingle = OpenedAt(run.log, "SHORTEST.MOD");
        const double music = MedianOver(run, jingle + 35, OpenedAt(run.log, "Joke.TIT"));
        const FrameSpan bang = SpanOfOpen(run.log, "BANG.VOC");
        const FrameSpan applause =
            SpanOfOpen(run.log, "APPLAUS.VOC", 0, OpenedAt(run.log, "FLYING.VOC"));
        if (bang.to == 0 || applause.to == 0)
            return {};
        out.push_back({"BANG.VOC (the joke's title)", LoudestOver(run, bang.from, bang.to), music});
        out.push_back({"APPLAUS.VOC", LoudestOver(run, applause.from, applause.to), music});
    }
    {
        const SoundRun with =
            RunShow86WithSound(show86, Args(data, {"--part", "2", "--frames", "2600"}), 1000);
        // Here the music is measured in a second run with /NOSPL, so that the voices do not raise
        // its median.
        const SoundRun without = RunShow86WithSound(
            show86, Args(data, {"--part", "2", "/NOSPL", "--frames", "2600"}), 1000);
        const FrameSpan bang = SpanOfOpen(with.log, "BANG.VOC");
        const uint64_t march = OpenedAt(without.log, "LEMMING.MOD");
        if (bang.to == 0 || march == UINT64_MAX)
            return {};
        // After the march's ramp of 256 frames.
        out.push_back({"BANG.VOC (the bobs' title)", LoudestOver(with, bang.from, bang.to),
                       MedianOver(without, march + 260, 2600)});
    }
    return out;
}

std::vector<double> MeasureBobsVoiceLifts(const std::string& show86, const std::string& data) {
    const SoundRun with =
        RunShow86WithSound(show86, Args(data, {"--part", "2", "--frames", "6000"}), 1000);
    const SoundRun without =
        RunShow86WithSound(show86, Args(data, {"--part", "2", "/NOSPL", "--frames", "6000"}), 1000);
    // The size check below covers both the read of byte 30 and the subtraction of 33.
    const uint64_t start = OpenedAt(with.log, "DEMO3.VOC");
    std::ifstream in(data + "/DEMO3.VOC", std::ios::binary);
    const std::vector<uint8_t> voc{std::istreambuf_iterator<char>(in), {}};
    if (start == UINT64_MAX || voc.size() < 40)
        return {};
    // The voice comes again on the frame after it ends: one block of 8-bit samples at the
    // block's rate.
    const double seconds = static_cast<double>(voc.size() - 33) / (1000000.0 / (256 - voc[30]));
    // Rounded up because the voice restarts on a whole frame. A rate byte of 131 means 1000000 /
    // 125 = 8000 samples a second, so a file of 16033 bytes lasts 2 seconds.
    const uint64_t period = static_cast<uint64_t>(std::ceil(seconds * kFrameRate));
    std::vector<double> lifts;
    // One lift per repetition; a last one that would run past frame 6000 is left out.
    for (uint64_t from = start; from + period <= 6000; from += period) {
        const std::vector<double> a = MomentaryOver(with, from, from + period);
        const std::vector<double> b = MomentaryOver(without, from, from + period);
        double lift = -99;
        // Compares the two runs at the same moment and keeps the largest difference. If either
        // list is empty, the lift stays at -99.
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            lift = std::max(lift, a[k] - b[k]);
        lifts.push_back(lift);
    }
    return lifts;
}

std::vector<int> MeasureUfoLights(const std::string& show86, const std::string& data,
                                  const std::string& workDir) {
    std::ifstream in(data + "/MAINSPR2.TAC", std::ios::binary);
    const std::vector<uint8_t> sheet{std::istreambuf_iterator<char>(in), {}};
    // The exact size guarantees that the palette reads stay in bounds: colours start at byte 1,
    // three bytes each, and entry 237 ends at byte 714.
    if (sheet.size() != 64769)
        return {};
    const auto rgb = [&](int i) {
        const uint8_t* p = sheet.data() + 1 + 3 * i;
        return uint32_t{pc::Dac6To8(p[0])} << 16 | uint32_t{pc::Dac6To8(p[1])} << 8 |
               pc::Dac6To8(p[2]);
    };
    // The warm range the menu rotates, 209..223; its five brightest colours are a lit light.
    std::vector<uint32_t> warm;
    for (int i = 209; i <= 223; ++i)
        warm.push_back(rgb(i));
    std::sort(warm.begin(), warm.end(), [](uint32_t a, uint32_t b) { return Luma(a) > Luma(b); });
    warm.resize(5);
    const uint32_t underGlow = rgb(237); // the saucer's underside, nowhere else on the menu

    const RunLog log = RunShow86(show86, Args(data, {"--frames", "9000"}), 1000);
    const uint64_t menu = OpenedAt(log, "MAINSPR2.TAC");
    if (menu == UINT64_MAX)
        return {};
    std::vector<uint64_t> frames;
    for (uint64_t f = menu + 100; f < menu + 115; ++f)
        frames.push_back(f);
    std::vector<int> out;
    for (const std::string& shot : Shots(show86, Args(data, {}), frames, workDir)) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!host::ReadPngRgb(shot, px, w, h))
            return {};
        std::remove(shot.c_str());
        // The saucer's box from its underglow row; the shot is the screen at twice its size.
        int x0 = w, x1 = -1, y0 = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) == underGlow) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                }
        int lit = 0;
        // Searches the 40 rows above the topmost underglow row, with a margin of about 30 columns
        // on both sides, clipped to the picture.
        for (int y = std::max(0, y0 - 40); y < y0; ++y)
            for (int x = std::max(0, x0 - 30); x < std::min(w, x1 + 30); ++x)
                lit += std::find(warm.begin(), warm.end(),
                                 px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != warm.end();
        // Each screen pixel covers 2 by 2 in the shot, so 48 matches are 12 lit pixels.
        out.push_back(x1 < x0 ? -1 : lit / 4);
    }
    return out;
}

} // namespace review
