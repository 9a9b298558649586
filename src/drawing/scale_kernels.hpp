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
//
// uint8 blocks of at most 257 pixels sum below 2^16: their column sums take
// uint16, twice as many to a vector, and the means an exact division by the
// invariant d in 16 bits (Granlund and Montgomery): with 2^(l-1) < d <= 2^l,
// m = 2^16 (2^l - d) / d + 1 truncated, t = n m / 2^16 truncated, the
// quotient is (t + (n - t) / 2) / 2^(l-1), each halving truncated (l = 0:
// neither). A power of two has m = 1, t = 0: a shift.

template <class T> inline bool small_blocks(int64 d) {
    if constexpr (std::is_same_v<T, uint8>) return d >= 1 && d * 255 < (int64(1) << 22);
    else if constexpr (std::is_same_v<T, int16>) return d >= 1 && d * 32768 < (int64(1) << 22);
    else return false;
}
template <class T> inline bool narrow_blocks(int64 d) { return std::is_same_v<T, uint8> && d >= 1 && d <= 257; }

// The divisor of int32 block sums: the float32 reciprocal.
struct Recip {
    float32 inv;
    explicit Recip(int64 d) : inv(1.0f / float32(d)) {}
};
// The divisor of uint16 block sums, 1 <= d <= 257 (narrow_blocks).
struct Div16 {
    uint16 m;
    uint8 s1, s2;
    explicit Div16(int64 d) {
        int l = 0;
        while ((int64(1) << l) < d) l++;
        m = uint16((int64(1) << 16) * ((int64(1) << l) - d) / d + 1);
        s1 = uint8(std::min(l, 1)), s2 = uint8(std::max(l - 1, 0));
    }
    bool shift() const { return m == 1; }
};
// The sum type that goes with each divisor.
template <class D> using SumOf = std::conditional_t<std::is_same_v<D, Div16>, uint16, int32>;

template <class T> VXK_INLINE T mean_of(int32 s, Recip r) {
    if constexpr (std::is_unsigned_v<T>) {
        return T(int32((float32(s) + 0.5f) * r.inv));
    } else {
        const int32 a = s < 0 ? -s : s, q = int32((float32(a) + 0.5f) * r.inv);
        return T(s < 0 ? -q : q);
    }
}
template <class T> VXK_INLINE T mean_of(uint16 n, Div16 v) {
    const uint16 t = uint16((uint32(n) * v.m) >> 16);
    return T(uint16(t + (uint16(n - t) >> v.s1)) >> v.s2);
}

// cs = in (first row of a block) or cs += in, over the n numbers of the blocks' columns.
template <class T, class S>
VXK_INLINE void column_sums_body(long n, const T* __restrict in, S* __restrict cs, bool first) {
    if (first)
        for (long i = 0; i < n; i++) cs[i] = S(in[i]);
    else
        for (long i = 0; i < n; i++) cs[i] = S(cs[i] + in[i]);
}

// The means of w blocks of sx pixels of ch numbers from their column sums.
template <int E, int SX, class T, class D>
VXK_INLINE void small_means_body(long w, long e, long sx_, const SumOf<D>* __restrict cs, D dv, T* __restrict out) {
    const long ch = E ? E : e, sx = SX ? SX : sx_;
    for (long j = 0; j < w; j++, cs += sx * ch, out += ch)
        for (long c = 0; c < ch; c++) {
            SumOf<D> s = 0;
            for (long r = 0; r < sx; r++) s = SumOf<D>(s + cs[r * ch + c]);
            out[c] = mean_of<T>(s, dv);
        }
}

