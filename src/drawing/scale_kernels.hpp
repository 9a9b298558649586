// Row loops of the scaling objects, with a compile-time channel count for
// pictures of 1 to 4 channels (E = 0: any count, given at run time).
// Host-free, so that they can be measured alone.
#pragma once

#include "vexa/base.hpp"
#include <type_traits>

namespace vexa {
// Block sums of integers are exact in 64 bits; float32 pictures sum in float32.
template <class T> using BlockSum = std::conditional_t<std::is_floating_point_v<T>, float32, int64>;

// Calls f.template run<E>() with E the channel count when it is 1 to 4, else 0.
template <class F> inline void with_channels(long e, F&& f) {
    switch (e) {
    case 1: f(std::integral_constant<int, 1>()); break;
    case 2: f(std::integral_constant<int, 2>()); break;
    case 3: f(std::integral_constant<int, 3>()); break;
    case 4: f(std::integral_constant<int, 4>()); break;
    default: f(std::integral_constant<int, 0>()); break;
    }
}

// Each of w pixels written sx times in succession.
template <int E, class T> void widen_row(long w, long e, long sx, const T* __restrict in, T* __restrict out) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, in += ch)
        for (long r = 0; r < sx; r++, out += ch)
            for (long c = 0; c < ch; c++) out[c] = in[c];
}

// Output pixel j is input pixel j * sx, for w output pixels.
template <int E, class T> void subsample_row(long w, long e, long sx, const T* __restrict in, T* __restrict out) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, out += ch)
        for (long c = 0; c < ch; c++) out[c] = in[j * sx * ch + c];
}

// Adds the sx input pixels of each of w blocks to the block's sums.
template <int E, class T>
void add_block_row(long w, long e, long sx, const T* __restrict in, BlockSum<T>* __restrict sums) {
    const long ch = E ? E : e;
    for (long j = 0; j < w; j++, sums += ch)
        for (long r = 0; r < sx; r++, in += ch)
            for (long c = 0; c < ch; c++) sums[c] += in[c];
}

// The means of n integer block sums of d elements each, truncated toward zero.
template <class T> void block_means(long n, const int64* __restrict sums, int64 d, T* __restrict out) {
    for (long i = 0; i < n; i++) out[i] = T(sums[i] / d);
}
}  // namespace vexa
