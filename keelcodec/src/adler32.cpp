#include "adler32.hpp"

#include <cstddef>

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__)
#define KEELCODEC_ADLER32_SSE2 1
#include <immintrin.h>
// AVX2 is chosen at run time where the processor has it, and built only where the build says the stack keeps
// 32-byte vectors aligned (keelcodec/CMakeLists.txt).
#if defined(__GNUC__) && defined(KEELCODEC_STACK_ALIGNS_32_BYTES)
#define KEELCODEC_ADLER32_AVX2 1
#endif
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

// Bytes per vector step, and steps per run: the per-lane sums stay below 2^32 (a prefix lane grows by at most
// 2 * 2040 per step times the steps so far, about 2^29 after 512 steps), and each run is folded in 64 bits.
constexpr std::size_t block = 32;
constexpr std::size_t run_blocks = 512;

// A run of whole blocks b[0..k) adds s1 += sum b[j] and s2 += k * s1 + sum (k - j) * b[j]. Per block the weights
// 32..1 give each byte's share within its block (`weighted`); each block's byte sum counted once per later block
// (`prefix`) gives the 32 * (blocks after it) share.
struct RunTotals {
    std::uint64_t bytes;
    std::uint64_t prefix;
    std::uint64_t weighted;
};

Sums fold(Sums sums, std::size_t blocks, const RunTotals& run)
{
    const std::uint64_t s2 = sums.s2 + std::uint64_t{blocks * block} * sums.s1 + block * run.prefix + run.weighted;
    return {static_cast<std::uint32_t>((sums.s1 + run.bytes) % base), static_cast<std::uint32_t>(s2 % base)};
}

std::uint64_t lane_total(__m128i v)
{
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

RunTotals run_sse2(const unsigned char* p, std::size_t blocks)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i w_hi = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
    const __m128i w_mid_hi = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i w_mid_lo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i w_lo = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i byte_sums = zero;
    __m128i prefix = zero;
    __m128i weighted_a = zero;
    __m128i weighted_b = zero;
    for (std::size_t i = 0; i < blocks; ++i, p += block) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        prefix = _mm_add_epi32(prefix, byte_sums);
        byte_sums = _mm_add_epi32(byte_sums, _mm_add_epi32(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
        weighted_a = _mm_add_epi32(weighted_a, _mm_madd_epi16(_mm_unpacklo_epi8(a, zero), w_hi));
        weighted_b = _mm_add_epi32(weighted_b, _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), w_mid_hi));
        weighted_a = _mm_add_epi32(weighted_a, _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), w_mid_lo));
        weighted_b = _mm_add_epi32(weighted_b, _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), w_lo));
    }
    return {lane_total(byte_sums), lane_total(prefix), lane_total(_mm_add_epi32(weighted_a, weighted_b))};
}

#ifdef KEELCODEC_ADLER32_AVX2

[[gnu::target("avx2")]] std::uint64_t lane_total(__m256i v)
{
    return lane_total(_mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// The same sums as run_sse2, a whole block per step: one multiply-add weighs its 32 bytes at once.
[[gnu::target("avx2")]] RunTotals run_avx2(const unsigned char* p, std::size_t blocks)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                             13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i byte_sums = zero;
    __m256i prefix = zero;
    __m256i weighted = zero;
    for (std::size_t i = 0; i < blocks; ++i, p += block) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        prefix = _mm256_add_epi32(prefix, byte_sums);
        byte_sums = _mm256_add_epi32(byte_sums, _mm256_sad_epu8(a, zero));
        weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(a, weights), ones));
    }
    return {lane_total(byte_sums), lane_total(prefix), lane_total(weighted)};
}

#endif

using RunKernel = RunTotals (*)(const unsigned char*, std::size_t);

RunKernel pick_kernel()
{
#ifdef KEELCODEC_ADLER32_AVX2
    if (__builtin_cpu_supports("avx2")) {
        return run_avx2;
    }
#endif
    return run_sse2;
}

Sums add_blocks(Sums sums, const unsigned char* p, std::size_t blocks)
{
    static const RunKernel kernel = pick_kernel();
    while (blocks > 0) {
        const std::size_t run = blocks < run_blocks ? blocks : run_blocks;
        sums = fold(sums, run, kernel(p, run));
        p += run * block;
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
    sums = add_blocks(sums, p, blocks);
    p += blocks * block;
    n -= blocks * block;
#endif
    sums = add_scalar(sums, p, n);
    return sums.s2 << 16 | sums.s1;
}

} // namespace keelcodec
