// Reduction loops over rows: the accumulator row `as` is the left operand of
// every step, the rows of `bs` the right one. F supplies `static T f(T a, T b)`;
// for complex-pair operators T is std::complex<U>.
#pragma once

template <class F, class T>
inline void fold_loop(long an, long n, T* as, const T* bs) {
    for (long r = 0; r < n; r++, bs += an)
        for (long j = 0; j < an; j++) as[j] = F::f(as[j], bs[j]);
}

// Rewrites the n rows of bs in place; row 0 is combined with the seed row as,
// which is only read.
template <class F, class T>
inline void scan_loop(long an, long n, const T* as, T* bs) {
    if (n <= 0) return;
    for (long j = 0; j < an; j++) bs[j] = F::f(as[j], bs[j]);
    for (long r = 1; r < n; r++, bs += an)
        for (long j = 0; j < an; j++) bs[an + j] = F::f(bs[j], bs[an + j]);
}
