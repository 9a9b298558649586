// Row loops of the scaling objects, with a compile-time channel count for
// pictures of 1 to 4 channels (E = 0: any count, given at run time).
// Host-free, so that they can be measured alone.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

namespace vexa {
// Block sums of integers are exact in 64 bits; float32 pictures sum in float32.
template <class T> using BlockSum = std::conditional_t<std::is_floating_point_v<T>, float32, int64>;

// Calls f.template run<E>() with E the channel count when it is 1 to 4, else 0.
template <class F> inline void with_channels(long e, F&& f) {
    switch (e) {
    case 1: f(std::integral_constant<int, 1>()); break;
    case 2: f(std::integral_constant<int, 2>()); break;
    case 3: f(std::integral_constant<int, 3>()); break;
    case 4: f(std::integral_constant<int, 4>()); break;
    default: f(std::integral_constant<int, 0>()); break;
    }
}

// Each of w pixels written sx times in succession.
template <int E, class T> void widen_row(long w, long e, long sx, const T* __restrict in, T* __restrict out) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, in += ch)
        for (long r = 0; r < sx; r++, out += ch)
            for (long c = 0; c < ch; c++) out[c] = in[c];
}

// Output pixel j is input pixel j * sx, for w output pixels.
template <int E, class T> void subsample_row(long w, long e, long sx, const T* __restrict in, T* __restrict out) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, out += ch)
        for (long c = 0; c < ch; c++) out[c] = in[j * sx * ch + c];
}

// Adds the sx input pixels of each of w blocks to the block's sums.
template <int E, class T>
void add_block_row(long w, long e, long sx, const T* __restrict in, BlockSum<T>* __restrict sums) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, sums += ch)
        for (long r = 0; r < sx; r++, in += ch)
            for (long c = 0; c < ch; c++) sums[c] += in[c];
}

// The means of n integer block sums of d elements each, truncated toward zero.
template <class T> void block_means(long n, const int64* __restrict sums, int64 d, T* __restrict out) {
    for (long i = 0; i < n; i++) out[i] = T(sums[i] / d);
}

// ---------------------------------------------------------------- small blocks
// uint8 and int16 blocks whose sums stay below 2^22 in magnitude take int32
// column sums and a float32 reciprocal instead of int64 sums and a division
// per element. For 0 <= a < 2^22, a / d truncated is (a + 0.5) * (1 / d)
// truncated in float32: a + 0.5 is exact, the two roundings move the product
// by less than (a + 0.5) / d * 2^-23 < 0.5 / d, and (a + 0.5) / d is at least
// 0.5 / d away from every integer. Negative sums divide their magnitude.

template <class T> inline bool small_blocks(int64 d) {
    if constexpr (std::is_same_v<T, uint8>) return d >= 1 && d * 255 < (int64(1) << 22);
    else if constexpr (std::is_same_v<T, int16>) return d >= 1 && d * 32768 < (int64(1) << 22);
    else return false;
}

// cs = in (first row of a block) or cs += in, over the n numbers of the blocks' columns.
template <class T> VXK_INLINE void column_sums_body(long n, const T* __restrict in, int32* __restrict cs, bool first) {
    if (first)
        for (long i = 0; i < n; i++) cs[i] = in[i];
    else
        for (long i = 0; i < n; i++) cs[i] += in[i];
}

// The means of w blocks of sx pixels of ch numbers from their column sums.
template <int E, int SX, class T>
VXK_INLINE void small_means_body(long w, long e, long sx_, const int32* __restrict cs, float32 inv, T* __restrict out) {
    const long ch = E ? E : e, sx = SX ? SX : sx_;
    for (long j = 0; j < w; j++, cs += sx * ch, out += ch)
        for (long c = 0; c < ch; c++) {
            int32 s = 0;
            for (long r = 0; r < sx; r++) s += cs[r * ch + c];
            if constexpr (std::is_unsigned_v<T>) {
                out[c] = T(int32((float32(s) + 0.5f) * inv));
            } else {
                int32 a = s < 0 ? -s : s;
                int32 q = int32((float32(a) + 0.5f) * inv);
                out[c] = T(s < 0 ? -q : q);
            }
        }
}

// The same for blocks two pixels wide and E = 1 to 4: the sum of each column
// and the next pixel's, and its mean, are formed for every column in one
// contiguous pass over a stretch of blocks, then the means of the blocks'
// first pixels are kept.
template <int E, class T>
VXK_INLINE void pair_means_body(long w, const int32* __restrict cs, float32 inv, T* __restrict out) {
    constexpr long stretch = 256;
    T m[stretch * 2 * E];
    for (long j0 = 0; j0 < w; j0 += stretch) {
        const long jn = std::min(stretch, w - j0), n = jn * 2 * E - E;
        const int32* c = cs + j0 * 2 * E;
        for (long i = 0; i < n; i++) {
            const int32 s = c[i] + c[i + E];
            if constexpr (std::is_unsigned_v<T>) {
                m[i] = T(int32((float32(s) + 0.5f) * inv));
            } else {
                const int32 a = s < 0 ? -s : s, q = int32((float32(a) + 0.5f) * inv);
                m[i] = T(s < 0 ? -q : q);
            }
        }
        // Three numbers move as four, the fourth overwritten by the next
        // pixel; the row's last pixel moves alone.
        T* o = out + j0 * E;
        constexpr long E2 = E == 3 ? 4 : E;
        const long whole = j0 + jn == w ? jn - 1 : jn;
        for (long j = 0; j < whole; j++) std::memcpy(o + j * E, m + j * 2 * E, E2 * sizeof(T));
        for (long j = whole; j < jn; j++)
            for (long k = 0; k < E; k++) o[j * E + k] = m[j * 2 * E + k];
    }
}

