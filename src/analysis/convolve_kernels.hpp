// Row kernels of #convolve's multiply-and-add path: each kernel cell scales a
// run of picture numbers by its value and stores or adds them into the output
// row. Rows wrap around: a run that passes the right edge goes on at column 0.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include "vexa/grid.hpp"
#include "vexa/numop.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <vector>

namespace vexa {
namespace convolve_kernels {

// Integer products and sums wrap in 32-bit two's complement and keep the low
// bits of the element type; computed unsigned so that no overflow is undefined.
template <class T> inline T wrap_mul(T a, T b) {
    return T(uint32(int32(a)) * uint32(int32(b)));
}
template <class T> inline T wrap_muladd(T d, T a, T b) {
    return T(uint32(int32(d)) + uint32(int32(a)) * uint32(int32(b)));
}

// The element steps of mul and muladd: d is the destination's number, s
// the source's, v the factor.
template <class T> struct Neg {
    static T f(T, T s, T) {
        if constexpr (std::is_same_v<T, float32>) return -s;  // the sign bit alone: 0 gives -0
        else return T(uint32(0) - uint32(int32(s)));
    }
};
template <class T> struct Mul {
    static T f(T, T s, T v) {
        if constexpr (std::is_same_v<T, float32>) return s * v;
        else return wrap_mul(s, v);
    }
};
template <class T> struct Add {
    static T f(T d, T s, T) {
        if constexpr (std::is_same_v<T, float32>) return d + s;
        else return T(uint32(int32(d)) + uint32(int32(s)));
    }
};
template <class T> struct Sub {
    static T f(T d, T s, T) {
        if constexpr (std::is_same_v<T, float32>) return d - s;
        else return T(uint32(int32(d)) - uint32(int32(s)));
    }
};
// float32 forms the sum in double and rounds once.
template <class T> struct MulAdd {
    static T f(T d, T s, T v) {
        if constexpr (std::is_same_v<T, float32>) return float32(double(d) + double(s) * double(v));
        else return wrap_muladd(d, s, v);
    }
};

// Blocks of 8 with a constant trip count, then the rest: the compiler
// vectorises the block body without a run-time alias check.
template <class F, class T> void each8(long n, T* __restrict d, const T* __restrict s, T v) {
    long i = 0;
    for (; i + 8 <= n; i += 8)
#pragma GCC unroll 8
        for (long k = 0; k < 8; k++) d[i + k] = F::f(d[i + k], s[i + k], v);
    for (; i < n; i++) d[i] = F::f(d[i], s[i], v);
}

// d[i] = s[i] * v; the factors 1 and -1 need no multiplication (uint8 has no -1).
template <class T> void mul(long n, T* d, const T* s, T v) {
    if (n <= 0) return;
    if (v == T(1)) std::memcpy(d, s, size_t(n) * sizeof(T));
    else if (!std::is_same_v<T, uint8> && v == T(-1)) each8<Neg<T>>(n, d, s, v);
    else each8<Mul<T>>(n, d, s, v);
}

// d[i] += s[i] * v.
template <class T> void muladd(long n, T* d, const T* s, T v) {
    if (n <= 0) return;
    if (v == T(1)) each8<Add<T>>(n, d, s, v);
    else if (!std::is_same_v<T, uint8> && v == T(-1)) each8<Sub<T>>(n, d, s, v);
    else each8<MulAdd<T>>(n, d, s, v);
}

// a modulo m into 0..m-1, for negative a as well; m > 0.
inline int32 wrap_index(int64 a, int32 m) {
    int64 r = a % m;
    return int32(r < 0 ? r + m : r);
}

// Geometry of a picture as the row kernels see it: H rows of W pixels of S numbers.
struct Picture {
    int32 H, W;
    long S;
    explicit Picture(const Dim& d) : H(d[0]), W(d[1]), S(long(d.prod(2))) {}
};

// Calls run(dest, src, numbers) over count pixels of picture row y from
// column x on, both wrapped into the picture; at most one run per pass of the
// row, so count <= W needs two runs at most.
template <class T, class D, class Run>
inline void row_runs(const Picture& p, const T* pic, D* dest, long count, int64 y, int64 x, Run&& run) {
    if (count <= 0) return;
    const int32 row = wrap_index(y, p.H);
    int32 col = wrap_index(x, p.W);
    const T* line = pic + long(row) * p.W * p.S;
    while (count > 0) {
        long s = std::min(count, long(p.W - col));
        run(dest, line + col * p.S, s * p.S);
        dest += s * p.S;
        count -= s;
        col = 0;
    }
}

// count pixels of row y from column x on, as they are.
template <class T> void copy_row(const Picture& p, const T* pic, T* dest, long count, int64 y, int64 x) {
    row_runs(p, pic, dest, count, y, x,
             [](T* d, const T* s, long n) { if (n > 0) std::memcpy(d, s, size_t(n) * sizeof(T)); });
}
// The same pixels times v, stored.
template <class T> void mul_row(const Picture& p, const T* pic, T* dest, long count, int64 y, int64 x, T v) {
    row_runs(p, pic, dest, count, y, x, [v](T* d, const T* s, long n) { mul(n, d, s, v); });
}
// The same pixels times v, added.
template <class T> void muladd_row(const Picture& p, const T* pic, T* dest, long count, int64 y, int64 x, T v) {
    row_runs(p, pic, dest, count, y, x, [v](T* d, const T* s, long n) { muladd(n, d, s, v); });
}

// One kernel cell that takes part: its place in the kernel's frame, the
// kernel element that applies there, and whether op may be skipped for it.
struct PlanEntry {
    int32 y, x, k;
    bool neutral;
};
typedef std::vector<PlanEntry> Plan;

// Output row r of outx pixels under "*" and "+": each cell scales its run of
// the picture into the row, the first one storing, the others adding. my and
// mx are the kernel's origin (0 without wrap-around).
template <class T>
void fast_row(const Picture& p, const T* pic, const Plan& plan, const T* kv, int32 r, int32 my, int32 mx,
              int32 outx, T* row) {
    if (plan.empty()) std::fill(row, row + long(outx) * p.S, T(0));
    for (size_t i = 0; i < plan.size(); i++) {
        const PlanEntry& e = plan[i];
        const int64 y = int64(r) + e.y - my, x = int64(e.x) - mx;
        if (i == 0) mul_row(p, pic, row, outx, y, x, kv[e.k]);
        else muladd_row(p, pic, row, outx, y, x, kv[e.k]);
    }
}

// Output row r under any operators: each cell's widened row (the picture row
// from the kernel's left edge on, op applied) is folded into the row from the
// cell's column on. Consecutive cells of a kernel row with equal values share
// one widened row of sx = outx + dbx - 1 pixels.
template <class T>
void general_row(const Picture& p, const T* pic, const Plan& plan, const T* kv, int32 r, int32 my, int32 mx,
                 int32 outx, long sx, Numop2* op, Numop2* fold, T seed, T* row, T* wide) {
    const long w = long(outx) * p.S;
    std::fill(row, row + w, seed);
    for (size_t i = 0; i < plan.size(); i++) {
        const PlanEntry& e = plan[i];
        const T v = kv[e.k];
        if (i == 0 || e.y != plan[i - 1].y || !(v == kv[plan[i - 1].k])) {
            copy_row(p, pic, wide, sx, int64(r) + e.y - my, -int64(mx));
            if (!e.neutral) op->on(T()).map(sx * p.S, wide, v);
        }
        fold->on(T()).zip(w, row, wide + long(e.x) * p.S);
    }
}

// ---------------------------------------------------------------- float32, all cells at once
// The same sums as fast_row for float32 with two cells or more, each output
// number taken through every cell in turn while it stays in a register,
// instead of one pass over the row per cell. The picture rows are read as
// double, converted once per row. The first cell gives s (factor 1), -s
// (factor -1) or s * v, each other one adds s * v in double and rounds to
// float32. That is muladd's result for every factor: the product of two
// float32 is exact in double and double rounding of a sum of two float32 is
// harmless, so d + s and d - s come out the same; the first cell's result is
// converted back to double by the next, so a signalling NaN is quieted there
// either way.
enum FirstCell { first_copy = 0, first_neg, first_mul };

// B numbers at a time: enough independent sums to cover the latency of the
// conversions, few enough to stay in the registers of the width.
template <int K0, int B>
VXK_INLINE void cells_body(long n, const double* const* src, const double* v, long cells, float32* __restrict out,
                           long at = 0) {
    const double v0 = v[0];
    auto first = [v0](double s) {
        if constexpr (K0 == first_copy) return float32(s);
        else if constexpr (K0 == first_neg) return float32(-s);
        else return float32(s * v0);
    };
    long i = 0;
    for (; i + B <= n; i += B) {
        float32 acc[B];
        const double* s0 = src[0] + at + i;
#pragma GCC unroll 64
        for (int b = 0; b < B; b++) acc[b] = first(s0[b]);
        for (long k = 1; k < cells; k++) {
            const double* sk = src[k] + at + i;
            const double vk = v[k];
#pragma GCC unroll 64
            for (int b = 0; b < B; b++) acc[b] = float32(double(acc[b]) + sk[b] * vk);
        }
#pragma GCC unroll 64
        for (int b = 0; b < B; b++) out[i + b] = acc[b];
    }
    for (; i < n; i++) {
        float32 a = first(src[0][at + i]);
        for (long k = 1; k < cells; k++) a = float32(double(a) + src[k][at + i] * v[k]);
        out[i] = a;
    }
}

// The conversion intrinsics start from an undefined register, which this
// compiler takes for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The wider forms in intrinsics, so that the sums stay in float32 registers
// between the cells (the compiler's form moves them through wider ones). A
// fused multiply-add in double is the same as a product and a sum there, the
// product being exact.
template <int K0> VXK_AVX2 void cells_avx2(long n, const double* const* src, const double* v, long cells, float32* out) {
    constexpr int R = 8;  // registers of 4 sums
    const __m256d v0 = _mm256_set1_pd(v[0]), sign = _mm256_set1_pd(-0.0);
    long i = 0;
    for (; i + 4 * R <= n; i += 4 * R) {
        __m128 acc[R];
        const double* s0 = src[0] + i;
        for (int j = 0; j < R; j++) {
            const __m256d x = _mm256_loadu_pd(s0 + 4 * j);
            if constexpr (K0 == first_copy) acc[j] = _mm256_cvtpd_ps(x);
            else if constexpr (K0 == first_neg) acc[j] = _mm256_cvtpd_ps(_mm256_xor_pd(x, sign));
            else acc[j] = _mm256_cvtpd_ps(_mm256_mul_pd(x, v0));
        }
        for (long k = 1; k < cells; k++) {
            const double* sk = src[k] + i;
            const __m256d vk = _mm256_set1_pd(v[k]);
            for (int j = 0; j < R; j++)
                acc[j] = _mm256_cvtpd_ps(_mm256_fmadd_pd(_mm256_loadu_pd(sk + 4 * j), vk, _mm256_cvtps_pd(acc[j])));
        }
        for (int j = 0; j < R; j++) _mm_storeu_ps(out + i + 4 * j, acc[j]);
    }
    if (i < n) cells_body<K0, 1>(n - i, src, v, cells, out + i, i);
}
template <int K0>
VXK_AVX512 void cells_avx512(long n, const double* const* src, const double* v, long cells, float32* out) {
    constexpr int R = 8;  // registers of 8 sums
    const __m512d v0 = _mm512_set1_pd(v[0]), sign = _mm512_set1_pd(-0.0);
    long i = 0;
    for (; i + 8 * R <= n; i += 8 * R) {
        __m256 acc[R];
        const double* s0 = src[0] + i;
        for (int j = 0; j < R; j++) {
            const __m512d x = _mm512_loadu_pd(s0 + 8 * j);
            if constexpr (K0 == first_copy) acc[j] = _mm512_cvtpd_ps(x);
            else if constexpr (K0 == first_neg) acc[j] = _mm512_cvtpd_ps(_mm512_xor_pd(x, sign));
            else acc[j] = _mm512_cvtpd_ps(_mm512_mul_pd(x, v0));
        }
        for (long k = 1; k < cells; k++) {
            const double* sk = src[k] + i;
            const __m512d vk = _mm512_set1_pd(v[k]);
            for (int j = 0; j < R; j++)
                acc[j] = _mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_loadu_pd(sk + 8 * j), vk, _mm512_cvtps_pd(acc[j])));
        }
        for (int j = 0; j < R; j++) _mm256_storeu_ps(out + i + 8 * j, acc[j]);
    }
    if (i < n) cells_body<K0, 1>(n - i, src, v, cells, out + i, i);
}
#pragma GCC diagnostic pop
// out[i] for i < n from src[k][i] and v[k] over count >= 1 cells.
template <int K0> void cells_at(long n, const double* const* src, const double* v, long count, float32* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return cells_avx512<K0>(n, src, v, count, out);
    case vexa_isa::avx2: return cells_avx2<K0>(n, src, v, count, out);
    default: return cells_body<K0, 16>(n, src, v, count, out);
    }
}
inline void cells(long n, const double* const* src, const double* v, long count, float32* out) {
    if (n <= 0) return;
    if (v[0] == 1.0) cells_at<first_copy>(n, src, v, count, out);
    else if (v[0] == -1.0) cells_at<first_neg>(n, src, v, count, out);
    else cells_at<first_mul>(n, src, v, count, out);
}

