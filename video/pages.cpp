// Pages, blitters and block copies. The blitters keep to the hardware facts the effects rely
// on: each row starts at one multiplication from the rectangle's corner, rows go from the
// bottom one up, offsets wrap at 64 KiB, and nothing is clipped or tested per pixel beyond
// the transparency and the 255/0 rules.
#include "video/pages.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "video/vga_core.h"

PageRecord Screen1{}, Screen2{}, Screen3{};

namespace {

// Byte access to a resolved segment: straight into its 64 KiB block, or through the planar
// logic for video memory in the 16-colour modes. Video bytes are counted for the bus time.
struct Surface {
    pc::Segment seg;
    uint32_t reads = 0, writes = 0;

    explicit Surface(uint16_t segment) : seg(pc::Resolve(segment)) {}

    uint8_t Get(uint16_t offset) {
        ++reads;
        return seg.linear ? seg.linear[offset] : pc::PlanarRead(offset);
    }
    void Put(uint16_t offset, uint8_t value) {
        ++writes;
        if (!seg.linear)
            pc::PlanarWrite(offset, value);
        else if (!seg.readOnly)
            seg.linear[offset] = value;
    }
};

// The bus time of the video bytes the surfaces moved, once the operation is done. (Charging
// may hand a frame to the host, which may end the run: never from a destructor.)
template <typename... S> void ChargeBus(const S&... surfaces) {
    uint32_t reads = 0, writes = 0;
    ((surfaces.seg.video ? (reads += surfaces.reads, writes += surfaces.writes) : 0), ...);
    if (reads || writes)
        pc::ChargeVideo(reads, writes);
}

// What a byte blitter makes of a destination byte d under a source byte s that is not the
// transparent colour.
enum class Rule {
    Copy,     // s
    ShadeAdd, // d + amount, wrapping, but a destination of exactly 255 is spared
    Add,      // d + amount, wrapping
    ShadeSub, // d - amount, wrapping, but a destination of exactly 0 is spared
};

template <Rule R> uint8_t Apply(uint8_t s, uint8_t d, uint8_t amount) {
    if constexpr (R == Rule::Copy)
        return s;
    else if constexpr (R == Rule::ShadeAdd)
        return d == 255 ? d : static_cast<uint8_t>(d + amount);
    else if constexpr (R == Rule::Add)
        return static_cast<uint8_t>(d + amount);
    else
        return d == 0 ? d : static_cast<uint8_t>(d - amount);
}

#if defined(__SSE2__)
// Where `keep` is set the bytes of a, elsewhere those of b.
__m128i Select(__m128i keep, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(keep, a), _mm_andnot_si128(keep, b));
}

// Apply on 16 bytes at once.
template <Rule R> __m128i Apply(__m128i s, __m128i d, __m128i amount) {
    if constexpr (R == Rule::Copy)
        return s;
    else if constexpr (R == Rule::ShadeAdd)
        return Select(_mm_cmpeq_epi8(d, _mm_set1_epi8(-1)), d, _mm_add_epi8(d, amount));
    else if constexpr (R == Rule::Add)
        return _mm_add_epi8(d, amount);
    else
        return Select(_mm_cmpeq_epi8(d, _mm_setzero_si128()), d, _mm_sub_epi8(d, amount));
}
#endif

// The bytes a blit leaves as they were, counted for the bus time of video memory: the bytes
// of the vector pieces (16 each, or the lanes of a piece that were transparent or past the
// row), and the drawn bytes of the byte loops.
struct Drawn {
    uint32_t pieces = 0; // 16-byte pieces done
    uint32_t bytes = 0;  // bytes drawn one at a time
#if defined(__SSE2__)
    __m128i lanes = _mm_setzero_si128(); // per lane, bytes left as they were: up to 255
    __m128i sums = _mm_setzero_si128();  // the lanes summed in two 64-bit halves
    uint32_t inLanes = 0;

