// Saturating sums and differences, distances, means and bit rotations.
#pragma once

#include "numop/elem.hpp"

namespace vexa {
template <class T> struct Yclipadd : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return a + b;
        else return clipadd(a, b);
    }
    static bool is_neutral(T x, LeftRight) { return x == 0; }
};

template <class T> struct Yclipsub : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return a - b;
        else return clipsub(a, b);
    }
    static bool is_neutral(T x, LeftRight side) { return x == 0 && side == at_right; }
};

// |a - b| of the difference wrapped to 32 bits (int16 keeps the low 16 bits, so
// distances from 32768 come out negative; int32 -2^31 stays itself).
template <class T> struct Yabssub : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if constexpr (is_float<T>) return T(std::fabs(double(a) - double(b)));
        else {
            int32 d = sub(a, b);
            return T(d < 0 ? neg(d) : d);
        }
    }
};

template <class T> struct Ysqsub : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if constexpr (is_float<T>) {
            double d = double(a) - double(b);
            return T(d * d);
        } else {
            int32 d = sub(a, b);
            return T(mul(d, d));
        }
    }
};

template <class T> struct Yavg : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return T((double(a) + double(b)) * 0.5f);
        else return T(vexa_numop::add(a, b) / 2);
    }
};

// Integers: the floor of the root of a*a + b*b formed in 32 bits; a negative sum
// or a root beyond the storing integer gives its most negative value.
template <class T> struct Yhypot : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if constexpr (is_float<T>) return T(std::sqrt(double(a) * a + double(b) * b));
        else return from_double<T>(std::floor(std::sqrt(double(add(mul(a, a), mul(b, b))))));
    }
};

namespace vexa_numop {
// a widened with its sign to 64 bits; rotated left by b & 63, with the bits
// brought in at the bottom taken from the right shift by (-b) & (w - 1).
template <class T> inline T rol(T a, T b) {
    constexpr uint32 w = sizeof(T) * 8;
    uint64 x = uint64(int64(a));
    uint32 c = u(b) & 63, d = (0u - u(b)) & (w - 1);
    return T((x << c) | (x >> d));
}
template <class T> inline T ror(T a, T b) {
    constexpr uint32 w = sizeof(T) * 8;
    uint64 x = uint64(int64(a));
    uint32 c = u(b) & 63, d = (0u - u(b)) & (w - 1);
    return T((x >> c) | (x << d));
}
}  // namespace vexa_numop

template <class T> struct Yrol : Op<T> {
    static T f(T a, T b) { return vexa_numop::rol(a, b); }
};
template <class T> struct Yror : Op<T> {
    static T f(T a, T b) { return vexa_numop::ror(a, b); }
};
}  // namespace vexa
