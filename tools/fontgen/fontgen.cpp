// Build-time generator of the virtual VGA BIOS fonts. Reads Linux console fonts (PSF1 or PSF2,
// gzip-compressed, with Unicode tables), looks up the glyph of every CP437 code point through
// pc::kCp437ToUnicode and writes a C++ source defining pc::kFont8x8 and pc::kFont8x16.
//
// Usage: orv_fontgen --out FILE.cpp --font8x8 PSF... --font8x16 PSF... [--synthesize-geometry]
//
// Fonts of one size are searched in the order given; the first font that maps a code point to a
// glyph of its own wins. What no font supplies is filled in only where the shape is certain: shade,
// block and box-drawing glyphs are drawn from their geometry, and 8x8 glyphs are derived from the
// 8x16 ones. Any other missing code point fails the build with a list of them.
// --synthesize-geometry draws all shade, block and box glyphs instead of reading them, to inspect
// the synthesis.

#include "platform/cp437.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct PsfFont {
    std::string name; // file name without directory, for messages
    int width = 0;    // pixels
    int height = 0;   // rows
    int bytes_per_glyph = 0;
    std::vector<uint8_t> glyphs;          // glyph_count * bytes_per_glyph
    std::map<char32_t, uint32_t> unicode; // code point -> glyph index (first mapping wins)
};

std::vector<uint8_t> ReadGzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (f == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<uint8_t> data;
    uint8_t buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) {
        data.insert(data.end(), buf, buf + n);
    }
    gzclose(f);
    if (n < 0) {
        throw std::runtime_error("cannot decompress " + path);
    }
    return data;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; returns nullopt on malformed input.
