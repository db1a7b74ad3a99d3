/*
 * Checks a module held in memory and serialises it to the byte layout described in the header.
 * WriteModule tests the song-wide limits first, then appends each part to one growing buffer, so
 * the order of the statements is the order in the file. Samples are checked as their headers are
 * written and cells as they are packed; a failure throws and no partial result is returned.
 */
#include "content/sound/mod_writer.h"

#include <stdexcept>

namespace content::sound {
namespace {

// Indexed by octave * 12 + semitone: note 14 is D-2, period 381. A smaller period is a higher
// pitch, and an octave up halves it.
constexpr std::array<int, kNoteCount> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, // C-3 .. B-3
};

// Writes exactly `width` bytes: short text is filled with zeros, longer text is cut. The fields
// after it rely on this fixed width.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void PutWord(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void CheckSample(const Sample& s) {
    const auto fail = [&](const char* what) {
        throw std::runtime_error("module sample \"" + s.name + "\": " + what);
    };
    if (s.name.size() > 22)
        fail("name longer than 22 characters");
    // The header counts words in 16 bits, hence the even length and the limit of 65535 * 2 bytes.
    if (s.data.size() % 2 != 0 || s.data.size() > 2 * 65535u)
        fail("length must be even and at most 131070 bytes");
    if (s.volume < 0 || s.volume > 64 || s.finetune < -8 || s.finetune > 7)
        fail("volume or finetune out of range");
    if (s.loopStart % 2 != 0 || s.loopLength % 2 != 0 || s.loopStart + s.loopLength > s.data.size())
        fail("loop must be even and lie inside the data");
}

} // namespace

int NotePeriod(int note) {
    if (note < 0 || note >= kNoteCount)
        throw std::runtime_error("note outside C-1..B-3: " + std::to_string(note));
    return kPeriods[static_cast<size_t>(note)];
}

std::vector<uint8_t> WriteModule(const Module& module) {
    if (module.title.size() > 20)
        throw std::runtime_error("module title longer than 20 characters");
    if (module.samples.size() > 31)
        throw std::runtime_error("a module holds at most 31 samples");
    if (module.orders.empty() || module.orders.size() > 128)
        throw std::runtime_error("a song has 1 to 128 orders");
    if (module.patterns.empty() || module.patterns.size() > 64)
        throw std::runtime_error("a module holds 1 to 64 patterns");
    for (const int order : module.orders)
        if (order < 0 || order >= static_cast<int>(module.patterns.size()))
            throw std::runtime_error("order names a missing pattern");

    std::vector<uint8_t> out;
    PutText(out, module.title, 20);
    for (size_t i = 0; i < 31; ++i) {
        if (i >= module.samples.size()) {
            // Unused slots still take their 30 bytes, so that the order table and patterns stay at
            // their fixed offsets.
            PutText(out, "", 22);
            PutWord(out, 0);
            out.push_back(0);
            out.push_back(0);
            PutWord(out, 0);
            PutWord(out, 1);
            continue;
        }
        const Sample& s = module.samples[i];
        CheckSample(s);
        PutText(out, s.name, 22);
        PutWord(out, s.data.size() / 2);
        // Finetune is a signed nibble: -1 is stored as 15 and -8 as 8.
        out.push_back(static_cast<uint8_t>(s.finetune & 0x0F));
        out.push_back(static_cast<uint8_t>(s.volume));
        // A one-shot sample repeats one word (its first two bytes, kept silent) after its end.
        PutWord(out, s.loopLength ? s.loopStart / 2 : 0);
        PutWord(out, s.loopLength ? s.loopLength / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(module.orders.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i)
        out.push_back(static_cast<uint8_t>(i < module.orders.size() ? module.orders[i] : 0));
    PutText(out, "M.K.", 4);

    for (const Pattern& pattern : module.patterns)
        for (const Row& row : pattern)
            for (const Cell& cell : row) {
                // Sample numbers count from 1, so the number of samples is itself a valid value.
                if (cell.sample < 0 || cell.sample > static_cast<int>(module.samples.size()) ||
                    cell.effect < 0 || cell.effect > 15 || cell.param < 0 || cell.param > 255)
                    throw std::runtime_error("pattern cell out of range");
                const int period = cell.note < 0 ? 0 : NotePeriod(cell.note);
                // The sample number is split over two bytes around the 12-bit period. Sample 18,
                // note 12 (period 428, 1ACh), effect Ch and parameter 64 become 11h ACh 2Ch 40h.
                out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (period >> 8)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
                out.push_back(static_cast<uint8_t>(cell.param));
            }
    for (const Sample& s : module.samples)
        for (const int8_t v : s.data)
            out.push_back(static_cast<uint8_t>(v));
    return out;
}

} // namespace content::sound