// The same for blocks two pixels wide and E = 1 to 4: the sum of each column
// and the next pixel's, and its mean, are formed for every column in one
// contiguous pass over a stretch of blocks, then the means of the blocks'
// first pixels are kept.
template <int E, class T, class D>
VXK_INLINE void pair_means_body(long w, const SumOf<D>* __restrict cs, D dv, T* __restrict out) {
    constexpr long stretch = 256;
    T m[stretch * 2 * E];
    for (long j0 = 0; j0 < w; j0 += stretch) {
        const long jn = std::min(stretch, w - j0), n = jn * 2 * E - E;
        const SumOf<D>* c = cs + j0 * 2 * E;
        for (long i = 0; i < n; i++) m[i] = mean_of<T>(SumOf<D>(c[i] + c[i + E]), dv);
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

// The intrinsics start from undefined registers, which this compiler takes
// for uninitialised variables.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The first pixels of the 8 pairs of 3-byte pixels in 48 bytes (c0, c1, c2),
// as 16 bytes and 8.
VXK_AVX2 inline void first_of_pairs3(__m128i c0, __m128i c1, __m128i c2, __m128i& lo, __m128i& hi) {
    const __m128i a = _mm_setr_epi8(0, 1, 2, 6, 7, 8, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i b = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, 4, 8, 9, 10, 14);
    const __m128i c = _mm_setr_epi8(15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i d = _mm_setr_epi8(-1, 0, 4, 5, 6, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1);
    lo = _mm_or_si128(_mm_shuffle_epi8(c0, a), _mm_shuffle_epi8(c1, b));
    hi = _mm_or_si128(_mm_shuffle_epi8(c1, c), _mm_shuffle_epi8(c2, d));
}

// Every second pixel of a row of 3-byte pixels, w of them.
VXK_AVX2 inline void subsample_pairs3_u8_avx2(long w, const uint8* in, uint8* out) {
    long j = 0;
    for (; j + 8 <= w; j += 8, in += 48, out += 24) {
        __m128i lo, hi;
        first_of_pairs3(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), hi);
    }
    for (; j < w; j++, in += 6, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
}

// The column sums of a block at 16 columns: the uint16 sums of its earlier
// rows (when Earlier) and its k rows of uint8 that follow, stride apart (K:
// k at compile time, or 0).
template <bool Earlier, int K>
VXK_AVX2 VXK_INLINE __m256i block_columns16(const uint16* cs, const uint8* rows, long k, long stride) {
    __m256i n = Earlier ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cs)) : _mm256_setzero_si256();
    for (long r = 0; r < (K ? K : k); r++, rows += stride)
        n = _mm256_add_epi16(n, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows))));
    return n;
}
// The means of 16 pairs of columns i and i + 3 from offset o.
template <bool Shift, bool Earlier, int K>
VXK_AVX2 VXK_INLINE __m256i pair_means16(const uint16* cs, const uint8* rows, long k, long stride, long o, __m256i m,
                                     __m128i s1, __m128i s2) {
    const __m256i n = _mm256_add_epi16(block_columns16<Earlier, K>(cs + o, rows + o, k, stride),
                                       block_columns16<Earlier, K>(cs + o + 3, rows + o + 3, k, stride));
    if constexpr (Shift) return _mm256_srl_epi16(n, s2);
    const __m256i t = _mm256_mulhi_epu16(n, m);
    return _mm256_srl_epi16(_mm256_add_epi16(t, _mm256_srl_epi16(_mm256_sub_epi16(n, t), s1)), s2);
}
// uint8 pictures of 3 channels, the common case, blocks two pixels wide: the
// pair sums of 48 columns, their means as bytes, 24 of them kept, from the
// uint16 sums of the blocks' earlier rows (when Earlier) and their last k
// rows, summed as they are read.
template <bool Shift, bool Earlier, int K>
VXK_AVX2 void pair_means3_u16_avx2(long w, const uint16* cs, const uint8* rows, long k, long stride, Div16 dv, uint8* out) {
    const __m256i m = _mm256_set1_epi16(short(dv.m));
    const __m128i s1 = _mm_cvtsi32_si128(dv.s1), s2 = _mm_cvtsi32_si128(Shift ? dv.s1 + dv.s2 : dv.s2);
    long j = 0;
    // the 51 columns read stay inside the row's 6 w
    for (long o = 0; j + 9 <= w; j += 8, o += 48, out += 24) {
        const __m256i q0 = pair_means16<Shift, Earlier, K>(cs, rows, k, stride, o, m, s1, s2);
        const __m256i q1 = pair_means16<Shift, Earlier, K>(cs, rows, k, stride, o + 16, m, s1, s2);
        const __m256i q2 = pair_means16<Shift, Earlier, K>(cs, rows, k, stride, o + 32, m, s1, s2);
        const __m256i q01 = _mm256_permute4x64_epi64(_mm256_packus_epi16(q0, q1), 0xd8);
        const __m128i b2 = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(q2, q2), 0xd8));
        __m128i lo, hi;
        first_of_pairs3(_mm256_castsi256_si128(q01), _mm256_extracti128_si256(q01, 1), b2, lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), hi);
    }
    for (long i = j * 6; j < w; j++, i += 6, out += 3)
        for (long c = 0; c < 3; c++) {
            uint16 n = Earlier ? uint16(cs[i + c] + cs[i + c + 3]) : 0;
            for (long r = 0; r < k; r++) n = uint16(n + rows[r * stride + i + c] + rows[r * stride + i + c + 3]);
            out[c] = mean_of<uint8>(n, dv);
        }
}
template <class T, class S> void column_sums_sse2(long n, const T* in, S* cs, bool first) { column_sums_body(n, in, cs, first); }
template <class T, class S> VXK_AVX2 void column_sums_avx2(long n, const T* in, S* cs, bool first) { column_sums_body(n, in, cs, first); }
template <class T, class S> VXK_AVX512 void column_sums_avx512(long n, const T* in, S* cs, bool first) { column_sums_body(n, in, cs, first); }
// Adds a row of the blocks' columns to their sums (or starts them with it).
template <class T, class S> void column_sums(long n, const T* in, S* cs, bool first) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return column_sums_avx512(n, in, cs, first);
    case vexa_isa::avx2: return column_sums_avx2(n, in, cs, first);
    default: return column_sums_sse2(n, in, cs, first);
    }
}