// ---------------------------------------------------------------- float32 in float32 registers
// When every partial sum of an output number is a multiple of 2^L smaller
// than 2^(L+53), it is exact in double, so the sum muladd forms there is the
// exact one and its rounding to float32 is the one rounding a float32 fused
// multiply-add makes: the same bits in twice the lanes and without the
// conversions. Which rows qualify follows from each picture row's smallest
// and largest numbers' exponents (RowStats) and the kernel's values.

// Over n numbers: the exponent of the lowest set bit among the nonzero ones
// (none_low when all are zero), an exponent e with every magnitude below
// 2^e, and whether all are finite.
struct RowStats {
    enum : int32 { none_low = 1 << 30 };
    int32 low = none_low, high = -(1 << 30);
    bool finite = true;
};
inline uint32 float_bits(float32 f) {
    uint32 b;
    std::memcpy(&b, &f, 4);
    return b;
}
inline float32 bits_float(uint32 b) {
    float32 f;
    std::memcpy(&f, &b, 4);
    return f;
}
// The exponent of b's lowest set bit (b a magnitude's bits, nonzero and
// finite): the significand's lowest bit, as a float32 power of two, read back.
VXK_INLINE int32 lowest_bit_exponent(uint32 b) {
    const uint32 e = b >> 23, normal = uint32(e != 0), sig = (b & 0x7fffffu) | (normal << 23);
    const int32 lsb = int32(float_bits(float32(int32(sig & (0u - sig)))) >> 23) - 127;
    return int32(e + (1u - normal)) - 150 + lsb;
}
// The stats are gathered while a row is copied, as two magnitudes' bits:
// the largest, and the smallest value of a number's lowest set bit (no_bits
// when every number is zero). The lowest bit's value is the number less the
// number without that bit, an exact difference; a power of two is its own.
enum : uint32 { no_bits = 0x7fffffffu };
inline RowStats stats_from(uint32 top, uint32 lowest) {
    RowStats st;
    st.finite = top < 0x7f800000u;
    if (top) st.high = int32(top >> 23) - 126, st.low = lowest_bit_exponent(lowest);
    return st;
}
template <class D>
VXK_INLINE void copy_stats_body(long i, long n, D* __restrict d, const float32* __restrict s, uint32& top,
                                uint32& lowest) {
    for (; i < n; i++) {
        const uint32 b = float_bits(s[i]) & 0x7fffffffu;
        const uint32 bit = (b & 0x7fffffu) ? float_bits(bits_float(b) - bits_float(b & (b - 1))) : b;
        top = std::max(top, b);
        lowest = std::min(lowest, b ? bit : uint32(no_bits));
        d[i] = D(s[i]);
    }
}
template <class D> VXK_AVX2 void copy_stats_avx2(long n, D* d, const float32* s, uint32& top, uint32& lowest) {
    const __m256i mag = _mm256_set1_epi32(0x7fffffff), frac = _mm256_set1_epi32(0x7fffff),
                  one = _mm256_set1_epi32(1), none = _mm256_set1_epi32(int(no_bits)), zero = _mm256_setzero_si256();
    __m256i t = _mm256_set1_epi32(int(top)), lo = _mm256_set1_epi32(int(lowest));
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        if constexpr (std::is_same_v<D, double>) {
            _mm256_storeu_pd(d + i, _mm256_cvtps_pd(_mm_loadu_ps(s + i)));
            _mm256_storeu_pd(d + i + 4, _mm256_cvtps_pd(_mm_loadu_ps(s + i + 4)));
        } else {
            _mm256_storeu_ps(d + i, x);
        }
        const __m256i b = _mm256_and_si256(_mm256_castps_si256(x), mag);
        t = _mm256_max_epu32(t, b);
        const __m256 bit = _mm256_sub_ps(_mm256_castsi256_ps(b),
                                         _mm256_castsi256_ps(_mm256_and_si256(b, _mm256_sub_epi32(b, one))));
        __m256i lb = _mm256_blendv_epi8(_mm256_castps_si256(bit), b,
                                        _mm256_cmpeq_epi32(_mm256_and_si256(b, frac), zero));
        lb = _mm256_blendv_epi8(lb, none, _mm256_cmpeq_epi32(b, zero));
        lo = _mm256_min_epu32(lo, lb);
    }
    alignas(32) uint32 tl[8], ll[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(tl), t);
    _mm256_store_si256(reinterpret_cast<__m256i*>(ll), lo);
    for (int k = 0; k < 8; k++) top = std::max(top, tl[k]), lowest = std::min(lowest, ll[k]);
    copy_stats_body(i, n, d, s, top, lowest);
}
// Some of these intrinsics start from an undefined register too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
template <class D> VXK_AVX512 void copy_stats_avx512(long n, D* d, const float32* s, uint32& top, uint32& lowest) {
    const __m512i mag = _mm512_set1_epi32(0x7fffffff), frac = _mm512_set1_epi32(0x7fffff),
                  one = _mm512_set1_epi32(1), none = _mm512_set1_epi32(int(no_bits));
    __m512i t = _mm512_set1_epi32(int(top)), lo = _mm512_set1_epi32(int(lowest));
    long i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512 x = _mm512_loadu_ps(s + i);
        if constexpr (std::is_same_v<D, double>) {
            _mm512_storeu_pd(d + i, _mm512_cvtps_pd(_mm256_loadu_ps(s + i)));
            _mm512_storeu_pd(d + i + 8, _mm512_cvtps_pd(_mm256_loadu_ps(s + i + 8)));
        } else {
            _mm512_storeu_ps(d + i, x);
        }
        const __m512i b = _mm512_and_si512(_mm512_castps_si512(x), mag);
        t = _mm512_max_epu32(t, b);
        const __m512 bit = _mm512_sub_ps(_mm512_castsi512_ps(b),
                                         _mm512_castsi512_ps(_mm512_and_si512(b, _mm512_sub_epi32(b, one))));
        __m512i lb = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(b, frac), b, _mm512_castps_si512(bit));
        lb = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(b, b), none, lb);
        lo = _mm512_min_epu32(lo, lb);
    }
    alignas(64) uint32 tl[16], ll[16];
    _mm512_store_si512(tl, t);
    _mm512_store_si512(ll, lo);
    for (int k = 0; k < 16; k++) top = std::max(top, tl[k]), lowest = std::min(lowest, ll[k]);
    copy_stats_body(i, n, d, s, top, lowest);
}
#pragma GCC diagnostic pop
// Copies n numbers from s to d (float32 or double), folding them into top
// and lowest.
template <class D> void copy_stats(long n, D* d, const float32* s, uint32& top, uint32& lowest) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return copy_stats_avx512(n, d, s, top, lowest);
    case vexa_isa::avx2: return copy_stats_avx2(n, d, s, top, lowest);
    default: return copy_stats_body(0, n, d, s, top, lowest);
    }
}
template <class D> RowStats copy_with_stats(long n, D* d, const float32* s) {
    uint32 top = 0, lowest = no_bits;
    copy_stats(n, d, s, top, lowest);
    return stats_from(top, lowest);
}

