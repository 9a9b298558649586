// Per-pixel loops of the image drawing and compositing objects: the alpha
// blend of #draw_image and the layer blend of #layer. Host-free, so that they
// can be measured alone. Weights are on a scale of 256: 255 over 0 is 254.
#pragma once

#include "vexa/base.hpp"
#include <type_traits>

namespace vexa {
// Integer blends are computed wide enough that no product overflows: 32
// bits hold those of uint8 and int16 elements, 64 bits those of int32. The
// result keeps the low bits of T, as a store into T does.
template <class T> using AlphaWide = std::conditional_t<(sizeof(T) < 4), int32, int64>;

// r + (t - r) * a / 256, the quotient of integers truncated toward zero.
template <class T> inline T alpha_mix(T r, T t, T a) {
    using W = AlphaWide<T>;
    if constexpr (std::is_floating_point_v<T>) return T(r + (t - r) * a * 0.00390625f);
    else return T(W(r) + (W(t) - r) * a / 256);
}
// The opacity of a drawn pixel: a + (255 - a) * r3 / 256.
template <class T> inline T alpha_cover(T a, T r3) {
    using W = AlphaWide<T>;
    if constexpr (std::is_floating_point_v<T>) return T(a + (255 - a) * r3 * 0.00390625f);
    else return T(W(a) + (255 - W(a)) * r3 / 256);
}

// n pixels of a 3-channel row s blended towards the operator's results t by
// the weights in channel 3 of the 4-channel image pixels img.
template <class T> void alpha_blend3(long n, T* __restrict s, const T* __restrict t, const T* __restrict img) {
    for (long i = 0; i < n; i++)
        for (int c = 0; c < 3; c++) s[3 * i + c] = alpha_mix(s[3 * i + c], t[3 * i + c], img[4 * i + 3]);
}
// The same for a 4-channel row, whose channel 3 takes the drawn opacity.
template <class T> void alpha_blend4(long n, T* __restrict s, const T* __restrict t, const T* __restrict img) {
    for (long i = 0; i < n; i++) {
        T a = img[4 * i + 3];
        for (int c = 0; c < 3; c++) s[4 * i + c] = alpha_mix(s[4 * i + c], t[4 * i + c], a);
        s[4 * i + 3] = alpha_cover(a, s[4 * i + 3]);
    }
}

// k pixels of RGBA src over RGB under: (s * a + d * (256 - a)) >> 8 per
// channel, floored, kept in T. The sum may not fit a signed word, but the
// bits kept (8 up to 8 + the bits of T) are the same in unsigned arithmetic
// modulo 2^32 or 2^64, which cannot overflow.
template <class T> void layer_blend(long k, T* __restrict out, const T* __restrict src, const T* __restrict under) {
    using U = std::conditional_t<(sizeof(T) < 4), uint32, uint64>;
    using S = std::conditional_t<(sizeof(T) < 4), int32, int64>;
    for (long i = 0; i < k; i++) {
        U a = U(S(src[4 * i + 3])), b = U(256 - S(src[4 * i + 3]));
        for (int c = 0; c < 3; c++) {
            U sum = U(S(src[4 * i + c])) * a + U(S(under[3 * i + c])) * b;
            out[3 * i + c] = T(std::make_unsigned_t<T>(sum >> 8));
        }
    }
}
}  // namespace vexa