    void Skip(__m128i skip) {
        lanes = _mm_sub_epi8(lanes, skip); // a set lane is -1
        ++pieces;
        if (++inLanes == 255)
            Sum();
    }
    void Sum() {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, _mm_setzero_si128()));
        lanes = _mm_setzero_si128();
        inLanes = 0;
    }
    uint32_t Total() {
        Sum();
        return 16 * pieces + bytes -
               static_cast<uint32_t>(_mm_cvtsi128_si32(sums) +
                                     _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#else
    uint32_t Total() const { return bytes; }
#endif
};

// One row of `width` bytes straight between two blocks, bytes ascending; the bytes drawn (each
// read, when the rule reads it, and written) go into `drawn` where Count asks for them. The
// caller makes sure no byte written is one the row reads later: 16 bytes are read before they
// are written. With `roomPast` the blocks go on for 16 bytes past the row's last whole 16: a
// last short piece is then done 16 bytes at a time too, the bytes past the row written back as
// they were.
template <Rule R, bool Count>
[[gnu::always_inline]] inline void BlitRow(const uint8_t* src, uint8_t* dst, uint32_t width,
                                           uint8_t transparent, uint8_t amount, bool roomPast,
                                           Drawn& drawn) {
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i t = _mm_set1_epi8(static_cast<char>(transparent));
    const __m128i a = _mm_set1_epi8(static_cast<char>(amount));
    auto piece = [&](uint32_t at, __m128i past) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + at));
        const __m128i skip = _mm_or_si128(_mm_cmpeq_epi8(s, t), past);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), Select(skip, d, Apply<R>(s, d, a)));
        if constexpr (Count)
            drawn.Skip(skip);
    };
    for (; i + 16 <= width; i += 16)
        piece(i, _mm_setzero_si128());
    if (i < width && roomPast) {
        const __m128i lane = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        piece(i, _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(width - i))));
        i += 16;
    }
#else
    (void)roomPast;
#endif
    for (; i < width; ++i) {
        const uint8_t s = src[i];
        if (s == transparent)
            continue;
        dst[i] = Apply<R>(s, dst[i], amount);
        if constexpr (Count)
            ++drawn.bytes;
    }
}

// The rows of a rectangle from the bottom one, at `src` and `dst`, up: a pitch and a page width
// apart, none wrapping and none reading what another writes. Returns the bytes drawn (0 unless
// Count).
template <Rule R, bool Count>
uint32_t BlitRect(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height, uint32_t pitch,
                  uint8_t transparent, uint8_t amount, bool roomPast) {
    Drawn drawn;
    for (uint32_t r = height; r > 0; --r) {
        BlitRow<R, Count>(src, dst, width, transparent, amount, roomPast, drawn);
        if (r > 1) { // never a pointer before the start of the blocks
            src -= pitch;
            dst -= 320;
        }
    }
    return Count ? drawn.Total() : 0;
}

// The common loop of the byte blitters: rows bottom-up, bytes left to right, each destination
// byte under a source byte that is not transparent made by the rule. A row that wraps nowhere,
// between blocks of memory, and that writes no byte it reads later goes in one pass.
template <Rule R>
void BlitRows(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
              uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
              uint8_t transparent, uint8_t amount = 0) {
    constexpr bool readsDestination = R != Rule::Copy;
    Surface src(srcSeg);
    Surface dst(dstSeg);
    const bool direct = src.seg.linear && dst.seg.linear && !dst.seg.readOnly;
    const bool counted = src.seg.video || dst.seg.video; // only video bytes cost bus time
    // A rectangle between two blocks whose bottom row (the one furthest on) still ends inside
    // both: no row wraps, and no row reads what another writes. Its rows go one after the
    // other from the bottom one up, a pitch and a page width apart.
    const uint32_t sBottom = srcX + uint32_t{pitch} * (srcY + height - 1u);
    const uint32_t dBottom = 320u * (dstY + height - 1u) + dstX;
    if (direct && height > 0 && src.seg.linear != dst.seg.linear && sBottom + width <= 65536u &&
        dBottom + width <= 65536u) {
        const uint32_t whole = width & ~15u;
        const bool roomPast = sBottom + whole + 16 <= 65536u && dBottom + whole + 16 <= 65536u;
        const uint8_t* from = src.seg.linear + sBottom;
        uint8_t* to = dst.seg.linear + dBottom;
        const uint32_t drawn =
            counted
                ? BlitRect<R, true>(from, to, width, height, pitch, transparent, amount, roomPast)
                : BlitRect<R, false>(from, to, width, height, pitch, transparent, amount, roomPast);
        src.reads += uint32_t{width} * height;
        dst.reads += readsDestination ? drawn : 0;
        dst.writes += drawn;
        ChargeBus(src, dst);
        return;
    }
    for (int r = height - 1; r >= 0; --r) {
        uint16_t s = static_cast<uint16_t>(srcX + pitch * (srcY + r));
        uint16_t d = static_cast<uint16_t>(320 * (dstY + r) + dstX);
        if (direct && s + width <= 65536u && d + width <= 65536u &&
            (src.seg.linear != dst.seg.linear || d <= s || d >= s + width)) {
            const uint32_t whole = width & ~15u;
            const bool roomPast = s + whole + 16 <= 65536u && d + whole + 16 <= 65536u;
            const uint32_t drawn =
                counted ? BlitRect<R, true>(src.seg.linear + s, dst.seg.linear + d, width, 1, 0,
                                            transparent, amount, roomPast)
                        : BlitRect<R, false>(src.seg.linear + s, dst.seg.linear + d, width, 1, 0,
                                             transparent, amount, roomPast);
            src.reads += width;
            dst.reads += readsDestination ? drawn : 0;
            dst.writes += drawn;
            continue;
        }
        for (uint16_t i = 0; i < width; ++i, ++s, ++d) {
            const uint8_t b = src.Get(s);
            if (b == transparent)
                continue;
            const uint8_t old = readsDestination ? dst.Get(d) : 0;
            dst.Put(d, Apply<R>(b, old, amount));
        }
    }
    ChargeBus(src, dst);
}