// Whether the sums of cells over rows of these stats and these factors are
// all exact in double (see above). Every partial sum is a multiple of 2^L,
// L the lowest product bit, and at most the sum of the products' magnitudes
// grown by a rounding per cell, which the factor 2 covers for far more cells
// than a kernel has.
inline bool sums_exact_in_double(long cells, const RowStats* const* st, const float32* v) {
    if (cells > (1L << 20)) return false;
    int64 low = RowStats::none_low;
    double bound = 0;
    for (long k = 0; k < cells; k++) {
        const uint32 b = float_bits(v[k]) & 0x7fffffffu;
        if (!st[k]->finite || b >= 0x7f800000u) return false;
        if (!b || st[k]->low == RowStats::none_low) continue;
        low = std::min(low, int64(st[k]->low) + lowest_bit_exponent(b));
        const uint64 pow2 = uint64(st[k]->high + 1023) << 52;  // 2^high as a double
        double scale;
        std::memcpy(&scale, &pow2, 8);
        bound += double(std::fabs(v[k])) * scale;
    }
    if (low == RowStats::none_low) return true;
    uint64 bits;
    std::memcpy(&bits, &bound, 8);
    const int64 top = int64(bits >> 52) - 1023 + 2;  // 2 * bound < 2^top
    return top <= low + 53 && top <= 127;
}

