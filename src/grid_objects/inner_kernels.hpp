// The kernels of #inner: the sum-of-products rows and the row fillers of
// the general path, each with forms whose sizes are fixed at compile time.
#pragma once

#include "grid_objects/core_classes.hpp"
#include "vexa/isa.hpp"
#include <immintrin.h>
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

// Integers against a small right grid (both sizes fixed): the sums taken
// in the width of the type, which keeps the low bits of the 32-bit sums
// above, so that the loop over rows runs many rows to a vector (the rows'
// elements gathered by the compiler's shuffles) rather than one row at a
// time. Compiled for each vector width; the caller picks one per grid.
template <class T, int SJ, int SK>
VXK_INLINE void dot_small_body(long h, T* __restrict cs, const T* __restrict as, const T* __restrict bs) {
    using U = std::make_unsigned_t<T>;
    U b[SJ * SK];
    for (int q = 0; q < SJ * SK; q++) b[q] = U(bs[q]);
    for (long i = 0; i < h; i++)
        for (int c = 0; c < SK; c++) {
            U acc = 0;
            for (int j = 0; j < SJ; j++) acc = U(acc + U(uint32(U(as[i * SJ + j])) * uint32(b[j * SK + c])));
            cs[i * SK + c] = T(acc);
        }
}
template <class T, int SJ, int SK> void dot_small(long h, long, long, T* cs, const T* as, const T* bs) {
    dot_small_body<T, SJ, SK>(h, cs, as, bs);
}
template <class T, int SJ, int SK> VXK_AVX2 void dot_small_avx2(long h, long, long, T* cs, const T* as, const T* bs) {
    dot_small_body<T, SJ, SK>(h, cs, as, bs);
}
template <class T, int SJ, int SK>
VXK_AVX512 void dot_small_avx512(long h, long, long, T* cs, const T* as, const T* bs) {
    dot_small_body<T, SJ, SK>(h, cs, as, bs);
}

// Rows of 4 against one column (colour weights of a picture with 4
// channels), int16 and int32: products and pairwise sums of whole vectors
// with the weights repeated, every sum wrapping as above (the low bits of a
// sum do not depend on the width it was formed in); the horizontal sums
// leave the rows in the order of their pairs across the two halves of the
// vector, which one permutation puts back.
template <class T> VXK_AVX2 void dot4x1_avx2(long h, long, long, T* cs, const T* as, const T* bs) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "int16 or int32");
    constexpr long V = 32 / sizeof(T) / 4;  // rows in a vector
    __m256i w;
    if constexpr (sizeof(T) == 2) {
        w = _mm256_set1_epi64x(int64(uint16(bs[0])) | int64(uint16(bs[1])) << 16 | int64(uint16(bs[2])) << 32 |
                               int64(uint16(bs[3])) << 48);
    } else {
        w = _mm256_setr_epi32(bs[0], bs[1], bs[2], bs[3], bs[0], bs[1], bs[2], bs[3]);
    }
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    long i = 0;
    for (; i + 4 * V <= h; i += 4 * V) {
        const __m256i* p = reinterpret_cast<const __m256i*>(as + i * 4);
        __m256i r;
        if constexpr (sizeof(T) == 2) {
            // Pairs multiplied and summed into 32 bits, the pairs of a row
            // summed, and the low halves (what int16 keeps) packed: the
            // halves are below 2^16, so the packing never saturates.
            const __m256i low = _mm256_set1_epi32(0xFFFF);
            __m256i p0 = _mm256_madd_epi16(_mm256_loadu_si256(p), w);
            __m256i p1 = _mm256_madd_epi16(_mm256_loadu_si256(p + 1), w);
            __m256i p2 = _mm256_madd_epi16(_mm256_loadu_si256(p + 2), w);
            __m256i p3 = _mm256_madd_epi16(_mm256_loadu_si256(p + 3), w);
            r = _mm256_packus_epi32(_mm256_and_si256(_mm256_hadd_epi32(p0, p1), low),
                                    _mm256_and_si256(_mm256_hadd_epi32(p2, p3), low));
        } else {
            __m256i p0 = _mm256_mullo_epi32(_mm256_loadu_si256(p), w);
            __m256i p1 = _mm256_mullo_epi32(_mm256_loadu_si256(p + 1), w);
            __m256i p2 = _mm256_mullo_epi32(_mm256_loadu_si256(p + 2), w);
            __m256i p3 = _mm256_mullo_epi32(_mm256_loadu_si256(p + 3), w);
            r = _mm256_hadd_epi32(_mm256_hadd_epi32(p0, p1), _mm256_hadd_epi32(p2, p3));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cs + i), _mm256_permutevar8x32_epi32(r, order));
    }
    if (i < h) dot_small_body<T, 4, 1>(h - i, cs + i, as + i * 4, bs);
}

template <class T, int SJ, int SK> DotFn<T> dot_fixed() {
    if constexpr ((std::is_same<T, int16>::value || std::is_same<T, int32>::value) && SJ == 4 && SK == 1) {
        if (vexa_isa::level >= vexa_isa::avx2) return dot4x1_avx2<T>;
        return dot_small<T, SJ, SK>;
    } else if constexpr (std::is_integral<T>::value && SJ != 0 && SK != 0) {
        switch (vexa_isa::level) {
        case vexa_isa::avx512: return dot_small_avx512<T, SJ, SK>;
        case vexa_isa::avx2: return dot_small_avx2<T, SJ, SK>;
        default: return dot_small<T, SJ, SK>;
        }
    } else {
        return dot_add_mul<T, SJ, SK>;
    }
}

template <class T, int SJ> DotFn<T> dot_for_sk(long sk) {
    switch (sk) {
    case 1: return dot_fixed<T, SJ, 1>();
    case 2: return dot_fixed<T, SJ, 2>();
    case 3: return dot_fixed<T, SJ, 3>();
    case 4: return dot_fixed<T, SJ, 4>();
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
