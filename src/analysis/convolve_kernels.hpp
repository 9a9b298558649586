// Row kernels of #convolve's multiply-and-add path: each kernel cell scales a
// run of picture numbers by its value and stores or adds them into the output
// row. Rows wrap around: a run that passes the right edge goes on at column 0.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include "vexa/grid.hpp"
#include "vexa/numop.hpp"
#include <algorithm>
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
// float32 forms the exact sum and rounds it once: a fused multiply-add.
template <class T> struct MulAdd {
    static T f(T d, T s, T v) {
        if constexpr (std::is_same_v<T, float32>) return __builtin_fmaf(s, v, d);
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
    if (a >= 0 && a < m) return int32(a);  // most are, and a division is slow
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
// instead of one pass over the row per cell. The first cell gives s (factor
// 1), -s (factor -1) or s * v, each other one a fused multiply-add: muladd's
// step, the exact sum rounded once.
enum FirstCell { first_copy = 0, first_neg, first_mul };

template <int K0> VXK_INLINE float32 first_f32(float32 s, float32 v0) {
    if constexpr (K0 == first_copy) return s;
    else if constexpr (K0 == first_neg) return -s;
    else return s * v0;
}
// out[i] from i to n, one number at a time.
template <int K0>
VXK_INLINE void fcells_tail(long i, long n, const float32* const* src, const float32* v, long cells, float32* out) {
    for (; i < n; i++) {
        float32 a = first_f32<K0>(src[0][i], v[0]);
        for (long k = 1; k < cells; k++) a = __builtin_fmaf(src[k][i], v[k], a);
        out[i] = a;
    }
}

// R registers of sums from out[i] on; R of them hide the latency of the
// chain of multiply-adds each register goes through.
template <int K0, int R>
VXK_AVX2 VXK_INLINE void fblock_avx2(long i, const float32* const* src, const float32* v, long cells, float32* out) {
    __m256 acc[R];
    const __m256 v0 = _mm256_set1_ps(v[0]);
    for (int j = 0; j < R; j++) {
        const __m256 x = _mm256_loadu_ps(src[0] + i + 8 * j);
        if constexpr (K0 == first_copy) acc[j] = x;
        else if constexpr (K0 == first_neg) acc[j] = _mm256_xor_ps(x, _mm256_set1_ps(-0.f));
        else acc[j] = _mm256_mul_ps(x, v0);
    }
    for (long k = 1; k < cells; k++) {
        const float32* sk = src[k] + i;
        const __m256 vk = _mm256_set1_ps(v[k]);
        for (int j = 0; j < R; j++) acc[j] = _mm256_fmadd_ps(_mm256_loadu_ps(sk + 8 * j), vk, acc[j]);
    }
    for (int j = 0; j < R; j++) _mm256_storeu_ps(out + i + 8 * j, acc[j]);
}
template <int K0, int R>
VXK_AVX512 VXK_INLINE void fblock_avx512(long i, const float32* const* src, const float32* v, long cells,
                                         float32* out) {
    __m512 acc[R];
    const __m512 v0 = _mm512_set1_ps(v[0]);
    for (int j = 0; j < R; j++) {
        const __m512 x = _mm512_loadu_ps(src[0] + i + 16 * j);
        if constexpr (K0 == first_copy) acc[j] = x;
        else if constexpr (K0 == first_neg) acc[j] = _mm512_xor_ps(x, _mm512_set1_ps(-0.f));
        else acc[j] = _mm512_mul_ps(x, v0);
    }
    for (long k = 1; k < cells; k++) {
        const float32* sk = src[k] + i;
        const __m512 vk = _mm512_set1_ps(v[k]);
        for (int j = 0; j < R; j++) acc[j] = _mm512_fmadd_ps(_mm512_loadu_ps(sk + 16 * j), vk, acc[j]);
    }
    for (int j = 0; j < R; j++) _mm512_storeu_ps(out + i + 16 * j, acc[j]);
}
// Blocks of 8 registers, then of 4, 2 and 1 for the rest, and the last
// partial register computed again over the register's width before the end:
// out is no source row, so those numbers come out the same.
template <int K0>
VXK_AVX2 void fcells_avx2(long n, const float32* const* src, const float32* v, long cells, float32* out) {
    long i = 0;
    if (n >= 64) {
        // One register at the start, then on from where out is aligned:
        // stores that split cache lines cost more than the loads that do.
        fblock_avx2<K0, 1>(0, src, v, cells, out);
        i = long((0 - (uintptr_t(out) >> 2)) & 7);
    }
    for (; i + 64 <= n; i += 64) fblock_avx2<K0, 8>(i, src, v, cells, out);
    if (i + 32 <= n) fblock_avx2<K0, 4>(i, src, v, cells, out), i += 32;
    if (i + 16 <= n) fblock_avx2<K0, 2>(i, src, v, cells, out), i += 16;
    if (i + 8 <= n) fblock_avx2<K0, 1>(i, src, v, cells, out), i += 8;
    if (i < n && n >= 8) fblock_avx2<K0, 1>(n - 8, src, v, cells, out);
    else fcells_tail<K0>(i, n, src, v, cells, out);
}
template <int K0>
VXK_AVX512 void fcells_avx512(long n, const float32* const* src, const float32* v, long cells, float32* out) {
    long i = 0;
    if (n >= 128) {
        fblock_avx512<K0, 1>(0, src, v, cells, out);
        i = long((0 - (uintptr_t(out) >> 2)) & 15);
    }
    for (; i + 128 <= n; i += 128) fblock_avx512<K0, 8>(i, src, v, cells, out);
    if (i + 64 <= n) fblock_avx512<K0, 4>(i, src, v, cells, out), i += 64;
    if (i + 32 <= n) fblock_avx512<K0, 2>(i, src, v, cells, out), i += 32;
    if (i + 16 <= n) fblock_avx512<K0, 1>(i, src, v, cells, out), i += 16;
    if (i < n && n >= 16) fblock_avx512<K0, 1>(n - 16, src, v, cells, out);
    else fcells_tail<K0>(i, n, src, v, cells, out);
}
// The baseline has no fused multiply-add in its instructions, and fmaf's
// library form takes a call per number: the same result from doubles. The
// product of two float32 is exact there; the sum with the float32 so far is
// rounded "to odd" (toward zero, the last bit set when inexact, the error
// from Knuth's two-sum), which rounds on to float32 as the exact sum does.
VXK_INLINE __m128d add_to_odd(__m128d a, __m128d p) {
    const __m128d s = _mm_add_pd(a, p), bb = _mm_sub_pd(s, a), zero = _mm_setzero_pd();
    const __m128d err = _mm_add_pd(_mm_sub_pd(a, _mm_sub_pd(s, bb)), _mm_sub_pd(p, bb));
    // No error past an infinity or NaN: err is NaN there and neither below nor above 0.
    const __m128i inexact = _mm_castpd_si128(_mm_or_pd(_mm_cmplt_pd(err, zero), _mm_cmpgt_pd(err, zero)));
    const __m128i opposite =  // all ones where the error's sign is not the sum's
        _mm_shuffle_epi32(_mm_srai_epi32(_mm_castpd_si128(_mm_xor_pd(err, s)), 31), _MM_SHUFFLE(3, 3, 1, 1));
    __m128i b = _mm_add_epi64(_mm_castpd_si128(s), _mm_and_si128(opposite, inexact));  // a step toward 0
    b = _mm_or_si128(b, _mm_and_si128(inexact, _mm_set1_epi64x(1)));
    return _mm_castsi128_pd(b);
}
// 4 numbers in two registers of doubles, from out[i] on, R such groups.
template <int K0, int R>
VXK_INLINE void fblock_sse2(long i, const float32* const* src, const float32* v, long cells, float32* out) {
    __m128d lo[R], hi[R];
    const __m128 v0 = _mm_set1_ps(v[0]);
    for (int j = 0; j < R; j++) {
        __m128 x = _mm_loadu_ps(src[0] + i + 4 * j);
        if constexpr (K0 == first_neg) x = _mm_xor_ps(x, _mm_set1_ps(-0.f));
        else if constexpr (K0 == first_mul) x = _mm_mul_ps(x, v0);
        lo[j] = _mm_cvtps_pd(x), hi[j] = _mm_cvtps_pd(_mm_movehl_ps(x, x));
    }
    for (long k = 1; k < cells; k++) {
        const float32* sk = src[k] + i;
        const __m128d vk = _mm_set1_pd(double(v[k]));
        for (int j = 0; j < R; j++) {
            const __m128 x = _mm_loadu_ps(sk + 4 * j);
            const __m128d pl = _mm_mul_pd(_mm_cvtps_pd(x), vk), ph = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), vk);
            lo[j] = _mm_cvtps_pd(_mm_cvtpd_ps(add_to_odd(lo[j], pl)));
            hi[j] = _mm_cvtps_pd(_mm_cvtpd_ps(add_to_odd(hi[j], ph)));
        }
    }
    for (int j = 0; j < R; j++) _mm_storeu_ps(out + i + 4 * j, _mm_movelh_ps(_mm_cvtpd_ps(lo[j]), _mm_cvtpd_ps(hi[j])));
}
template <int K0> void fcells_sse2(long n, const float32* const* src, const float32* v, long cells, float32* out) {
    long i = 0;
    for (; i + 8 <= n; i += 8) fblock_sse2<K0, 2>(i, src, v, cells, out);
    for (; i + 4 <= n; i += 4) fblock_sse2<K0, 1>(i, src, v, cells, out);
    if (i < n && n >= 4) fblock_sse2<K0, 1>(n - 4, src, v, cells, out);
    else fcells_tail<K0>(i, n, src, v, cells, out);
}
template <int K0> void fcells_at(long n, const float32* const* src, const float32* v, long count, float32* out) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return fcells_avx512<K0>(n, src, v, count, out);
    case vexa_isa::avx2: return fcells_avx2<K0>(n, src, v, count, out);
    default: return fcells_sse2<K0>(n, src, v, count, out);
    }
}
// out[i] for i < n from src[k][i] and v[k] over count >= 1 cells.
inline void fcells(long n, const float32* const* src, const float32* v, long count, float32* out) {
    if (n <= 0) return;
    if (v[0] == 1.f) fcells_at<first_copy>(n, src, v, count, out);
    else if (v[0] == -1.f) fcells_at<first_neg>(n, src, v, count, out);
    else fcells_at<first_mul>(n, src, v, count, out);
}

