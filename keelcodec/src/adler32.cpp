#include "adler32.hpp"

#include <cstddef>

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__)
#define KEELCODEC_ADLER32_SSE2 1
#include <immintrin.h>
#endif

namespace keelcodec {
namespace {

constexpr std::uint32_t base = 65521;
// The most bytes the plain loop may add before s2 could pass 2^32 - 1 (from s1, s2 < base).
constexpr std::size_t scalar_run = 5552;

struct Sums {
    std::uint32_t s1;
    std::uint32_t s2;
};

Sums add_scalar(Sums sums, const unsigned char* p, std::size_t n)
{
    while (n > 0) {
        const std::size_t run = n < scalar_run ? n : scalar_run;
        for (std::size_t i = 0; i < run; ++i) {
            sums.s1 += p[i];
            sums.s2 += sums.s1;
        }
        sums.s1 %= base;
        sums.s2 %= base;
        p += run;
        n -= run;
    }
    return sums;
}

#ifdef KEELCODEC_ADLER32_SSE2

// Bytes per vector step, and steps per run: the per-lane sums stay below 2^32 (the prefix lane grows by at most
// 2 * 2040 per step times the steps so far, about 2^29 after 512 steps), and the run is folded in 64 bits.
constexpr std::size_t block = 32;
constexpr std::size_t run_blocks = 512;

std::uint64_t lane_total(__m128i v)
{
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

// For a run of whole blocks b[0..k): s1 += sum b[j], s2 += k * s1 + sum (k - j) * b[j]. Per block the weights
// 32..1 give each byte's share within the block; the block's predecessors' sums, counted once per later block
// (`prefix`), give the 32 * (blocks after it) share.
Sums add_sse2(Sums sums, const unsigned char* p, std::size_t blocks)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i w_hi = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
    const __m128i w_mid_hi = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i w_mid_lo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i w_lo = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (blocks > 0) {
        const std::size_t run = blocks < run_blocks ? blocks : run_blocks;
        __m128i byte_sums = zero;
        __m128i prefix = zero;
        __m128i weighted_a = zero;
        __m128i weighted_b = zero;
        for (std::size_t i = 0; i < run; ++i, p += block) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            prefix = _mm_add_epi32(prefix, byte_sums);
            byte_sums = _mm_add_epi32(byte_sums, _mm_add_epi32(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
            weighted_a = _mm_add_epi32(weighted_a, _mm_madd_epi16(_mm_unpacklo_epi8(a, zero), w_hi));
            weighted_b = _mm_add_epi32(weighted_b, _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), w_mid_hi));
            weighted_a = _mm_add_epi32(weighted_a, _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), w_mid_lo));
            weighted_b = _mm_add_epi32(weighted_b, _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), w_lo));
        }
        const std::uint64_t s2 = sums.s2 + std::uint64_t{run * block} * sums.s1 + block * lane_total(prefix) +
                                 lane_total(_mm_add_epi32(weighted_a, weighted_b));
        sums.s1 = static_cast<std::uint32_t>((sums.s1 + lane_total(byte_sums)) % base);
        sums.s2 = static_cast<std::uint32_t>(s2 % base);
        blocks -= run;
    }
    return sums;
}

#endif

} // namespace

std::uint32_t adler32(std::string_view data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    Sums sums{1, 0};
#ifdef KEELCODEC_ADLER32_SSE2
    const std::size_t blocks = n / block;
    sums = add_sse2(sums, p, blocks);
    p += blocks * block;
    n -= blocks * block;
#endif
    sums = add_scalar(sums, p, n);
    return sums.s2 << 16 | sums.s1;
}

} // namespace keelcodec
