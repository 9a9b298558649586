// Building blocks of the element functions. Every function here is total: no
// input traps, overflows a signed type or converts a float out of range.
#pragma once

#include "vexa/numop.hpp"
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <type_traits>

namespace vexa {
// The functor base of element type T: the queries every operator answers the
// same unless it says otherwise (neutral 0, never neutral, never absorbent).
template <class T> struct Op {
    static void neutral(T* out, LeftRight) { *out = T(0); }
    static bool is_neutral(T, LeftRight) { return false; }
    static bool is_absorbent(T, LeftRight) { return false; }
};

namespace vexa_numop {

template <class T> constexpr bool is_float = std::is_floating_point<T>::value;

// The number type of an element, a pair's parts for complex pairs.
template <class T> struct scalar { typedef T type; };
template <class U> struct scalar<std::complex<U>> { typedef U type; };
template <class T> using scalar_t = typename scalar<T>::type;

template <class T> constexpr T lowest() {
    return is_float<T> ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::min();
}
template <class T> constexpr T highest() {
    return is_float<T> ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
}

// Integer arithmetic on the 32-bit two's complement values (uint8 zero-extended,
// int16 sign-extended), done unsigned so that it wraps; the caller keeps the low
// bits of the element type by converting the result.
inline uint32 u(int32 x) { return uint32(x); }
inline int32 s(uint32 x) { return int32(x); }
inline int32 add(int32 a, int32 b) { return s(u(a) + u(b)); }
inline int32 sub(int32 a, int32 b) { return s(u(a) - u(b)); }
inline int32 mul(int32 a, int32 b) { return s(u(a) * u(b)); }
inline int32 neg(int32 a) { return s(0u - u(a)); }

// The same on elements, keeping their low bits. Below 32 bits the promoted
// operands cannot overflow, and the narrow form lets the compiler keep narrow
// vector lanes.
template <class T> inline T wrap_add(T a, T b) { return sizeof(T) < 4 ? T(a + b) : T(add(a, b)); }
template <class T> inline T wrap_sub(T a, T b) { return sizeof(T) < 4 ? T(a - b) : T(sub(a, b)); }
template <class T> inline T wrap_mul(T a, T b) { return sizeof(T) < 4 ? T(a * b) : T(mul(a, b)); }

// Quotient and remainder truncated toward zero, for b != 0; the one quotient
// that does not fit (-2^31 / -1) wraps to -2^31, its remainder is 0.
inline int32 quo(int32 a, int32 b) { return b == -1 ? neg(a) : a / b; }
inline int32 rem(int32 a, int32 b) { return b == -1 ? 0 : a % b; }

// A real result stored into an element: truncation toward zero through a 32-bit
// (int32) or 16-bit (int16, uint8) signed integer; NaN and values outside that
// integer give its most negative value, which leaves 0 in a uint8.
template <class T> inline T from_double(double r);
template <> inline int32 from_double<int32>(double r) {
    return r > -2147483649.0 && r < 2147483648.0 ? int32(r) : std::numeric_limits<int32>::min();
}
template <> inline int16 from_double<int16>(double r) {
    return r > -32769.0 && r < 32768.0 ? int16(int32(r)) : int16(-32768);
}
template <> inline uint8 from_double<uint8>(double r) { return uint8(from_double<int16>(r)); }
template <> inline float32 from_double<float32>(double r) { return float32(r); }

// A float32 operand of an integer rule: truncation toward zero to int32, with
// the same bounds as from_double (no float32 lies strictly between -2^31 - 1
// and -2^31), compared in single precision so that it vectorises.
inline int32 to_int32(float32 x) {
    return x >= -2147483648.0f && x < 2147483648.0f ? int32(x) : std::numeric_limits<int32>::min();
}

constexpr double deg_to_rad = 0.00017453292519943294;  // pi/18000: hundredths of a degree
constexpr double rad_to_deg = 5729.5779513082325;      // 18000/pi

}  // namespace vexa_numop

// Saturating sum and difference: the exact result clamped to the type's range.
// Bytes saturate without widening (x + y <= 255 exactly when x <= 255 - y),
// so that the vector loops stay 8 bits wide.
inline uint8 clipadd(uint8 x, uint8 y) { return uint8(std::min(x, uint8(255 - y)) + y); }
inline uint8 clipsub(uint8 x, uint8 y) { return uint8(std::max(x, y) - y); }
inline int16 clipadd(int16 x, int16 y) {
    int32 r = int32(x) + y;
    return int16(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}
inline int16 clipsub(int16 x, int16 y) {
    int32 r = int32(x) - y;
    return int16(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}
inline int32 clipadd(int32 x, int32 y) {
    int64 r = int64(x) + y;
    return int32(r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : r);
}
inline int32 clipsub(int32 x, int32 y) {
    int64 r = int64(x) - y;
    return int32(r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : r);
}
// No wider type for int64: h is the exact floor of half the result, which
// cannot overflow and tells whether the result itself fits.
inline int64 clipadd(int64 x, int64 y) {
    int64 h = (x >> 1) + (y >> 1) + (x & y & 1);
    if (h < -(int64(1) << 62)) return INT64_MIN;
    if (h > (int64(1) << 62) - 1) return INT64_MAX;
    return int64(uint64(x) + uint64(y));
}
inline int64 clipsub(int64 x, int64 y) {
    int64 h = (x >> 1) - (y >> 1) - (~x & y & 1);
    if (h < -(int64(1) << 62)) return INT64_MIN;
    if (h > (int64(1) << 62) - 1) return INT64_MAX;
    return int64(uint64(x) - uint64(y));
}
}  // namespace vexa
