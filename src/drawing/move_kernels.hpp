// The loops of #reverse and #transpose: items of a fixed size moved in a
// new order. Items of 1 to 16 bytes (the pixels of every picture type) get a
// form per size, chosen once per grid: fixed-size copies the compiler turns
// into plain moves, vector shuffles for the byte sizes of pictures; larger
// items take one block copy each. Host-free, so that they can be measured
// and tested alone.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace vexa {
namespace move_kernels {

// ---------------------------------------------------------------- reversal
// out item i = in item n - 1 - i, items of s bytes (S: fixed, 0: given).
template <int S> void reverse_fixed(long n, long s, const uint8* __restrict in, uint8* __restrict out) {
    if (S) s = S;
    in += (n - 1) * s;
    for (long i = 0; i < n; i++, in -= s, out += s) std::memcpy(out, in, size_t(s));
}

// Four items of 4 bytes (S 4), two of 8 (S 8) or eight of 2 (S 2) or sixteen
// of 1 (S 1) reversed within a vector.
template <int S> VXK_INLINE __m128i reverse_vector(__m128i v) {
    if constexpr (S == 1) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    if constexpr (S <= 2) {
        v = _mm_shufflelo_epi16(v, 0x1B);
        v = _mm_shufflehi_epi16(v, 0x1B);
        return _mm_shuffle_epi32(v, 0x4E);
    }
    if constexpr (S == 4) return _mm_shuffle_epi32(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}
// Items of 1, 2, 4 or 8 bytes: 16 bytes at a time, two vectors a step.
template <int S> void reverse_sse2(long n, long, const uint8* __restrict in, uint8* __restrict out) {
    constexpr long V = 16 / S;  // items in a vector
    long i = 0;
    for (; i + 2 * V <= n; i += 2 * V) {
        const uint8* src = in + (n - i - 2 * V) * S;
        __m128i a = _mm_loadu_si128((const __m128i*)src), b = _mm_loadu_si128((const __m128i*)(src + 16));
        _mm_storeu_si128((__m128i*)(out + i * S), reverse_vector<S>(b));
        _mm_storeu_si128((__m128i*)(out + i * S + 16), reverse_vector<S>(a));
    }
    if (i < n) reverse_fixed<S>(n - i, S, in, out + i * S);
}
// Items of 3 bytes: five a step, read from the byte before them and written
// with one byte to spare, both inside the row while a sixth item follows.
VXK_AVX2 inline void reverse3_ssse3(long n, long, const uint8* __restrict in, uint8* __restrict out) {
    const __m128i order = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
    long i = 0;
    for (; i + 6 <= n; i += 5) {
        __m128i v = _mm_loadu_si128((const __m128i*)(in + (n - i - 5) * 3 - 1));
        _mm_storeu_si128((__m128i*)(out + i * 3), _mm_shuffle_epi8(v, order));
    }
    if (i < n) reverse_fixed<3>(n - i, 3, in, out + i * 3);
}
// Items beyond 16 bytes: a block copy each.
inline void reverse_blocks(long n, long s, const uint8* __restrict in, uint8* __restrict out) {
    in += (n - 1) * s;
    for (long i = 0; i < n; i++, in -= s, out += s) std::memcpy(out, in, size_t(s));
}

using ReverseFn = void (*)(long n, long s, const uint8* in, uint8* out);

// The form for items of s bytes on this processor.
inline ReverseFn reverse_for(long s) {
    switch (s) {
    case 1: return reverse_sse2<1>;
    case 2: return reverse_sse2<2>;
    case 3: return vexa_isa::level >= vexa_isa::avx2 ? reverse3_ssse3 : reverse_fixed<3>;
    case 4: return reverse_sse2<4>;
    case 5: return reverse_fixed<5>;
    case 6: return reverse_fixed<6>;
    case 7: return reverse_fixed<7>;
    case 8: return reverse_sse2<8>;
    case 9: return reverse_fixed<9>;
    case 10: return reverse_fixed<10>;
    case 11: return reverse_fixed<11>;
    case 12: return reverse_fixed<12>;
    case 13: return reverse_fixed<13>;
    case 14: return reverse_fixed<14>;
    case 15: return reverse_fixed<15>;
    case 16: return reverse_fixed<16>;
    default: return reverse_blocks;
    }
}

// ---------------------------------------------------------------- transposition
// dst item (k, i) = src item (i, k) for i < h, k < w; strides in items.
// Tiles of TILE x TILE items keep both sides of a tile in the first-level
// cache however far apart their rows are.
constexpr long TILE = 32;

template <int S>
void transpose_fixed(long h, long w, long s, const uint8* __restrict src, long ss, uint8* __restrict dst, long ds) {
    if (S) s = S;
    for (long i0 = 0; i0 < h; i0 += TILE)
        for (long k0 = 0; k0 < w; k0 += TILE) {
            const long i1 = std::min(h, i0 + TILE), k1 = std::min(w, k0 + TILE);
            for (long k = k0; k < k1; k++) {
                uint8* d = dst + (k * ds + i0) * s;
                const uint8* p = src + (i0 * ss + k) * s;
                for (long i = i0; i < i1; i++, d += s, p += ss * s) std::memcpy(d, p, size_t(s));
            }
        }
}
// Items of 4 bytes: blocks of 4 x 4 turned in registers.
inline void transpose4_sse2(long h, long w, long, const uint8* __restrict src, long ss, uint8* __restrict dst,
                            long ds) {
    const float* a = reinterpret_cast<const float*>(src);
    float* b = reinterpret_cast<float*>(dst);
    for (long i0 = 0; i0 < h; i0 += TILE)
        for (long k0 = 0; k0 < w; k0 += TILE) {
            const long i1 = std::min(h, i0 + TILE), k1 = std::min(w, k0 + TILE);
            const long i4 = i0 + (i1 - i0) / 4 * 4, k4 = k0 + (k1 - k0) / 4 * 4;
            for (long i = i0; i < i4; i += 4) {
                for (long k = k0; k < k4; k += 4) {
                    const float* p = a + i * ss + k;
                    __m128 r0 = _mm_loadu_ps(p), r1 = _mm_loadu_ps(p + ss), r2 = _mm_loadu_ps(p + 2 * ss),
                           r3 = _mm_loadu_ps(p + 3 * ss);
                    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                    float* q = b + k * ds + i;
                    _mm_storeu_ps(q, r0);
                    _mm_storeu_ps(q + ds, r1);
                    _mm_storeu_ps(q + 2 * ds, r2);
                    _mm_storeu_ps(q + 3 * ds, r3);
                }
                for (long k = k4; k < k1; k++)
                    for (long r = 0; r < 4; r++) std::memcpy(b + k * ds + i + r, a + (i + r) * ss + k, 4);
            }
            for (long i = i4; i < i1; i++)
                for (long k = k0; k < k1; k++) std::memcpy(b + k * ds + i, a + i * ss + k, 4);
        }
}
// Items beyond 16 bytes: a block copy each, in tiles of about 16 KiB a side.
inline void transpose_blocks(long h, long w, long s, const uint8* __restrict src, long ss, uint8* __restrict dst,
                             long ds) {
    const long t = std::max(1L, TILE * 16 / s);
    for (long i0 = 0; i0 < h; i0 += t)
        for (long k0 = 0; k0 < w; k0 += t) {
            const long i1 = std::min(h, i0 + t), k1 = std::min(w, k0 + t);
            for (long k = k0; k < k1; k++)
                for (long i = i0; i < i1; i++) std::memcpy(dst + (k * ds + i) * s, src + (i * ss + k) * s, size_t(s));
        }
}

using TransposeFn = void (*)(long h, long w, long s, const uint8* src, long ss, uint8* dst, long ds);

inline TransposeFn transpose_for(long s) {
    switch (s) {
    case 1: return transpose_fixed<1>;
    case 2: return transpose_fixed<2>;
    case 3: return transpose_fixed<3>;
    case 4: return transpose4_sse2;
    case 5: return transpose_fixed<5>;
    case 6: return transpose_fixed<6>;
    case 7: return transpose_fixed<7>;
    case 8: return transpose_fixed<8>;
    case 9: return transpose_fixed<9>;
    case 10: return transpose_fixed<10>;
    case 11: return transpose_fixed<11>;
    case 12: return transpose_fixed<12>;
    case 13: return transpose_fixed<13>;
    case 14: return transpose_fixed<14>;
    case 15: return transpose_fixed<15>;
    case 16: return transpose_fixed<16>;
    default: return transpose_blocks;
    }
}

}  // namespace move_kernels
}  // namespace vexa