// out[i] from src[k][i] and v[k] over cells >= 1: the first cell gives s, -s
// or s * v, each other one a fused multiply-add.
template <int K0> VXK_INLINE float32 first_f32(float32 s, float32 v0) {
    if constexpr (K0 == first_copy) return s;
    else if constexpr (K0 == first_neg) return -s;
    else return s * v0;
}
template <int K0>
VXK_INLINE void fcells_tail(long i, long n, const float32* const* src, const float32* v, long cells, float32* out) {
    for (; i < n; i++) {
        float32 a = first_f32<K0>(src[0][i], v[0]);
        for (long k = 1; k < cells; k++) a = __builtin_fmaf(src[k][i], v[k], a);
        out[i] = a;
    }
}
template <int K0>
VXK_AVX2 void fcells_avx2(long n, const float32* const* src, const float32* v, long cells, float32* out) {
    constexpr int R = 8;  // registers of 8 sums
    const __m256 v0 = _mm256_set1_ps(v[0]), sign = _mm256_set1_ps(-0.f);
    long i = 0;
    for (; i + 8 * R <= n; i += 8 * R) {
        __m256 acc[R];
        for (int j = 0; j < R; j++) {
            const __m256 x = _mm256_loadu_ps(src[0] + i + 8 * j);
            if constexpr (K0 == first_copy) acc[j] = x;
            else if constexpr (K0 == first_neg) acc[j] = _mm256_xor_ps(x, sign);
            else acc[j] = _mm256_mul_ps(x, v0);
        }
        for (long k = 1; k < cells; k++) {
            const float32* sk = src[k] + i;
            const __m256 vk = _mm256_set1_ps(v[k]);
            for (int j = 0; j < R; j++) acc[j] = _mm256_fmadd_ps(_mm256_loadu_ps(sk + 8 * j), vk, acc[j]);
        }
        for (int j = 0; j < R; j++) _mm256_storeu_ps(out + i + 8 * j, acc[j]);
    }
    fcells_tail<K0>(i, n, src, v, cells, out);
}
template <int K0>
VXK_AVX512 void fcells_avx512(long n, const float32* const* src, const float32* v, long cells, float32* out) {
    constexpr int R = 8;  // registers of 16 sums
    const __m512 v0 = _mm512_set1_ps(v[0]), sign = _mm512_set1_ps(-0.f);
    long i = 0;
    for (; i + 16 * R <= n; i += 16 * R) {
        __m512 acc[R];
        for (int j = 0; j < R; j++) {
            const __m512 x = _mm512_loadu_ps(src[0] + i + 16 * j);
            if constexpr (K0 == first_copy) acc[j] = x;
            else if constexpr (K0 == first_neg) acc[j] = _mm512_xor_ps(x, sign);
            else acc[j] = _mm512_mul_ps(x, v0);
        }
        for (long k = 1; k < cells; k++) {
            const float32* sk = src[k] + i;
            const __m512 vk = _mm512_set1_ps(v[k]);
            for (int j = 0; j < R; j++) acc[j] = _mm512_fmadd_ps(_mm512_loadu_ps(sk + 16 * j), vk, acc[j]);
        }
        for (int j = 0; j < R; j++) _mm512_storeu_ps(out + i + 16 * j, acc[j]);
    }
    fcells_tail<K0>(i, n, src, v, cells, out);
}
// Only at AVX2 and AVX-512, which have the fused multiply-add.
template <int K0> void fcells_at(long n, const float32* const* src, const float32* v, long count, float32* out) {
    if (vexa_isa::level == vexa_isa::avx512) fcells_avx512<K0>(n, src, v, count, out);
    else fcells_avx2<K0>(n, src, v, count, out);
}
inline void fcells(long n, const float32* const* src, const float32* v, long count, float32* out) {
    if (n <= 0) return;
    if (v[0] == 1.f) fcells_at<first_copy>(n, src, v, count, out);
    else if (v[0] == -1.f) fcells_at<first_neg>(n, src, v, count, out);
    else fcells_at<first_mul>(n, src, v, count, out);
}

