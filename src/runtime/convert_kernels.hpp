// The conversions between the streamed element types, as a sender applies
// them to packets of another type than it announced; a header of its own so
// that the kernels are tested without the host. The source and destination
// never overlap.
#pragma once

#include "vexa/grid_truncate.hpp"
#include "vexa/isa.hpp"
#include <immintrin.h>
#include <type_traits>

namespace vexa {
namespace convert_kernels {
// One element converted to the announced type: integers keep their low bits,
// floats are truncated toward zero (through 16 bits for uint8), and
// truncations that do not fit give the most negative value.
template <class To, class From> inline To convert_element(From x) {
    if constexpr (std::is_floating_point<From>::value && std::is_same<To, uint8>::value)
        return To(truncate_to<int16>(x));
    else if constexpr (std::is_floating_point<From>::value && std::is_integral<To>::value)
        return truncate_to<To>(x);
    else
        return To(x);
}

// A packet converted, once per vector width: the same element conversion,
// widened by the compiler. Widening bytes (a decoded picture streamed as
// int32) is bound by its stores, which the wider registers halve or quarter.
template <class T, class To> void convert_sse2(long n, const T* __restrict from, To* __restrict to) {
#pragma GCC ivdep
    for (long i = 0; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> VXK_AVX2 void convert_avx2(long n, const T* __restrict from, To* __restrict to) {
    long i = 0;
    if constexpr (std::is_same<T, uint8>::value && std::is_same<To, int32>::value) {
        // Bytes widened straight from memory, eight per instruction: the
        // compiler's own loop widens through 16 bits and takes half as many
        // instructions again.
        for (; i + 32 <= n; i += 32) {
            __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i)));
            __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 8)));
            __m256i c = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 16)));
            __m256i d = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + 24)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8), b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 16), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 24), d);
        }
    } else if constexpr (std::is_same<T, uint8>::value && std::is_same<To, int16>::value) {
        // The same for bytes to 16 bits (a picture turned to int16 for
        // arithmetic): widened from memory, no lane crossing.
        for (; i + 32 <= n; i += 32) {
            __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
            __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 16), b);
        }
    }
#pragma GCC ivdep
    for (; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> VXK_AVX512 void convert_avx512(long n, const T* __restrict from, To* __restrict to) {
#pragma GCC ivdep
    for (long i = 0; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> void convert_packet(long n, const T* from, To* to) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return convert_avx512(n, from, to);
    case vexa_isa::avx2: return convert_avx2(n, from, to);
    default: return convert_sse2(n, from, to);
    }
}
}  // namespace convert_kernels
}  // namespace vexa
