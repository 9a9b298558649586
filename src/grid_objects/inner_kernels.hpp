// The kernels of #inner: the sum-of-products rows and the row fillers of
// the general path, each with forms whose sizes are fixed at compile time.
#pragma once

#include "grid_objects/grid_objects.hpp"

namespace inner_kernels {

// Sums in a type wide enough that integer products wrap only where the
// element type does (modulo 2^32, cut to the width at the end), and floats
// are rounded once.
template <class T> struct DotAcc { typedef uint32 type; };
template <> struct DotAcc<float32> { typedef long double type; };

// cs[c] = sum over j < sj of as[j] * bs[j*sk + c], for c < sk. SJ and SK fix
// the sizes at compile time (0: given at run time), so that the small cases
// unroll completely.
template <class T, int SJ, int SK> void dot_add_mul(long sj, long sk, T* cs, const T* as, const T* bs) {
    typedef typename DotAcc<T>::type A;
    if (SJ) sj = SJ;
    if (SK) sk = SK;
    for (long c = 0; c < sk; c++) {
        A acc = 0;
        for (long j = 0; j < sj; j++) acc += A(as[j]) * A(bs[j * sk + c]);
        cs[c] = T(acc);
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