std::optional<char32_t> DecodeUtf8(const std::vector<uint8_t>& d, size_t& at) {
    const uint8_t b = d[at++];
    int extra;
    char32_t c;
    if (b < 0x80) {
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07;
    } else {
        return std::nullopt;
    }
    for (; extra > 0; --extra) {
        if (at >= d.size() || (d[at] & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (d[at++] & 0x3F);
    }
    return c;
}

PsfFont LoadPsf(const std::string& path) {
    const std::vector<uint8_t> d = ReadGzip(path);
    PsfFont font;
    font.name = std::filesystem::path(path).filename().string();
    uint32_t count = 0;
    size_t glyph_offset = 0;
    bool has_table = false;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        // PSF1: 4-byte header; mode bit 0 = 512 glyphs, bits 1/2 = Unicode table present.
        // Glyphs are always 8 pixels wide, one byte per row.
        count = (d[2] & 0x01) ? 512 : 256;
        has_table = (d[2] & 0x06) != 0;
        font.width = 8;
        font.height = d[3];
        font.bytes_per_glyph = d[3];
        glyph_offset = 4;
    } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
        // PSF2: 32-byte header (magic, version, header size, flags, count, glyph size, height,
        // width); flags bit 0 = Unicode table present.
        psf2 = true;
        glyph_offset = Le32(d, 8);
        has_table = (Le32(d, 12) & 1) != 0;
        count = Le32(d, 16);
        font.bytes_per_glyph = static_cast<int>(Le32(d, 20));
        font.height = static_cast<int>(Le32(d, 24));
        font.width = static_cast<int>(Le32(d, 28));
    } else {
        throw std::runtime_error(path + ": not a PSF1 or PSF2 font");
    }
    const size_t glyph_bytes = static_cast<size_t>(count) * font.bytes_per_glyph;
    if (glyph_offset + glyph_bytes > d.size()) {
        throw std::runtime_error(path + ": truncated glyph data");
    }
    font.glyphs.assign(d.begin() + glyph_offset, d.begin() + glyph_offset + glyph_bytes);
    if (!has_table) {
        throw std::runtime_error(path + ": font has no Unicode table");
    }

    // Unicode table: one entry per glyph, a list of code points, then optional combining
    // sequences (each introduced by a start marker), then a terminator. Only single code points
    // are used; sequences are skipped.
    size_t at = glyph_offset + glyph_bytes;
    for (uint32_t glyph = 0; glyph < count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at + (psf2 ? 1 : 2) > d.size()) {
                throw std::runtime_error(path + ": truncated Unicode table");
            }
            char32_t c;
            if (psf2) {
                if (d[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (d[at] == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                const auto decoded = DecodeUtf8(d, at);
                if (!decoded) {
                    throw std::runtime_error(path + ": bad UTF-8 in Unicode table");
                }
                c = *decoded;
            } else {
                c = d[at] | (d[at + 1] << 8);
                at += 2;
                if (c == 0xFFFF) {
                    break;
                }
                if (c == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
            }
            if (!in_sequence) {
                font.unicode.emplace(c, glyph);
            }
        }
    }
    return font;
}

// Pixel-exact shapes of the box-drawing, block and shade characters are pure geometry, so if no
// font has one of them it is drawn here instead of failing the build. Arms of a box character are
// given as weights (0 none, 1 single line, 2 double line) for up, down, left, right.
struct BoxArms {
    uint8_t code, up, down, left, right;
};
constexpr BoxArms kBoxArms[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// Positions of the box-drawing strokes of a font: for each axis the span (inclusive) of the single
// line, and for the double line the span of the whole pair and of the gap between its two lines.
// Columns for the vertical axis, rows for the horizontal one.
struct Span {
    int lo, hi;
};
struct Axis {
    Span single, outer, gap;
};
struct Strokes {
    Axis v, h;
};

Strokes DefaultStrokes(int h) {
    const int c = h / 2;
    return {{{3, 3}, {2, 5}, {3, 4}}, {{c, c}, {c - 1, c + 1}, {c, c}}};
}

// Draws a box character into an 8-wide cell of h rows. Each arm is a bar from the cell edge across
// the centre line(s); a double arm is the bar of the line pair with its gap erased. The gap of an
// axis runs through the centre when the crossing axis is absent or double, or when this axis passes
// straight through a single one that does not; otherwise the single crossing line stays unbroken
// (e.g. the vertical of 'single vertical and left double' crosses both lines).
void DrawBox(const BoxArms& a, int h, const Strokes& s, uint8_t* rows) {
    const int v = a.up ? a.up : a.down; // CP437 uses one weight per axis
    const int hw = a.left ? a.left : a.right;
    const Span vb = v == 2 ? s.v.outer : s.v.single;
    const Span hb = hw == 2 ? s.h.outer : s.h.single;
    auto fill = [&](int xa, int xb, int ya, int yb, bool ink) {
        for (int y = ya; y <= yb; ++y) {
            for (int x = xa; x <= xb; ++x) {
                const uint8_t bit = static_cast<uint8_t>(0x80 >> x);
                rows[y] = ink ? (rows[y] | bit) : (rows[y] & ~bit);
            }
        }
    };
    if (a.up)
        fill(vb.lo, vb.hi, 0, hb.hi, true);
    if (a.down)
        fill(vb.lo, vb.hi, hb.lo, h - 1, true);
    if (a.left)
        fill(0, vb.hi, hb.lo, hb.hi, true);
    if (a.right)
        fill(vb.lo, 7, hb.lo, hb.hi, true);
    const bool v_through = a.up && a.down, h_through = a.left && a.right;
    if (v == 2) {
        const Span g = s.v.gap;
        if (hw != 1 || (v_through && !h_through)) {
            if (a.up)
                fill(g.lo, g.hi, 0, hw == 2 ? s.h.gap.hi : hb.hi, false);
            if (a.down)
                fill(g.lo, g.hi, hw == 2 ? s.h.gap.lo : hb.lo, h - 1, false);
        } else {
            if (a.up)
                fill(g.lo, g.hi, 0, hb.lo - 1, false);
            if (a.down)
                fill(g.lo, g.hi, hb.hi + 1, h - 1, false);
        }
    }
    if (hw == 2) {
        const Span g = s.h.gap;
        if (v != 1 || (h_through && !v_through)) {
            if (a.left)
                fill(0, v == 2 ? s.v.gap.hi : vb.hi, g.lo, g.hi, false);
            if (a.right)
                fill(v == 2 ? s.v.gap.lo : vb.lo, 7, g.lo, g.hi, false);
        } else {
            if (a.left)
                fill(0, vb.lo - 1, g.lo, g.hi, false);
            if (a.right)
                fill(vb.hi + 1, 7, g.lo, g.hi, false);
        }
    }
}

// Draws shade, box or block glyph `code`; returns false for any other code.
bool SynthesizeGeometry(int code, int h, const Strokes& strokes, uint8_t* rows) {
    std::fill(rows, rows + h, 0);
    for (const BoxArms& a : kBoxArms) {
        if (a.code == code) {
            DrawBox(a, h, strokes, rows);
            return true;
        }
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t quarter = (y % 2 == 0) ? 0x88 : 0x22; // 1 pixel in 4
        const uint8_t half = (y % 2 == 0) ? 0xAA : 0x55;    // checkerboard
        switch (code) {
        case 0xB0: rows[y] = quarter; break;
        case 0xB1: rows[y] = half; break;
        case 0xB2: rows[y] = static_cast<uint8_t>(~quarter); break;
        case 0xDB: rows[y] = 0xFF; break;
        case 0xDC: rows[y] = y >= h / 2 ? 0xFF : 0x00; break;
        case 0xDD: rows[y] = 0xF0; break;
        case 0xDE: rows[y] = 0x0F; break;
        case 0xDF: rows[y] = y < h / 2 ? 0xFF : 0x00; break;
        default: return false;
        }
    }
    return true;
}

// Other code points whose glyph may stand in for a CP437 character that no font maps directly.
// The console fonts name the CP437 pointers 10h/11h by the geometric triangles.
struct Alternate {
    uint8_t code;
    char32_t unicode;
};
constexpr Alternate kAlternates[] = {{0x10, 0x25B6}, {0x11, 0x25C0}};

// Code point ranges whose bitmaps in some console fonts are known to be wrong and must not be
// used. In the 8x8 VGA console fonts the Greek letters hold copies of unrelated glyphs (box
// pieces, the triple bar, the division sign), so those letters are derived from the 8x16 font.
struct BadRange {
    const char* font_suffix; // matches the end of the font file name
    char32_t first, last;
};
constexpr BadRange kBadRanges[] = {{"-VGA8.psf.gz", 0x0391, 0x03C9}};

bool IsBad(const PsfFont& f, char32_t u) {
    for (const BadRange& r : kBadRanges) {
        const std::string_view suffix = r.font_suffix;
        if (f.name.size() >= suffix.size() && f.name.ends_with(suffix) && u >= r.first &&
            u <= r.last) {
            return true;
        }
    }
    return false;
}

bool InkRows(const uint8_t* rows, int h, int& top, int& bottom) {
    top = 0;
    while (top < h && rows[top] == 0) {
        ++top;
    }
    bottom = h - 1;
    while (bottom >= top && rows[bottom] == 0) {
        --bottom;
    }
    return top <= bottom;
}

// Derives an 8x8 glyph from its 8x16 counterpart when no 8-row font has the character. The
// vertical scale and baseline come from the letter H in both fonts (cap height and baseline of the
// two ROM fonts). The glyph is shortened by removing rows that repeat their neighbour, longest run
// first, so every stroke and every gap between strokes survives (a plain row decimation would
// drop the thin lines of e.g. the triple bar). Rows are only dropped evenly once no repeats are
// left.
bool Derive8x8(const uint8_t* g16, const uint8_t* ref16, const uint8_t* ref8, uint8_t* out) {
    int t16, b16, t8, b8, top, bottom;
    if (!InkRows(ref16, 16, t16, b16) || !InkRows(ref8, 8, t8, b8) ||
        !InkRows(g16, 16, top, bottom)) {
        return false;
    }
    const double scale = static_cast<double>(b8 - t8 + 1) / (b16 - t16 + 1);
    std::vector<uint8_t> rows(g16 + top, g16 + bottom + 1);
    const size_t target = std::max<size_t>(1, std::lround(rows.size() * scale));
    while (rows.size() > target) {
        size_t best = 0, best_len = 1;
        for (size_t i = 0; i < rows.size();) {
            size_t j = i + 1;
            while (j < rows.size() && rows[j] == rows[i]) {
                ++j;
            }
            if (j - i > best_len) {
                best = i, best_len = j - i;
            }
            i = j;
        }
        if (best_len < 2) {
            break;
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (rows.size() > target) {
        // No repeated rows left (diagonal strokes): keep evenly spaced rows, first and last
        // included.
        std::vector<uint8_t> kept;
        for (size_t i = 0; i < target; ++i) {
            kept.push_back(rows[target == 1 ? 0 : i * (rows.size() - 1) / (target - 1)]);
        }
        rows = std::move(kept);
    }
    if (rows.size() > 8) {
        return false;
    }
    const int n = static_cast<int>(rows.size());
    const int last =
        std::clamp(b8 + static_cast<int>(std::lround((bottom - b16) * scale)), n - 1, 7);
    std::fill(out, out + 8, 0);
    std::copy(rows.begin(), rows.end(), out + last - n + 1);
    return true;
}

// Glyph index of `u` in font f, or nullopt if absent or known bad. A glyph the font shares with a
// different CP437 character is refused: each CP437 code has its own glyph in the ROM, and a font
// that folds two of them together (e.g. a triangle onto an arrow) is wrong for one of them.
std::optional<uint32_t> FindGlyph(const PsfFont& f, int code, char32_t u) {
    const auto it = f.unicode.find(u);
    if (it == f.unicode.end() || IsBad(f, u)) {
        return std::nullopt;
    }
    const uint8_t* g = &f.glyphs[static_cast<size_t>(it->second) * f.bytes_per_glyph];
    const bool blank = std::all_of(g, g + f.bytes_per_glyph, [](uint8_t b) { return b == 0; });
    for (int other = 1; other < 256 && !blank; ++other) {
        const auto o = f.unicode.find(pc::kCp437ToUnicode[other]);
        if (other != code && o != f.unicode.end() && o->second == it->second) {
            return std::nullopt;
        }
    }
    return it->second;
}

const BoxArms* FindBox(int code) {
    for (const BoxArms& a : kBoxArms) {
        if (a.code == code) {
            return &a;
        }
    }
    return nullptr;
}

// Runs of consecutive set bits among bits 0..n-1 of `bits`.
std::vector<Span> Runs(uint32_t bits, int n) {
    std::vector<Span> runs;
    for (int i = 0; i < n; ++i) {
        if ((bits >> i) & 1) {
            if (runs.empty() || runs.back().hi != i - 1) {
                runs.push_back({i, i});
            } else {
                runs.back().hi = i;
            }
        }
    }
    return runs;
}

// Ink of one glyph edge as a bit mask: rows give bit x for column x (0 = left), columns give bit
// y for row y.
uint32_t RowBits(const uint8_t* g, int y) {
    uint32_t bits = 0;
    for (int x = 0; x < 8; ++x) {
        bits |= ((g[y] >> (7 - x)) & 1u) << x;
    }
    return bits;
}
uint32_t ColumnBits(const uint8_t* g, int h, int x) {
    uint32_t bits = 0;
    for (int y = 0; y < h; ++y) {
        bits |= ((g[y] >> (7 - x)) & 1u) << y;
    }
    return bits;
}

struct BuiltFont {
    int height = 0;
    std::vector<uint8_t> rows;       // 256 * height
    std::vector<std::string> source; // per code: font name, "blank", "synthesized", "derived..."
    const uint8_t* glyph(int code) const { return &rows[code * height]; }
};

// Reads the stroke positions from the font's own straight lines (single and double, vertical and
// horizontal), so glyphs synthesized for this font join its other box glyphs. Returns false if
// those four glyphs are not plain straight lines.
bool LearnStrokes(const BuiltFont& f, Strokes& s) {
    const int h = f.height;
    const uint8_t *vs = f.glyph(0xB3), *vd = f.glyph(0xBA), *hs = f.glyph(0xC4),
                  *hd = f.glyph(0xCD);
    const auto vs_runs = Runs(RowBits(vs, 0), 8), vd_runs = Runs(RowBits(vd, 0), 8);
    const auto hs_runs = Runs(ColumnBits(hs, h, 0), h), hd_runs = Runs(ColumnBits(hd, h, 0), h);
    if (vs_runs.size() != 1 || vd_runs.size() != 2 || hs_runs.size() != 1 || hd_runs.size() != 2 ||
        RowBits(vs, h - 1) != RowBits(vs, 0) || RowBits(vd, h - 1) != RowBits(vd, 0) ||
        ColumnBits(hs, h, 7) != ColumnBits(hs, h, 0) ||
        ColumnBits(hd, h, 7) != ColumnBits(hd, h, 0)) {
        return false;
    }
    s.v = {vs_runs[0], {vd_runs[0].lo, vd_runs[1].hi}, {vd_runs[0].hi + 1, vd_runs[1].lo - 1}};
    s.h = {hs_runs[0], {hd_runs[0].lo, hd_runs[1].hi}, {hd_runs[0].hi + 1, hd_runs[1].lo - 1}};
    return true;
}

// True if each edge of box glyph g carries exactly the stroke of the font's straight line of the
// same weight, so that it joins the neighbouring cell (or shows nothing where it has no arm).
bool EdgesJoin(const BuiltFont& f, const uint8_t* g, const BoxArms& a) {
    const int h = f.height;
    const uint8_t* vline[3] = {nullptr, f.glyph(0xB3), f.glyph(0xBA)};
    const uint8_t* hline[3] = {nullptr, f.glyph(0xC4), f.glyph(0xCD)};
    return RowBits(g, 0) == (a.up ? RowBits(vline[a.up], 0) : 0) &&
           RowBits(g, h - 1) == (a.down ? RowBits(vline[a.down], h - 1) : 0) &&
           ColumnBits(g, h, 0) == (a.left ? ColumnBits(hline[a.left], h, 0) : 0) &&
           ColumnBits(g, h, 7) == (a.right ? ColumnBits(hline[a.right], h, 7) : 0);
}

// Builds the 256-glyph font of one height from `fonts`, searched in order, exact code point
// first, then alternates. Missing shades and blocks, and blocks that are not exact halves, are
// synthesized; box glyphs that are missing or whose edges do not meet the font's straight lines are
// synthesized with the font's stroke positions; other missing codes are derived from `derive_from`
// (the finished 8x16 font) if given, or else appended to `missing`. With force_geometry all shades,
// blocks and box glyphs are synthesized.
BuiltFont BuildFont(const std::vector<PsfFont>& fonts, int height, bool force_geometry,
                    const BuiltFont* derive_from, std::vector<int>& missing) {
    BuiltFont out;
    out.height = height;
    out.rows.assign(256 * height, 0);
    out.source.assign(256, "");
    uint8_t scratch[16];
    for (int code = 0; code < 256; ++code) {
        uint8_t* rows = &out.rows[code * height];
        // Code 00h is a control code with a blank glyph in the ROM; console fonts do not map
        // U+0000, so it stays empty.
        if (code == 0) {
            out.source[code] = "blank";
            continue;
        }
        const bool geometry = SynthesizeGeometry(code, height, DefaultStrokes(height), scratch);
        if (force_geometry && geometry) {
            continue;
        }
        std::vector<char32_t> candidates = {pc::kCp437ToUnicode[code]};
        for (const Alternate& a : kAlternates) {
            if (a.code == code) {
                candidates.push_back(a.unicode);
            }
        }
        for (const char32_t u : candidates) {
            for (const PsfFont& f : fonts) {
                if (const auto glyph = FindGlyph(f, code, u); glyph && out.source[code].empty()) {
                    const uint8_t* g = &f.glyphs[static_cast<size_t>(*glyph) * f.bytes_per_glyph];
                    std::copy(g, g + height, rows);
                    out.source[code] = f.name;
                }
            }
        }
        if (!out.source[code].empty() || geometry) {
            continue; // box glyphs are completed below, once the straight lines are known
        }
        if (derive_from != nullptr &&
            Derive8x8(derive_from->glyph(code), derive_from->glyph('H'), out.glyph('H'), rows)) {
            out.source[code] = "derived from 8x16";
        } else {
            missing.push_back(code);
        }
    }
    Strokes strokes = DefaultStrokes(height);
    const bool learned = LearnStrokes(out, strokes);
    for (int code = 1; code < 256; ++code) {
        const BoxArms* box = FindBox(code);
        uint8_t* rows = &out.rows[code * height];
        if (out.source[code].empty()) {
            if (SynthesizeGeometry(code, height, strokes, rows)) {
                out.source[code] = "synthesized";
            }
        } else if (box != nullptr && learned && !EdgesJoin(out, rows, *box)) {
            SynthesizeGeometry(code, height, strokes, rows);
            out.source[code] = "synthesized (font glyph did not join)";
        } else if (code >= 0xDB && code <= 0xDF) {
            // Blocks must cover exactly their half of the cell so that stacked half blocks meet
            // without a gap or overlap (some fonts draw the upper half one row short).
            SynthesizeGeometry(code, height, strokes, scratch);
            if (!std::equal(rows, rows + height, scratch)) {
                std::copy(scratch, scratch + height, rows);
                out.source[code] = "synthesized (font block not an exact half)";
            }
        }
    }
    return out;
}

std::string Hex2(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

void EmitArray(std::ostream& os, const char* name, const BuiltFont& f) {
    os << "const uint8_t " << name << "[256][" << f.height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        os << "    {";
        for (int y = 0; y < f.height; ++y) {
            os << (y ? ", " : "") << "0x" << Hex2(f.rows[code * f.height + y]);
        }
        char ucs[16];
        std::snprintf(ucs, sizeof ucs, "U+%04X", static_cast<unsigned>(pc::kCp437ToUnicode[code]));
        os << "}, // " << Hex2(code) << "h " << ucs << " " << f.source[code] << "\n";
    }
    os << "};\n";
}

void PrintProvenance(const char* label, const BuiltFont& f) {
    std::map<std::string, std::vector<int>> by_source;
    for (int code = 0; code < 256; ++code) {
        by_source[f.source[code]].push_back(code);
    }
    for (const auto& [src, codes] : by_source) {
        std::cout << "orv_fontgen: " << label << " " << src << ": " << codes.size() << " glyph(s)";
        if (codes.size() <= 32) {
            for (const int c : codes) {
                std::cout << ' ' << Hex2(c) << 'h';
            }
        }
        std::cout << '\n';
    }
}

int Run(int argc, char** argv) {
    std::string out_path;
    std::vector<std::string> paths8, paths16;
    std::vector<std::string>* current = nullptr;
    bool force_geometry = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out_path = argv[++i];
            current = nullptr;
        } else if (arg == "--font8x8") {
            current = &paths8;
        } else if (arg == "--font8x16") {
            current = &paths16;
        } else if (arg == "--synthesize-geometry") {
            force_geometry = true;
        } else if (current != nullptr) {
            current->push_back(arg);
        } else {
            std::cerr << "orv_fontgen: unexpected argument " << arg << '\n';
            return 2;
        }
    }
    if (out_path.empty() || paths8.empty() || paths16.empty()) {
        std::cerr << "usage: orv_fontgen --out FILE.cpp --font8x8 PSF... --font8x16 PSF... "
                     "[--synthesize-geometry]\n";
        return 2;
    }

    auto load_all = [](const std::vector<std::string>& paths, int height) {
        std::vector<PsfFont> fonts;
        for (const std::string& p : paths) {
            PsfFont f = LoadPsf(p);
            if (f.width != 8 || f.height != height || f.bytes_per_glyph != height) {
                throw std::runtime_error(p + ": expected an 8x" + std::to_string(height) +
                                         " font, got " + std::to_string(f.width) + "x" +
                                         std::to_string(f.height));
            }
            fonts.push_back(std::move(f));
        }
        return fonts;
    };
    const std::vector<PsfFont> fonts8 = load_all(paths8, 8);
    const std::vector<PsfFont> fonts16 = load_all(paths16, 16);

    std::vector<int> missing8, missing16;
    const BuiltFont f16 = BuildFont(fonts16, 16, force_geometry, nullptr, missing16);
    const BuiltFont f8 =
        BuildFont(fonts8, 8, force_geometry, missing16.empty() ? &f16 : nullptr, missing8);
    if (!missing8.empty() || !missing16.empty()) {
        auto report = [](const char* label, const std::vector<int>& codes) {
            for (const int c : codes) {
                char ucs[16];
                std::snprintf(ucs, sizeof ucs, "U+%04X",
                              static_cast<unsigned>(pc::kCp437ToUnicode[c]));
                std::cerr << "orv_fontgen: error: no " << label << " glyph for CP437 " << Hex2(c)
                          << "h (" << ucs << ") in any given font\n";
            }
        };
        report("8x8", missing8);
        report("8x16", missing16);
        return 1;
    }
    PrintProvenance("8x8", f8);
    PrintProvenance("8x16", f16);

    std::ostringstream os;
    os << "// Generated by orv_fontgen from Linux console fonts; do not edit.\n"
          "// Each row: glyph rows top to bottom (bit 7 = leftmost pixel), CP437 code, Unicode\n"
          "// code point, source font.\n\n"
          "#include \"platform/font.h\"\n\n"
          "namespace pc {\n\n";
    EmitArray(os, "kFont8x8", f8);
    os << '\n';
    EmitArray(os, "kFont8x16", f16);
    os << "\n} // namespace pc\n";

    // Write to a temporary file and rename, so an interrupted run leaves no half-written source.
    const std::string tmp = out_path + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file << os.str();
        if (!file) {
            std::cerr << "orv_fontgen: cannot write " << tmp << '\n';
            return 1;
        }
    }
    std::filesystem::rename(tmp, out_path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "orv_fontgen: error: " << e.what() << '\n';
        return 1;
    }
}
