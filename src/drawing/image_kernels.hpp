// Per-pixel loops of the image drawing and compositing objects: the alpha
// blend of #draw_image and the layer blend of #layer. Host-free, so that they
// can be measured alone. Weights are on a scale of 256: 255 over 0 is 254.
#pragma once

#include "vexa/base.hpp"
#include <type_traits>

// Integer blends are computed wide enough that no product of two element
// differences overflows; the result keeps the low bits of T, as a store
// into T does.
__extension__ typedef __int128 int128;
template <class T> using Wide = std::conditional_t<(sizeof(T) < 4), int64, int128>;

// r + (t - r) * a / 256, the quotient of integers truncated toward zero.
template <class T> inline T alpha_mix(T r, T t, T a) {
    if constexpr (std::is_floating_point_v<T>) return T(r + (t - r) * a * 0.00390625f);
    else return T(Wide<T>(r) + (Wide<T>(t) - r) * a / 256);
}
// The opacity of a drawn pixel: a + (255 - a) * r3 / 256.
template <class T> inline T alpha_cover(T a, T r3) {
    if constexpr (std::is_floating_point_v<T>) return T(a + (255 - a) * r3 * 0.00390625f);
    else return T(Wide<T>(a) + (255 - Wide<T>(a)) * r3 / 256);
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
// channel, floored, kept in T.
template <class T> void layer_blend(long k, T* __restrict out, const T* __restrict src, const T* __restrict under) {
    for (long i = 0; i < k; i++) {
        Wide<T> a = src[4 * i + 3];
        for (int c = 0; c < 3; c++)
            out[3 * i + c] = T((Wide<T>(src[4 * i + c]) * a + Wide<T>(under[3 * i + c]) * (256 - a)) >> 8);
    }
}
