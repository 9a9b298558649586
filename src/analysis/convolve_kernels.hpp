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

// float32 to double, n numbers.
VXK_INLINE void widen_body(long n, const float32* __restrict s, double* __restrict d) {
    for (long i = 0; i < n; i++) d[i] = double(s[i]);
}
inline void widen_sse2(long n, const float32* s, double* d) { widen_body(n, s, d); }
VXK_AVX2 inline void widen_avx2(long n, const float32* s, double* d) { widen_body(n, s, d); }
VXK_AVX512 inline void widen_avx512(long n, const float32* s, double* d) { widen_body(n, s, d); }
inline void widen(long n, const float32* s, double* d) {
    if (n <= 0) return;
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return widen_avx512(n, s, d);
    case vexa_isa::avx2: return widen_avx2(n, s, d);
    default: return widen_sse2(n, s, d);
    }
}

// The picture rows of one picture in double, as the kernel's rows read them:
// sx pixels from column -mx on, wrapped around. A ring of dby rows, row u
// (unwrapped: r + ky for output row r) in slot u % dby.
struct FusedScratch {
    std::vector<const double*> src;
    std::vector<double> v, rows;
    std::vector<int64> tag;
    long sx = 0, S = 0;
    int32 dby = 0;

    void begin(long sx_, long S_, int32 dby_) {
        sx = sx_, S = S_, dby = dby_;
        rows.resize(size_t(std::max(sx * S, 0L) * std::max(dby, 0)));
        tag.assign(size_t(std::max(dby, 0)), -1);
    }
    const double* row(const Picture& p, const float32* pic, int64 u, int32 my, int32 mx) {
        const size_t slot = size_t(u % dby);
        double* d = rows.data() + long(slot) * sx * S;
        if (tag[slot] != u) {
            row_runs(p, pic, d, sx, u - my, -int64(mx), [](double* o, const float32* s, long n) { widen(n, s, o); });
            tag[slot] = u;
        }
        return d;
    }
};

// Output row r as fast_row makes it, for float32 (fs begun for the picture).
inline void fused_row(const Picture& p, const float32* pic, const Plan& plan, const float32* kv, int32 r, int32 my,
                      int32 mx, int32 outx, float32* row, FusedScratch& fs) {
    // One cell, or no vector width beyond SSE2's two doubles: the passes per
    // cell are as fast there.
    if (plan.size() < 2 || vexa_isa::level == vexa_isa::sse2) return fast_row(p, pic, plan, kv, r, my, mx, outx, row);
    const size_t cellc = plan.size();
    fs.src.resize(cellc);
    fs.v.resize(cellc);
    for (size_t i = 0; i < cellc; i++) {
        const PlanEntry& e = plan[i];
        fs.v[i] = double(kv[e.k]);
        fs.src[i] = fs.row(p, pic, int64(r) + e.y, my, mx) + long(e.x) * p.S;
    }
    cells(long(outx) * p.S, fs.src.data(), fs.v.data(), long(cellc), row);
}

}  // namespace convolve_kernels
}  // namespace vexa
