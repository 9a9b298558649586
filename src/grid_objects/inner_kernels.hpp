// The kernels of #inner: the sum-of-products rows and the row fillers of
// the general path, each with forms whose sizes are fixed at compile time.
#pragma once

#include "grid_objects/core_classes.hpp"
#include <type_traits>

namespace vexa {
namespace inner_kernels {

// The sums of products of h rows of A (sj elements each) against B (sj
// rows of sk): cs[i*sk + c] = sum over j < sj of as[i*sj + j] * bs[j*sk + c].
// SJ and SK fix the sizes at compile time (0: given at run time), so that
// the small cases unroll completely and keep a row's sums in registers; the
// rows are looped over inside, with no call per row. Integers wrap as their
// type does: sums and products modulo 2^32 cut to the width give the same as
// wrapping at every step. Floats sum in long double, rounded once.
template <class T>
using DotAcc = std::conditional_t<std::is_integral<T>::value, uint32, long double>;

template <class T, int SJ, int SK>
void dot_add_mul(long h, long sj, long sk, T* __restrict cs, const T* __restrict as, const T* __restrict bs) {
    using Acc = DotAcc<T>;
    if (SJ) sj = SJ;
    if constexpr (SK != 0) {
        for (long i = 0; i < h; i++, as += sj, cs += SK) {
            Acc acc[SK] = {};
#pragma GCC unroll 4
            for (long j = 0; j < sj; j++) {
                Acc x = Acc(as[j]);
#pragma GCC unroll 4
                for (int c = 0; c < SK; c++) acc[c] += x * Acc(bs[j * SK + c]);
            }
#pragma GCC unroll 4
            for (int c = 0; c < SK; c++) cs[c] = T(acc[c]);
        }
    } else if constexpr (std::is_integral<T>::value) {
        // Wide rows: accumulated in the output row, a row of B at a time
        // (a loop over contiguous elements).
        for (long i = 0; i < h; i++, as += sj, cs += sk) {
            for (long c = 0; c < sk; c++) cs[c] = 0;
            for (long j = 0; j < sj; j++) {
                uint32 x = uint32(as[j]);
                const T* row = bs + j * sk;
                for (long c = 0; c < sk; c++) cs[c] = T(uint32(cs[c]) + x * uint32(row[c]));
            }
        }
    } else {
        for (long i = 0; i < h; i++, as += sj, cs += sk)
            for (long c = 0; c < sk; c++) {
                Acc acc = 0;
                for (long j = 0; j < sj; j++) acc += Acc(as[j]) * Acc(bs[j * sk + c]);
                cs[c] = T(acc);
            }
    }
}

template <class T> using DotFn = void (*)(long, long, long, T*, const T*, const T*);

template <class T, int SJ> DotFn<T> dot_for_sk(long sk) {
    switch (sk) {
    case 1: return dot_add_mul<T, SJ, 1>;
    case 2: return dot_add_mul<T, SJ, 2>;
    case 3: return dot_add_mul<T, SJ, 3>;
    case 4: return dot_add_mul<T, SJ, 4>;
    default: return dot_add_mul<T, SJ, 0>;
    }
}
template <class T> DotFn<T> dot_for(long sj, long sk) {
    switch (sj) {
    case 1: return dot_for_sk<T, 1>(sk);
    case 2: return dot_for_sk<T, 2>(sk);
    case 3: return dot_for_sk<T, 3>(sk);
    case 4: return dot_for_sk<T, 4>(sk);
    default: return dot_for_sk<T, 0>(sk);
    }
}

// Row i of as (h rows of SK elements) set to bs[i*sj]: column k of h rows.
template <class T, int SK> void inner_child(T* as, const T* bs, long sj, long sk, long h) {
    if (SK) sk = SK;
    auto& put = op_put->on(T());
    for (long i = 0; i < h; i++) put.map(sk, as + i * sk, bs[i * sj]);
}
template <class T> void inner_child_for(T* as, const T* bs, long sj, long sk, long h) {
    switch (sk) {
    case 1: return inner_child<T, 1>(as, bs, sj, sk, h);
    case 2: return inner_child<T, 2>(as, bs, sj, sk, h);
    case 3: return inner_child<T, 3>(as, bs, sj, sk, h);
    case 4: return inner_child<T, 4>(as, bs, sj, sk, h);
    default: return inner_child<T, 0>(as, bs, sj, sk, h);
    }
}

}  // namespace inner_kernels
}  // namespace vexa