// The picture rows of one picture as the kernel's rows read them: sx pixels
// from column -mx on, wrapped around, in float32 or in double as the sums
// need them, with their stats, gathered by whichever copy is made first:
// the kind the last output row needed. Rings of dby rows, row u (unwrapped:
// r + ky for output row r) in slot u % dby.
struct FusedScratch {
    std::vector<const float32*> fsrc;
    std::vector<const double*> dsrc;
    std::vector<const RowStats*> stats_of;
    std::vector<float32> fv, frows;
    std::vector<double> dv, drows;
    std::vector<RowStats> stats;
    std::vector<int64> ftag, dtag, stag;
    long sx = 0, S = 0;
    int32 dby = 0;
    bool in_double = false;  // what the last output row's sums took

    void begin(long sx_, long S_, int32 dby_) {
        sx = std::max(sx_, 0L), S = S_, dby = std::max(dby_, 0);
        stats.assign(size_t(dby), RowStats());
        ftag.assign(size_t(dby), -1);
        dtag.assign(size_t(dby), -1);
        stag.assign(size_t(dby), -1);
        in_double = false;
    }
    size_t slot(int64 u) const { return size_t(u % dby); }
    template <class D> D* fill(std::vector<D>& rows, std::vector<int64>& tag, const Picture& p, const float32* pic,
                               int64 u, int32 my, int32 mx) {
        rows.resize(size_t(sx * S * dby));
        const size_t i = slot(u);
        D* d = rows.data() + long(i) * sx * S;
        if (tag[i] != u) {
            uint32 top = 0, lowest = no_bits;
            row_runs(p, pic, d, sx, u - my, -int64(mx),
                     [&](D* o, const float32* s, long n) { copy_stats(n, o, s, top, lowest); });
            if (stag[i] != u) stats[i] = stats_from(top, lowest), stag[i] = u;
            tag[i] = u;
        }
        return d;
    }
    const RowStats* row_stats(const Picture& p, const float32* pic, int64 u, int32 my, int32 mx) {
        if (in_double) fill(drows, dtag, p, pic, u, my, mx);
        else fill(frows, ftag, p, pic, u, my, mx);
        return &stats[slot(u)];
    }
};

