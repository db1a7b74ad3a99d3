// The overview of the contact sheet: every picture's review image (*.TAC.png, *.TIT.png) as a
// thumbnail with its name, in sorted name order, on one page.
#include <algorithm>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/common/parallel.h"
#include "host/formats/png_writer.h"

namespace content {

namespace {

constexpr int kThumbW = 160, kThumbH = 100, kLabelH = 10, kColumns = 8, kGap = 4;

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A 3x5 label font: each glyph is 15 bits, row by row, top bit first.
int GlyphBits(char ch) {
    static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_";
    static const int kBits[] = {0x2BED, 0x6BAE, 0x7927, 0x6B6E, 0x79A7, 0x79A4, 0x796F, 0x5BED,
                                0x7497, 0x126A, 0x5BAD, 0x4927, 0x5FED, 0x7B6D, 0x2B6A, 0x6BA4,
                                0x2B7B, 0x6BAD, 0x388E, 0x7492, 0x5B6F, 0x5B6A, 0x5BFD, 0x5AAD,
                                0x5A92, 0x72A7, 0x7B6F, 0x2C97, 0x62A7, 0x62AE, 0x5BC9, 0x798E,
                                0x79EF, 0x7292, 0x7BEF, 0x7BCE, 0x0002, 0x01C0, 0x0007};
    const char up = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    const size_t i = kChars.find(up);
    return i == std::string::npos ? 0 : kBits[i];
}

} // namespace

void WriteOverview(const Context& ctx) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ctx.review)) {
        const std::string name = entry.path().filename().string();
        if (EndsWith(name, ".TAC.png") || EndsWith(name, ".TIT.png"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (names.empty())
        return;
    const int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
    const int cellW = kThumbW + kGap, cellH = kThumbH + kLabelH + kGap;
    const int width = kColumns * cellW + kGap, height = rows * cellH + kGap;
    std::vector<uint32_t> page(static_cast<size_t>(width) * height, 0x202028);
    // Each thumbnail is read and drawn into its own cell of the page.
    ForEachIndex(static_cast<int>(names.size()), [&](int i) {
        const size_t n = static_cast<size_t>(i);
        const int ox = kGap + static_cast<int>(n % kColumns) * cellW;
        const int oy = kGap + static_cast<int>(n / kColumns) * cellH;
        std::vector<uint32_t> src;
        int w = 0, h = 0;
        if (host::ReadPngRgb((ctx.review / names[n]).string(), src, w, h) && w > 0 && h > 0)
            for (int y = 0; y < kThumbH; ++y)
                for (int x = 0; x < kThumbW; ++x) // nearest sample of the 2x review image
                    page[static_cast<size_t>(oy + y) * width + ox + x] =
                        src[static_cast<size_t>(y * h / kThumbH) * w + x * w / kThumbW] & 0xFFFFFF;
        const std::string label = names[n].substr(0, names[n].size() - 4);
        for (size_t c = 0; c < label.size() && 4 * static_cast<int>(c) + 3 <= kThumbW; ++c) {
            const int bits = GlyphBits(label[c]);
            for (int b = 0; b < 15; ++b)
                if (bits & (1 << (14 - b)))
                    page[static_cast<size_t>(oy + kThumbH + 2 + b / 3) * width + ox +
                         4 * static_cast<int>(c) + b % 3] = 0xE0E0E0;
        }
    });
    WriteReviewPng(ctx, "overview.png", page, width, height);
}

} // namespace content