// uint8 pictures of 3 channels, from int32 column sums, gather the two
// pixels of 4 blocks from 24 column sums with two permutations, 12 means per step.
VXK_AVX512 inline void pair_means3_u8_avx512(long w, const int32* cs, Recip r, uint8* out) {
    const __m512i first = _mm512_setr_epi32(0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 0, 0, 0, 0);
    const __m512i second = _mm512_setr_epi32(3, 4, 5, 9, 10, 11, 15, 16, 17, 21, 22, 23, 0, 0, 0, 0);
    const __m512 half = _mm512_set1_ps(0.5f), vinv = _mm512_set1_ps(r.inv);
    long j = 0;
    // the 32 sums read and the 16 bytes written stay inside the rows
    for (; j + 6 <= w; j += 4, cs += 24, out += 12) {
        const __m512i a = _mm512_loadu_si512(cs), b = _mm512_loadu_si512(cs + 16);
        const __m512i s = _mm512_add_epi32(_mm512_permutex2var_epi32(a, first, b),
                                           _mm512_permutex2var_epi32(a, second, b));
        const __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(s), half), vinv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(q));
    }
    if (j < w) pair_means_body<3>(w - j, cs, r, out);
}
#pragma GCC diagnostic pop

template <int E, class T, class D> void pair_means_sse2(long w, const SumOf<D>* cs, D dv, T* out) { pair_means_body<E>(w, cs, dv, out); }
template <int E, class T, class D> VXK_AVX2 void pair_means_avx2(long w, const SumOf<D>* cs, D dv, T* out) { pair_means_body<E>(w, cs, dv, out); }
template <int E, class T, class D> VXK_AVX512 void pair_means_avx512(long w, const SumOf<D>* cs, D dv, T* out) {
    if constexpr (E == 3 && std::is_same_v<T, uint8> && std::is_same_v<D, Recip>) pair_means3_u8_avx512(w, cs, dv, out);
    else pair_means_body<E>(w, cs, dv, out);
}
template <int E, class T, class D> void pair_means(long w, const SumOf<D>* cs, D dv, T* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return pair_means_avx512<E>(w, cs, dv, out);
    case vexa_isa::avx2: return pair_means_avx2<E>(w, cs, dv, out);
    default: return pair_means_sse2<E>(w, cs, dv, out);
    }
}

