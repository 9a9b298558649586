// The grid viewer's pixel kernels, free of the host: samples to the bytes
// shown (the low 8 bits; floats truncated toward zero first) and bytes to
// the hexadecimal text of the slow transfer. One loop per element type.
#pragma once

#include "vexa/base.hpp"
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace vexa {
namespace see_pixels {

inline uint8 sample_byte(uint8 v) { return v; }
inline uint8 sample_byte(int16 v) { return uint8(v); }
inline uint8 sample_byte(int32 v) { return uint8(v); }
// Exact for every finite float: beyond the int32 range a float is an integer
// already, and its remainder by 256 is exact.
inline uint8 sample_byte(float32 v) {
    if (std::fabs(v) < 2147483648.f) return uint8(int32(v));
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(double(v), 256.0);
    return uint8(int(r < 0 ? r + 256 : r));
}

// n pixels of k channels (1 to 4) to n red, green, blue triples: one or two
// channels are grey, a fourth (or a second) is alpha and not shown.
template <class T> void to_rgb(const T* __restrict p, long n, int k, uint8* __restrict rgb) {
    if constexpr (std::is_same_v<T, uint8>) {
        if (k == 3) {
            std::memcpy(rgb, p, size_t(n) * 3);
            return;
        }
    }
    if (k < 3) {
        for (long i = 0; i < n; i++, p += k, rgb += 3) rgb[0] = rgb[1] = rgb[2] = sample_byte(p[0]);
    } else {
        for (long i = 0; i < n; i++, p += k, rgb += 3) {
            rgb[0] = sample_byte(p[0]);
            rgb[1] = sample_byte(p[1]);
            rgb[2] = sample_byte(p[2]);
        }
    }
}

// n bytes as 2n lower-case hexadecimal digits, high digit first.
inline void to_hex(const uint8* __restrict in, size_t n, char* __restrict out) {
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; i++) {
        out[2 * i] = hex[in[i] >> 4];
        out[2 * i + 1] = hex[in[i] & 15];
    }
}

}  // namespace see_pixels
}  // namespace vexa