#if defined(__x86_64__) && defined(__GNUC__)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// CopyMaskedWords' straight case 32 bytes at a time, on processors that have AVX2; returns how
// many bytes it did (a multiple of 32).
__attribute__((target("avx2"))) uint32_t MaskWordsAvx2(const uint8_t* sp, const uint8_t* mp,
                                                       uint8_t* dp, uint32_t bytes) {
    const __m256i one = _mm256_set1_epi8(1);
    uint32_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mp + i));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + i));
        const __m256i pass = _mm256_srai_epi16(_mm256_slli_epi16(_mm256_cmpeq_epi8(m, one), 8), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + i), _mm256_and_si256(pass, v));
    }
    return i;
}
#endif

void AllocPage(PageRecord& page, const char* name) {
    const uint16_t block = pc::HeapAllocate(64000, name);
    page.Block = block;
    page.Segment = block; // the block begins at offset 0 of its segment
    page.Allocated = 1;
}

void FreePage(PageRecord& page) {
    pc::HeapFree(page.Block);
    page.Segment = 0;
    page.Allocated = 0;
}

} // namespace

void MarkPagesUnallocated() { Screen1 = Screen2 = Screen3 = PageRecord{}; }

void AllocScreen1() { AllocPage(Screen1, "AllocScreen1"); }
void AllocScreen2() { AllocPage(Screen2, "AllocScreen2"); }
void AllocScreen3() { AllocPage(Screen3, "AllocScreen3"); }
void FreeScreen1() { FreePage(Screen1); }
void FreeScreen2() { FreePage(Screen2); }
void FreeScreen3() { FreePage(Screen3); }

void ClearScreens() {
    for (const PageRecord* page : {&Screen1, &Screen2, &Screen3})
        if (page->Allocated == 1)
            pc::FillBytes(page->Segment, 0, 0, 64000);
}

void CopyToScreen(uint16_t segment) { pc::CopyBytes(pc::kVideoSegment, 0, segment, 0, 64000); }

void BlitTransparent(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                     uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                     uint8_t transparent) {
    BlitRows<Rule::Copy>(srcX, srcY, dstX, dstY, width, height, pitch, srcSeg, dstSeg, transparent);
}

void BlitWords(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
               uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg) {
    Surface src(srcSeg);
    Surface dst(dstSeg);
    const uint32_t bytes = 2u * width;
    for (int r = height - 1; r >= 0; --r) {
        uint16_t s = static_cast<uint16_t>(srcX + pitch * (srcY + r));
        uint16_t d = static_cast<uint16_t>(320 * (dstY + r) + dstX);
        if (src.seg.linear && dst.seg.linear && !dst.seg.readOnly && s + bytes <= 65536u &&
            d + bytes <= 65536u && (src.seg.linear != dst.seg.linear || d <= s || d >= s + bytes)) {
            // A row that wraps nowhere: the same bytes as the word loop, in one move.
            std::memmove(dst.seg.linear + d, src.seg.linear + s, bytes);
            src.reads += bytes;
            dst.writes += bytes;
            continue;
        }
        for (uint32_t i = 0; i < bytes; ++i, ++s, ++d)
            dst.Put(d, src.Get(s));
    }
    ChargeBus(src, dst);
}

void BlitShadeAdd(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount) {
    // A destination of exactly 255 is spared; the sum is not saturated (250 + 10 gives 4).
    BlitRows<Rule::ShadeAdd>(srcX, srcY, dstX, dstY, width, height, pitch, srcSeg, dstSeg,
                             transparent, amount);
}

void BlitAddColour(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                   uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                   uint8_t transparent, uint8_t amount) {
    BlitRows<Rule::Add>(srcX, srcY, dstX, dstY, width, height, pitch, srcSeg, dstSeg, transparent,
                        amount);
}

void BlitShadeSub(uint16_t srcX, uint16_t srcY, uint16_t dstX, uint16_t dstY, uint16_t width,
                  uint16_t height, uint16_t pitch, uint16_t srcSeg, uint16_t dstSeg,
                  uint8_t transparent, uint8_t amount) {
    // A destination of exactly 0 is spared; the difference wraps (5 - 10 gives 251).
    BlitRows<Rule::ShadeSub>(srcX, srcY, dstX, dstY, width, height, pitch, srcSeg, dstSeg,
                             transparent, amount);
}

