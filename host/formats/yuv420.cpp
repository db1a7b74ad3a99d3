#include "host/formats/yuv420.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

// The coefficients in 15-bit fixed point: ITU-R BT.601's luma weights (0.299, 0.587, 0.114)
// and colour differences, scaled to 219 steps of Y and 224 of U and V.
constexpr int kShift = 15;
constexpr int16_t Fixed(double c) {
    return static_cast<int16_t>(c * (1 << kShift) + (c < 0 ? -0.5 : 0.5));
}
constexpr int16_t kYr = Fixed(0.299 * 219 / 255), kYg = Fixed(0.587 * 219 / 255),
                  kYb = Fixed(0.114 * 219 / 255);
constexpr int16_t kUr = Fixed(-0.168736 * 224 / 255), kUg = Fixed(-0.331264 * 224 / 255),
                  kUb = Fixed(0.5 * 224 / 255);
constexpr int16_t kVr = Fixed(0.5 * 224 / 255), kVg = Fixed(-0.418688 * 224 / 255),
                  kVb = Fixed(-0.081312 * 224 / 255);

uint8_t Luma(uint32_t p) {
    const int32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return static_cast<uint8_t>(((kYr * r + kYg * g + kYb * b + (1 << (kShift - 1))) >> kShift) +
                                16);
}

// A colour difference of the sums r, g, b of four pixels.
uint8_t Difference(int32_t cr, int32_t cg, int32_t cb, int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>(((cr * r + cg * g + cb * b + (1 << (kShift + 1))) >> (kShift + 2)) +
                                128);
}

void LumaRow(const uint32_t* p, uint8_t* y, size_t width) {
    size_t x = 0;
#if defined(__SSE2__)
    // Each pixel's bytes B, G, R, A as 16-bit words, multiplied and added in pairs (B and G, R
    // and A) by pmaddwd; the two pairs of a pixel then added.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_set_epi16(0, kYr, kYg, kYb, 0, kYr, kYg, kYb);
    const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
    const __m128i offset = _mm_set1_epi16(16);
    for (; x + 16 <= width; x += 16) {
        __m128i sums[4];
        for (int i = 0; i < 4; ++i) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 4 * i));
            const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights);
            const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights);
            // [BG0, RA0, BG1, RA1] + the same moved down one lane: pixel sums in lanes 0 and 2.
            const __m128i a = _mm_add_epi32(lo, _mm_srli_epi64(lo, 32));
            const __m128i b = _mm_add_epi32(hi, _mm_srli_epi64(hi, 32));
            const __m128i four = _mm_unpacklo_epi64(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 2, 0)),
                                                    _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 3, 2, 0)));
            sums[i] = _mm_srai_epi32(_mm_add_epi32(four, round), kShift);
        }
        const __m128i lo = _mm_add_epi16(_mm_packs_epi32(sums[0], sums[1]), offset);
        const __m128i hi = _mm_add_epi16(_mm_packs_epi32(sums[2], sums[3]), offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x)
        y[x] = Luma(p[x]);
}

// The chroma of the row pair p0, p1: half of width samples into u and v.
void ChromaRow(const uint32_t* p0, const uint32_t* p1, uint8_t* u, uint8_t* v, size_t half) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsU = _mm_set_epi16(0, kUr, kUg, kUb, 0, kUr, kUg, kUb);
    const __m128i weightsV = _mm_set_epi16(0, kVr, kVg, kVb, 0, kVr, kVg, kVb);
    const __m128i round = _mm_set1_epi32(1 << (kShift + 1));
    const __m128i offset = _mm_set1_epi16(128);
    // Lanes 0 and 2 of four registers, rounded and scaled: eight samples as 16-bit words.
    const auto samples = [&](const __m128i(&s)[4]) {
        const __m128i a = _mm_unpacklo_epi64(_mm_shuffle_epi32(s[0], _MM_SHUFFLE(3, 3, 2, 0)),
                                             _mm_shuffle_epi32(s[1], _MM_SHUFFLE(3, 3, 2, 0)));
        const __m128i b = _mm_unpacklo_epi64(_mm_shuffle_epi32(s[2], _MM_SHUFFLE(3, 3, 2, 0)),
                                             _mm_shuffle_epi32(s[3], _MM_SHUFFLE(3, 3, 2, 0)));
        return _mm_add_epi16(_mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(a, round), kShift + 2),
                                             _mm_srai_epi32(_mm_add_epi32(b, round), kShift + 2)),
                             offset);
    };
    for (; x + 8 <= half; x += 8) { // sixteen pixels of each row
        __m128i sumsU[4], sumsV[4];
        for (int i = 0; i < 4; ++i) { // four pixels of each row: two blocks
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 2 * x + 4 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 2 * x + 4 * i));
            const __m128i lo =
                _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i hi =
                _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            // The two columns of each block added: [B G R A of block 0, of block 1].
            const __m128i blocks =
                _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
            const __m128i mu = _mm_madd_epi16(blocks, weightsU);
            const __m128i mv = _mm_madd_epi16(blocks, weightsV);
            sumsU[i] = _mm_add_epi32(mu, _mm_srli_epi64(mu, 32));
            sumsV[i] = _mm_add_epi32(mv, _mm_srli_epi64(mv, 32));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x), _mm_packus_epi16(samples(sumsU), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x), _mm_packus_epi16(samples(sumsV), zero));
    }
#endif
    for (; x < half; ++x) {
        const uint32_t a = p0[2 * x], b = p0[2 * x + 1], c = p1[2 * x], d = p1[2 * x + 1];
        const int32_t r =
            ((a >> 16) & 255) + ((b >> 16) & 255) + ((c >> 16) & 255) + ((d >> 16) & 255);
        const int32_t g = ((a >> 8) & 255) + ((b >> 8) & 255) + ((c >> 8) & 255) + ((d >> 8) & 255);
        const int32_t bl = (a & 255) + (b & 255) + (c & 255) + (d & 255);
        u[x] = Difference(kUr, kUg, kUb, r, g, bl);
        v[x] = Difference(kVr, kVg, kVb, r, g, bl);
    }
}

} // namespace

void ToYuv420(const uint32_t* pixels, int width, int height, uint8_t* out) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    uint8_t* const y = out;
    uint8_t* const u = y + w * h;
    uint8_t* const v = u + w * h / 4;
    for (size_t row = 0; row < h; ++row) {
        // A line that repeats the one above (the 200-line modes show each twice) repeats its Y.
        const uint32_t* line = pixels + row * w;
        if (row > 0 && std::memcmp(line, line - w, w * sizeof(uint32_t)) == 0)
            std::memcpy(y + row * w, y + (row - 1) * w, w);
        else
            LumaRow(line, y + row * w, w);
    }
    for (size_t row = 0; row < h / 2; ++row)
        ChromaRow(pixels + 2 * row * w, pixels + (2 * row + 1) * w, u + row * w / 2,
                  v + row * w / 2, w / 2);
}

} // namespace host