// Output row r as fast_row makes it, for float32 (fs begun for the picture).
inline void fused_row(const Picture& p, const float32* pic, const Plan& plan, const float32* kv, int32 r, int32 my,
                      int32 mx, int32 outx, float32* row, FusedScratch& fs) {
    // One cell, or no vector width beyond SSE2's two doubles: the passes per
    // cell are as fast there.
    if (plan.size() < 2 || vexa_isa::level == vexa_isa::sse2) return fast_row(p, pic, plan, kv, r, my, mx, outx, row);
    const size_t cellc = plan.size();
    fs.stats_of.resize(cellc);
    fs.fv.resize(cellc);
    for (size_t i = 0; i < cellc; i++) {
        fs.fv[i] = kv[plan[i].k];
        fs.stats_of[i] = fs.row_stats(p, pic, int64(r) + plan[i].y, my, mx);
    }
    const long n = long(outx) * p.S;
    fs.in_double = !sums_exact_in_double(long(cellc), fs.stats_of.data(), fs.fv.data());
    if (!fs.in_double) {
        fs.fsrc.resize(cellc);
        for (size_t i = 0; i < cellc; i++)
            fs.fsrc[i] = fs.fill(fs.frows, fs.ftag, p, pic, int64(r) + plan[i].y, my, mx) + long(plan[i].x) * p.S;
        return fcells(n, fs.fsrc.data(), fs.fv.data(), long(cellc), row);
    }
    fs.dsrc.resize(cellc);
    fs.dv.resize(cellc);
    for (size_t i = 0; i < cellc; i++) {
        const PlanEntry& e = plan[i];
        fs.dv[i] = double(kv[e.k]);
        fs.dsrc[i] = fs.fill(fs.drows, fs.dtag, p, pic, int64(r) + e.y, my, mx) + long(e.x) * p.S;
    }
    cells(n, fs.dsrc.data(), fs.dv.data(), long(cellc), row);
}

}  // namespace convolve_kernels
}  // namespace vexa