// The picture rows as the kernel's rows read them. Output columns whose
// cells all lie inside the picture read it where it is; those nearer an edge
// than the kernel reaches (with wrap-around only) read short copies of the
// wrapped numbers, made once per picture row for the dby output rows that
// read it: a ring of dby rows, row u (unwrapped: r + ky for output row r) in
// slot u % dby, each with the pixels that the output columns before lo read
// and those that the output columns from hi on read. The columns inside are
// those from lo to hi.
struct FusedScratch {
    std::vector<const float32*> src;
    std::vector<float32> v, edges;
    std::vector<int64> tag;
    long S = 0, left = 0, right = 0;
    int32 dby = 0, mx = 0, lo = 0, hi = 0;

    // For a dby x dbx kernel with its origin at column mx and outx output
    // columns.
    void begin(const Picture& p, int32 dby_, int32 dbx, int32 mx_, int32 outx) {
        S = p.S, dby = std::max(dby_, 0), mx = mx_;
        lo = std::min(mx, outx);
        hi = std::min(outx, std::max(lo, p.W - dbx + 1 + mx));
        // Edges of a register's numbers at least (16 at AVX-512): one
        // number at a time, the chain of multiply-adds would wait on itself.
        const int32 reach = int32((16 + S - 1) / S);
        if (lo > 0) lo = std::min(std::max(lo, reach), hi);
        if (hi < outx) hi = std::max(std::min(hi, outx - reach), lo);
        left = lo > 0 ? long(lo) + dbx - 1 : 0;
        right = outx > hi ? long(outx - hi) + dbx - 1 : 0;
        tag.assign(size_t(dby), -1);
    }
    // Row u's copies, in slot i (u % dby): left pixels from column -mx on,
    // then right ones from column hi - mx on.
    const float32* edge_row(const Picture& p, const float32* pic, int64 u, size_t i, int32 my) {
        const long w = (left + right) * S;
        edges.resize(size_t(w * dby));
        float32* d = edges.data() + long(i) * w;
        if (tag[i] != u) {
            copy_row(p, pic, d, left, u - my, -int64(mx));
            copy_row(p, pic, d + left * S, right, u - my, int64(hi) - mx);
            tag[i] = u;
        }
        return d;
    }
};