template <class T> void column_sums_sse2(long n, const T* in, int32* cs, bool first) { column_sums_body(n, in, cs, first); }
template <class T> VXK_AVX2 void column_sums_avx2(long n, const T* in, int32* cs, bool first) { column_sums_body(n, in, cs, first); }
template <class T> VXK_AVX512 void column_sums_avx512(long n, const T* in, int32* cs, bool first) { column_sums_body(n, in, cs, first); }
// Adds a row of the blocks' columns to their sums (or starts them with it).
template <class T> void column_sums(long n, const T* in, int32* cs, bool first) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return column_sums_avx512(n, in, cs, first);
    case vexa_isa::avx2: return column_sums_avx2(n, in, cs, first);
    default: return column_sums_sse2(n, in, cs, first);
    }
}

template <int E, class T> void pair_means_sse2(long w, const int32* cs, float32 inv, T* out) { pair_means_body<E>(w, cs, inv, out); }
template <int E, class T> VXK_AVX2 void pair_means_avx2(long w, const int32* cs, float32 inv, T* out) { pair_means_body<E>(w, cs, inv, out); }
// The intrinsics start from undefined registers, which this compiler takes
// for uninitialised variables.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// uint8 pictures of 3 channels, the common case, gather the two pixels of 4
// blocks from 24 column sums with two permutations, 12 means per step.
VXK_AVX512 inline void pair_means3_u8_avx512(long w, const int32* cs, float32 inv, uint8* out) {
    const __m512i first = _mm512_setr_epi32(0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 0, 0, 0, 0);
    const __m512i second = _mm512_setr_epi32(3, 4, 5, 9, 10, 11, 15, 16, 17, 21, 22, 23, 0, 0, 0, 0);
    const __m512 half = _mm512_set1_ps(0.5f), vinv = _mm512_set1_ps(inv);
    long j = 0;
    // the 32 sums read and the 16 bytes written stay inside the rows
    for (; j + 6 <= w; j += 4, cs += 24, out += 12) {
        const __m512i a = _mm512_loadu_si512(cs), b = _mm512_loadu_si512(cs + 16);
        const __m512i s = _mm512_add_epi32(_mm512_permutex2var_epi32(a, first, b),
                                           _mm512_permutex2var_epi32(a, second, b));
        const __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(s), half), vinv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(q));
    }
    if (j < w) pair_means_body<3>(w - j, cs, inv, out);
}
template <int E, class T> VXK_AVX512 void pair_means_avx512(long w, const int32* cs, float32 inv, T* out) {
    if constexpr (E == 3 && std::is_same_v<T, uint8>) pair_means3_u8_avx512(w, cs, inv, out);
    else pair_means_body<E>(w, cs, inv, out);
}
#pragma GCC diagnostic pop
template <int E, class T> void pair_means(long w, const int32* cs, float32 inv, T* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return pair_means_avx512<E>(w, cs, inv, out);
    case vexa_isa::avx2: return pair_means_avx2<E>(w, cs, inv, out);
    default: return pair_means_sse2<E>(w, cs, inv, out);
    }
}

template <int E, int SX, class T>
void small_means_sse2(long w, long e, long sx, const int32* cs, float32 inv, T* out) { small_means_body<E, SX>(w, e, sx, cs, inv, out); }
template <int E, int SX, class T>
VXK_AVX2 void small_means_avx2(long w, long e, long sx, const int32* cs, float32 inv, T* out) { small_means_body<E, SX>(w, e, sx, cs, inv, out); }
template <int E, int SX, class T>
VXK_AVX512 void small_means_avx512(long w, long e, long sx, const int32* cs, float32 inv, T* out) { small_means_body<E, SX>(w, e, sx, cs, inv, out); }
template <int E, int SX, class T> void small_means_at(long w, long e, long sx, const int32* cs, float32 inv, T* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return small_means_avx512<E, SX>(w, e, sx, cs, inv, out);
    case vexa_isa::avx2: return small_means_avx2<E, SX>(w, e, sx, cs, inv, out);
    default: return small_means_sse2<E, SX>(w, e, sx, cs, inv, out);
    }
}
// The means of the w blocks of a row of blocks of d = sy * sx pixels, whose
// column sums are cs; small_blocks<T>(d) holds.
template <class T> void small_block_means(long w, long e, long sx, int64 d, const int32* cs, T* out) {
    const float32 inv = 1.0f / float32(d);
    with_channels(e, [&](auto E) {
        if constexpr (E.value != 0) {
            if (sx == 2) return pair_means<E.value>(w, cs, inv, out);
        }
        if (sx == 2) small_means_at<E.value, 2>(w, e, sx, cs, inv, out);
        else small_means_at<E.value, 0>(w, e, sx, cs, inv, out);
    });
}
}  // namespace vexa