template <int E, int SX, class T, class D>
void small_means_sse2(long w, long e, long sx, const SumOf<D>* cs, D dv, T* out) { small_means_body<E, SX>(w, e, sx, cs, dv, out); }
template <int E, int SX, class T, class D>
VXK_AVX2 void small_means_avx2(long w, long e, long sx, const SumOf<D>* cs, D dv, T* out) { small_means_body<E, SX>(w, e, sx, cs, dv, out); }
template <int E, int SX, class T, class D>
VXK_AVX512 void small_means_avx512(long w, long e, long sx, const SumOf<D>* cs, D dv, T* out) { small_means_body<E, SX>(w, e, sx, cs, dv, out); }
template <int E, int SX, class T, class D> void small_means_at(long w, long e, long sx, const SumOf<D>* cs, D dv, T* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return small_means_avx512<E, SX>(w, e, sx, cs, dv, out);
    case vexa_isa::avx2: return small_means_avx2<E, SX>(w, e, sx, cs, dv, out);
    default: return small_means_sse2<E, SX>(w, e, sx, cs, dv, out);
    }
}
// The means of the w blocks of a row of blocks of d = sy * sx pixels, whose
// column sums are cs: int32 sums where small_blocks<T>(d) holds, uint16 where
// narrow_blocks<T>(d) does.
template <class T, class S> void small_block_means(long w, long e, long sx, int64 d, const S* cs, T* out) {
    using D = std::conditional_t<std::is_same_v<S, uint16>, Div16, Recip>;
    const D dv(d);
    with_channels(e, [&](auto E) {
        if constexpr (E.value != 0) {
            if (sx == 2) return pair_means<E.value>(w, cs, dv, out);
        }
        if (sx == 2) small_means_at<E.value, 2>(w, e, sx, cs, dv, out);
        else small_means_at<E.value, 0>(w, e, sx, cs, dv, out);
    });
}

// The same for a row of blocks whose last k rows are rows (stride apart), the
// sums of its earlier rows in cs when `earlier`; cs is left undefined.
template <class T, class S>
void block_row_means(long w, long e, long sx, int64 d, S* cs, bool earlier, const T* rows, long k, long stride, T* out) {
    if constexpr (std::is_same_v<S, uint16>) {
        if (e == 3 && sx == 2 && vexa_isa::level >= vexa_isa::avx2) {
            // both rows of a block in one packet, the common case, unrolled
            const Div16 dv(d);
            auto go = [&](auto shift) {
                constexpr bool Shift = decltype(shift)::value;
                if (earlier) pair_means3_u16_avx2<Shift, true, 0>(w, cs, rows, k, stride, dv, out);
                else if (k == 2) pair_means3_u16_avx2<Shift, false, 2>(w, cs, rows, k, stride, dv, out);
                else pair_means3_u16_avx2<Shift, false, 0>(w, cs, rows, k, stride, dv, out);
            };
            return dv.shift() ? go(std::true_type()) : go(std::false_type());
        }
    }
    for (long r = 0; r < k; r++) column_sums(w * sx * e, rows + r * stride, cs, !earlier && r == 0);
    small_block_means(w, e, sx, d, cs, out);
}

// Output pixel j is input pixel j * sx, for w output pixels.
template <int E, class T> void subsample_row(long w, long e, long sx, const T* __restrict in, T* __restrict out) {
    const long ch = E ? E : e;
    if constexpr (E == 3 && std::is_same_v<T, uint8>) {
        if (sx == 2 && vexa_isa::level >= vexa_isa::avx2) return subsample_pairs3_u8_avx2(w, in, out);
    }
    for (long j = 0; j < w; j++, out += ch)
        for (long c = 0; c < ch; c++) out[c] = in[j * sx * ch + c];
}
}  // namespace vexa
