// Comparisons, extremes and number theory. Comparisons give 1 or 0 in the
// element type; float32 compares by IEEE ordered comparison (NaN is unordered).
#pragma once

#include "numop/elem.hpp"

namespace vexa {
template <class T> struct Yeq : Op<T> {
    static T f(T a, T b) { return T(a == b); }
};
template <class T> struct Yne : Op<T> {
    static T f(T a, T b) { return T(a != b); }
};
template <class T> struct Ygt : Op<T> {
    static T f(T a, T b) { return T(a > b); }
    static bool is_absorbent(T x, LeftRight side) {
        return x == (side == at_left ? vexa_numop::lowest<T>() : vexa_numop::highest<T>());
    }
};
template <class T> struct Yle : Op<T> {
    static T f(T a, T b) { return T(a <= b); }
    static bool is_absorbent(T x, LeftRight side) { return Ygt<T>::is_absorbent(x, side); }
};
template <class T> struct Ylt : Op<T> {
    static T f(T a, T b) { return T(a < b); }
    static bool is_absorbent(T x, LeftRight side) {
        return x == (side == at_left ? vexa_numop::highest<T>() : vexa_numop::lowest<T>());
    }
};
template <class T> struct Yge : Op<T> {
    static T f(T a, T b) { return T(a >= b); }
    static bool is_absorbent(T x, LeftRight side) { return Ylt<T>::is_absorbent(x, side); }
};
// -1, 0 or 1; uint8 stores -1 as 255; NaN gives 0.
template <class T> struct Ycmp : Op<T> {
    static T f(T a, T b) { return T(int32(a > b) - int32(a < b)); }
};

// On float32, b when the two compare equal or either is NaN.
template <class T> struct Ymin : Op<T> {
    static T f(T a, T b) { return a < b ? a : b; }
    static void neutral(T* out, LeftRight) { *out = vexa_numop::highest<T>(); }
    static bool is_neutral(T x, LeftRight) { return x == vexa_numop::highest<T>(); }
    static bool is_absorbent(T x, LeftRight) { return x == vexa_numop::lowest<T>(); }
};
template <class T> struct Ymax : Op<T> {
    static T f(T a, T b) { return a > b ? a : b; }
    static void neutral(T* out, LeftRight) { *out = vexa_numop::lowest<T>(); }
    static bool is_neutral(T x, LeftRight) { return x == vexa_numop::lowest<T>(); }
    static bool is_absorbent(T x, LeftRight) { return x == vexa_numop::highest<T>(); }
};

namespace vexa_numop {
// Euclid's algorithm with remainders taking the sign of the divisor: for b != 0
// the greatest common divisor of |a| and |b| with the sign of b; gcd(a, 0) = a.
inline int32 gcd(int32 x, int32 y) {
    while (y != 0) {
        int32 r = rem(x, y);
        if (r != 0 && (r < 0) != (y < 0)) r += y;
        x = y;
        y = r;
    }
    return x;
}
// Binary (halving and subtracting) gcd on the magnitudes, with gcd's sign rule.
inline int32 gcd2(int32 a, int32 b) {
    if (a == 0) return b;
    if (b == 0) return a;
    uint32 u = b < 0 ? 0u - uint32(b) : uint32(b);
    uint32 v = a < 0 ? 0u - uint32(a) : uint32(a);
    int k = 0;
    while (((u | v) & 1) == 0) { u >>= 1; v >>= 1; k++; }
    while (v != 0) {
        while ((v & 1) == 0) v >>= 1;
        if (u & 1) {
            if (v >= u) v -= u; else u -= v;
        } else {
            u >>= 1;
        }
    }
    uint32 g = u << k;
    return b < 0 ? s(0u - g) : s(g);
}
// a * b / gcd(a, b) in 64 bits: the sign of a; 0 when either is 0.
inline int32 lcm(int32 a, int32 b) {
    if (a == 0 || b == 0) return 0;
    return int32(uint64((int64(a) * b) / gcd(a, b)));
}
}  // namespace vexa_numop

template <class T> struct Ygcd : Op<T> {
    static T f(T a, T b) { return T(vexa_numop::gcd(a, b)); }
    static bool is_neutral(T x, LeftRight) { return x == 0; }
    static bool is_absorbent(T x, LeftRight) { return x == 1; }
};
template <class T> struct Ygcd2 : Op<T> {
    static T f(T a, T b) { return T(vexa_numop::gcd2(a, b)); }
    static bool is_neutral(T x, LeftRight) { return x == 0; }
    static bool is_absorbent(T x, LeftRight) { return x == 1; }
};
template <class T> struct Ylcm : Op<T> {
    static T f(T a, T b) { return T(vexa_numop::lcm(a, b)); }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight) { return x == 1; }
    static bool is_absorbent(T x, LeftRight) { return x == 0; }
};
}  // namespace vexa
