// Row kernels of #convolve's multiply-and-add path: each kernel cell scales a
// run of picture numbers by its value and stores or adds them into the output
// row. Rows wrap around: a run that passes the right edge goes on at column 0.
#pragma once

#include "vexa/base.hpp"
#include "vexa/grid.hpp"
#include "vexa/numop.hpp"
#include <cstring>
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
template <class T, class Run>
inline void row_runs(const Picture& p, const T* pic, T* dest, long count, int64 y, int64 x, Run&& run) {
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

}  // namespace convolve_kernels
}  // namespace vexa
