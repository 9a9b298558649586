// The kernels of #inner: the sum-of-products rows and the row fillers of
// the general path, each with forms whose sizes are fixed at compile time.
#pragma once

#include "grid_objects/grid_objects.hpp"
#include <type_traits>

namespace inner_kernels {

// cs[c] = sum over j < sj of as[j] * bs[j*sk + c], for c < sk. SJ and SK fix
// the sizes at compile time (0: given at run time), so that the small cases
// unroll completely. Integers wrap as their type does: sums and products
// modulo 2^32 cut to the width give the same as wrapping at every step, so
// they can be accumulated in the output row, a row of B at a time (a loop
// over contiguous elements). Floats sum in long double, rounded once.
template <class T, int SJ, int SK>
void dot_add_mul(long sj, long sk, T* __restrict cs, const T* __restrict as, const T* __restrict bs) {
    if (SJ) sj = SJ;
    if (SK) sk = SK;
    if constexpr (std::is_integral<T>::value) {
        if (sk == 1) {  // one column: a plain dot product, summed in a register
            uint32 acc = 0;
            for (long j = 0; j < sj; j++) acc += uint32(as[j]) * uint32(bs[j]);
            cs[0] = T(acc);
            return;
        }
        for (long c = 0; c < sk; c++) cs[c] = 0;
        for (long j = 0; j < sj; j++) {
            uint32 x = uint32(as[j]);
            const T* row = bs + j * sk;
            for (long c = 0; c < sk; c++) cs[c] = T(uint32(cs[c]) + x * uint32(row[c]));
        }
    } else {
        for (long c = 0; c < sk; c++) {
            long double acc = 0;
            for (long j = 0; j < sj; j++) acc += (long double)as[j] * (long double)bs[j * sk + c];
            cs[c] = T(acc);
        }
    }
}

template <class T> using DotFn = void (*)(long, long, T*, const T*, const T*);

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
    default: return dot_add_mul<T, 0, 0>;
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