// Output row r as fast_row makes it, for float32 (fs begun for the picture
// and kernel).
inline void fused_row(const Picture& p, const float32* pic, const Plan& plan, const float32* kv, int32 r, int32 my,
                      int32 mx, int32 outx, float32* row, FusedScratch& fs) {
    if (plan.size() < 2) return fast_row(p, pic, plan, kv, r, my, mx, outx, row);
    const size_t cellc = plan.size();
    const long S = p.S;
    fs.src.resize(cellc);
    fs.v.resize(cellc);
    for (size_t i = 0; i < cellc; i++) fs.v[i] = kv[plan[i].k];
    // The columns inside first: the picture's rows as they are. The cells
    // come a kernel row at a time, so each row is found once.
    const float32* line = nullptr;
    for (size_t i = 0; i < cellc; i++) {
        const PlanEntry& e = plan[i];
        if (i == 0 || e.y != plan[i - 1].y) line = pic + long(wrap_index(int64(r) + e.y - my, p.H)) * p.W * S;
        fs.src[i] = line + (long(fs.lo) + e.x - mx) * S;
    }
    fcells(long(fs.hi - fs.lo) * S, fs.src.data(), fs.v.data(), long(cellc), row + long(fs.lo) * S);
    if (!fs.left && !fs.right) return;
    const size_t base = size_t(r % fs.dby);
    for (size_t i = 0; i < cellc; i++) {
        const PlanEntry& e = plan[i];
        if (i == 0 || e.y != plan[i - 1].y) {
            size_t slot = base + size_t(e.y);
            if (slot >= size_t(fs.dby)) slot -= size_t(fs.dby);
            line = fs.edge_row(p, pic, int64(r) + e.y, slot, my);
        }
        fs.src[i] = line + long(e.x) * S;
    }
    fcells(long(fs.lo) * S, fs.src.data(), fs.v.data(), long(cellc), row);
    for (size_t i = 0; i < cellc; i++) fs.src[i] += fs.left * S;
    fcells(long(outx - fs.hi) * S, fs.src.data(), fs.v.data(), long(cellc), row + long(fs.hi) * S);
}

}  // namespace convolve_kernels
}  // namespace vexa
