// Reduction loops over rows of an elements. The running value (the accumulator
// row of a fold, the seed row or previous output row of a scan) is the left
// operand of every step, the element of the current row the right one, and each
// column is combined in row order, so every path here gives the plain row-by-row
// left fold bit for bit: a float result is a float after every row, an integer
// one is stored in its type after every row.
//
// F supplies `static T f(T a, T b)`; for complex-pair operators T is
// std::complex<U> and an counts pairs. The loops check nothing and allocate
// nothing; the callers guarantee an >= 0, n >= 0 and that as and bs are disjoint.
#pragma once

#include <complex>

namespace vexa {
namespace vexa_reduce {

// Pins a float running value down as a float between two steps. GCC 12 merges
// the interleaved columns of a narrow fold into vector code that carries the
// value from one row to the next in double, skipping the rounding to float that
// the element function makes (seen with "avg" on rows of 2 and 3 at -O2). An
// empty asm that takes and gives back the rounded value in a register keeps
// each step whole and costs nothing: the running values are latency-bound
// chains either way. Integers have nothing to round.
#if defined(__x86_64__) || defined(__i386__)
#define VEXA_SETTLE(x) asm("" : "+x"(x))
#else
#define VEXA_SETTLE(x) asm("" : "+m"(x))
#endif
template <class T>
inline void settle(T&) {}
inline void settle(float& x) { VEXA_SETTLE(x); }
inline void settle(std::complex<float>& z) {
    float* parts = reinterpret_cast<float*>(&z);
    VEXA_SETTLE(parts[0]);
    VEXA_SETTLE(parts[1]);
}
#undef VEXA_SETTLE

// Rows of 1 to 4 elements (one to four picture channels): the running values
// live in locals for the whole call, so a row costs one load and one f per column
// and nothing goes through memory between rows.
template <class F, class T, int W>
inline void fold_narrow(long n, T* __restrict as, const T* __restrict bs) {
    T acc[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; j++) acc[j] = as[j];
    for (; n & 3; n--, bs += W) {
#pragma GCC unroll 4
        for (int j = 0; j < W; j++) {
            acc[j] = F::f(acc[j], bs[j]);
            settle(acc[j]);
        }
    }
    for (; n > 0; n -= 4, bs += 4 * W) {
#pragma GCC unroll 4
        for (int r = 0; r < 4; r++) {
#pragma GCC unroll 4
            for (int j = 0; j < W; j++) {
                acc[j] = F::f(acc[j], bs[r * W + j]);
                settle(acc[j]);
            }
        }
    }
#pragma GCC unroll 4
    for (int j = 0; j < W; j++) as[j] = acc[j];
}

// Columns per block of the wide loops: 64 bytes. A block has a trip count known
// at compile time, which lets the compiler vectorise it without a scalar tail
// or alias checks even at moderate optimisation; the last partial block runs
// column by column.
template <class T>
constexpr long wide_block() { return sizeof(T) >= 64 ? 1 : long(64 / sizeof(T)); }

// Any other width (0, or 5 and more): the accumulator row stays in memory and
// four rows go through it per pass, which quarters the traffic on `as`.
template <class F, class T>
inline void fold_wide(long an, long n, T* __restrict as, const T* __restrict bs) {
    constexpr long B = wide_block<T>();
    const long whole = an - an % B;
    for (; n & 3; n--, bs += an) {
        for (long j = 0; j + B <= an; j += B)
            for (long k = 0; k < B; k++) as[j + k] = F::f(as[j + k], bs[j + k]);
        for (long j = whole; j < an; j++) as[j] = F::f(as[j], bs[j]);
    }
    for (; n > 0; n -= 4, bs += 4 * an) {
        const T* __restrict b0 = bs;
        const T* __restrict b1 = bs + an;
        const T* __restrict b2 = bs + 2 * an;
        const T* __restrict b3 = bs + 3 * an;
        for (long j = 0; j + B <= an; j += B)
            for (long k = 0; k < B; k++)
                as[j + k] = F::f(F::f(F::f(F::f(as[j + k], b0[j + k]), b1[j + k]), b2[j + k]), b3[j + k]);
        for (long j = whole; j < an; j++)
            as[j] = F::f(F::f(F::f(F::f(as[j], b0[j]), b1[j]), b2[j]), b3[j]);
    }
}

// Narrow scan: the previous output row is kept in locals, so a step never waits
// for the store of the row before it.
template <class F, class T, int W>
inline void scan_narrow(long n, const T* __restrict as, T* __restrict bs) {
    T prev[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; j++) prev[j] = as[j];
    for (; n > 0; n--, bs += W) {
#pragma GCC unroll 4
        for (int j = 0; j < W; j++) {
            prev[j] = F::f(prev[j], bs[j]);
            settle(prev[j]);
            bs[j] = prev[j];
        }
    }
}

// One row against the row before it (the seed row for row 0).
template <class F, class T>
inline void scan_row(long an, const T* __restrict prev, T* __restrict cur) {
    constexpr long B = wide_block<T>();
    const long whole = an - an % B;
    for (long j = 0; j + B <= an; j += B)
        for (long k = 0; k < B; k++) cur[j + k] = F::f(prev[j + k], cur[j + k]);
    for (long j = whole; j < an; j++) cur[j] = F::f(prev[j], cur[j]);
}

template <class F, class T>
inline void scan_wide(long an, long n, const T* as, T* bs) {
    for (long r = 0; r < n; r++, bs += an) scan_row<F, T>(an, r ? bs - an : as, bs);
}

}  // namespace vexa_reduce

// as[j] <- f(as[j], row[j]) for every row of bs in order; bs is only read.
template <class F, class T>
inline void fold_loop(long an, long n, T* as, const T* bs) {
    using namespace vexa_reduce;
    switch (an) {
    case 1: fold_narrow<F, T, 1>(n, as, bs); break;
    case 2: fold_narrow<F, T, 2>(n, as, bs); break;
    case 3: fold_narrow<F, T, 3>(n, as, bs); break;
    case 4: fold_narrow<F, T, 4>(n, as, bs); break;
    default: fold_wide<F, T>(an, n, as, bs); break;
    }
}

// Rewrites the n rows of bs in place with their running results; row 0 is
// combined with the seed row as, which is only read.
template <class F, class T>
inline void scan_loop(long an, long n, const T* as, T* bs) {
    using namespace vexa_reduce;
    switch (an) {
    case 1: scan_narrow<F, T, 1>(n, as, bs); break;
    case 2: scan_narrow<F, T, 2>(n, as, bs); break;
    case 3: scan_narrow<F, T, 3>(n, as, bs); break;
    case 4: scan_narrow<F, T, 4>(n, as, bs); break;
    default: scan_wide<F, T>(an, n, as, bs); break;
    }
}
}  // namespace vexa