void MoveBytes(FarPtr src, FarPtr dst, uint16_t count) {
    // count div 2 words and then the odd byte, ascending: the same bytes as a byte copy.
    if (count == 0)
        return;
    pc::CopyBytes(dst.Segment, dst.Offset, src.Segment, src.Offset, count);
}

void CopyWordsAfterRetrace(uint16_t srcSeg, uint16_t dstSeg, uint16_t offset, uint16_t count) {
    WaitRetrace();
    pc::CopyBytes(dstSeg, offset, srcSeg, offset, 2u * count);
}

void CopyMaskedWords(uint16_t srcSeg, uint16_t maskSeg, uint16_t dstSeg, uint16_t count,
                     uint16_t offset) {
    Surface src(srcSeg);
    Surface mask(maskSeg);
    Surface dst(dstSeg);
    if (src.seg.linear && mask.seg.linear && dst.seg.linear && !dst.seg.readOnly &&
        offset + 2u * count <= 65536u) {
        // No wrap: the same rule straight on the blocks. Each word reads its own bytes only,
        // so 16 bytes at a time read and then written give the same, however they alias.
        const uint8_t* sp = src.seg.linear + offset;
        const uint8_t* mp = mask.seg.linear + offset;
        uint8_t* dp = dst.seg.linear + offset;
        uint32_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (HasAvx2())
            i = MaskWordsAvx2(sp, mp, dp, 2u * count);
#endif
#if defined(__SSE2__)
        const __m128i one = _mm_set1_epi8(1);
        for (; i + 16 <= 2u * count; i += 16) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mp + i));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
            // The even byte's test, sign-extended over its word.
            const __m128i pass = _mm_srai_epi16(_mm_slli_epi16(_mm_cmpeq_epi8(m, one), 8), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_and_si128(pass, v));
        }
#endif
        for (; i < 2u * count; i += 2) {
            const bool pass = mp[i] == 1;
            const uint8_t lo = sp[i], hi = sp[i + 1];
            dp[i] = pass ? lo : 0;
            dp[i + 1] = pass ? hi : 0;
        }
        src.reads += 2 * count;
        mask.reads += count;
        dst.writes += 2 * count;
        ChargeBus(src, mask, dst);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t o = static_cast<uint16_t>(offset + 2 * i);
        const uint16_t o1 = static_cast<uint16_t>(o + 1);
        // Only the even byte of each mask word is tested, and only the value 1 lets through.
        if (mask.Get(o) == 1) {
            dst.Put(o, src.Get(o));
            dst.Put(o1, src.Get(o1));
        } else {
            dst.Put(o, 0);
            dst.Put(o1, 0);
        }
    }
    ChargeBus(src, mask, dst);
}

void ShiftRuns(uint16_t seg, uint16_t base, uint16_t step, uint16_t count, uint16_t limit) {
    Surface s(seg);
    uint16_t d = static_cast<uint16_t>(base + step);
    uint16_t from = static_cast<uint16_t>(base + 2 * step);
    for (;;) {
        if (s.seg.linear && !s.seg.readOnly && from + 2u * count <= 65536u &&
            d + 2u * count <= 65536u && d <= from) {
            // Moving down without wrapping: an ascending copy is what memmove does here.
            std::memmove(s.seg.linear + d, s.seg.linear + from, 2u * count);
            s.reads += 2 * count;
            s.writes += 2 * count;
            from = static_cast<uint16_t>(from + 2 * count);
            d = static_cast<uint16_t>(d + 2 * count);
        } else {
            for (uint32_t i = 0; i < 2u * count; ++i, ++from, ++d)
                s.Put(d, s.Get(from));
        }
        if (from >= limit) {
            ChargeBus(s);
            break;
        }
        from = static_cast<uint16_t>(from + step);
        d = static_cast<uint16_t>(d + step);
    }
}

void SwapWords(uint16_t& a, uint16_t& b) {
    const uint16_t t = a;
    a = b;
    b = t;
}

uint16_t DosAlloc(FarPtr& p, uint16_t size) {
    const pc::DosResult r = pc::DosAllocate(static_cast<uint16_t>(size / 16 + 1));
    if (r.error) {
        p = FarPtr{0, 0};
        return r.error;
    }
    p = FarPtr{static_cast<uint16_t>(r.value), 0};
    return 0;
}

uint32_t DosMaxAvail() {
    const pc::DosResult r = pc::DosAllocate(0xFFFF);
    if (r.error == 0) { // a machine with a whole megabyte free: give the block back
        pc::DosFree(static_cast<uint16_t>(r.value));
        return 0xFFFFu * 16u;
    }
    return r.value * 16u;
}

void UnlinkUpperMemory() { pc::DosSetUpperMemoryLink(0); }
