// Unary operators. Real functions on integers are computed in double and stored
// by from_double (an undefined result gives the most negative value); float32
// ones widen to double and round once.
#pragma once

#include "numop/elem.hpp"
#include <cstdlib>

namespace vexa {
// A double function of the element, stored into T.
#define VEXA_REAL_UNOP(NAME, EXPR)                       \
    template <class T> struct NAME {                     \
        static T f(T x_) {                               \
            using namespace vexa_numop;                  \
            double x = double(x_);                       \
            return from_double<T>(EXPR);                 \
        }                                                \
    };

VEXA_REAL_UNOP(Ysin, std::sin(x))
VEXA_REAL_UNOP(Ycos, std::cos(x))
VEXA_REAL_UNOP(Ytan, std::tan(x))
VEXA_REAL_UNOP(Ysinh, std::sinh(x))
VEXA_REAL_UNOP(Ycosh, std::cosh(x))
VEXA_REAL_UNOP(Ytanh, std::tanh(x))
VEXA_REAL_UNOP(Yexp, std::exp(x))
VEXA_REAL_UNOP(Ylog, std::log(x))
VEXA_REAL_UNOP(Yerf, std::erf(x))
VEXA_REAL_UNOP(Yerfc, std::erfc(x))
VEXA_REAL_UNOP(Ycbrt, std::cbrt(x))
VEXA_REAL_UNOP(Yexpm1, std::expm1(x))
VEXA_REAL_UNOP(Ylog1p, std::log1p(x))
VEXA_REAL_UNOP(Yfloor, std::floor(x))
VEXA_REAL_UNOP(Yceil, std::ceil(x))
VEXA_REAL_UNOP(Yasin, std::asin(x))
VEXA_REAL_UNOP(Yacos, std::acos(x))
VEXA_REAL_UNOP(Yatan, std::atan(x))
VEXA_REAL_UNOP(Yasinh, std::asinh(x))
VEXA_REAL_UNOP(Yacosh, std::acosh(x))
VEXA_REAL_UNOP(Yatanh, std::atanh(x))
#undef VEXA_REAL_UNOP

// Integers: the floor of the root; a negative element has none.
template <class T> struct Ysqrt {
    static T f(T x) {
        using namespace vexa_numop;
        if constexpr (is_float<T>) return T(std::sqrt(double(x)));
        else return from_double<T>(std::floor(std::sqrt(double(x))));
    }
};

namespace vexa_numop {
// The floor of the base-`base` logarithm of an integer: exact on every power,
// undefined (most negative value) for 0 and below.
template <class T> inline T ilog(T x, int32 base) {
    int32 v = x;
    if (v <= 0) return from_double<T>(std::log(double(v)));
    int32 k = 0;
    for (; v >= base; v /= base) k++;
    return T(k);
}
}  // namespace vexa_numop

template <class T> struct Ylog10 {
    static T f(T x) {
        if constexpr (vexa_numop::is_float<T>) return T(std::log(double(x)) / std::log(10.0));
        else return vexa_numop::ilog(x, 10);
    }
};
template <class T> struct Ylog2 {
    static T f(T x) {
        if constexpr (vexa_numop::is_float<T>) return T(std::log(double(x)) / std::log(2.0));
        else return vexa_numop::ilog(x, 2);
    }
};

// A draw of the platform generator reduced modulo the bound x (0 for a bound of
// 0, which draws nothing). float32 bounds are truncated to int32; a bound that
// does not fit is taken as -2^31.
template <class T> struct Yrand {
    static T f(T x) {
        using namespace vexa_numop;
        int32 n;
        if constexpr (is_float<T>) n = to_int32(x);
        else n = x;
        if (n == 0) return T(0);
        return T(rem(std::rand(), n));
    }
};

template <class T> struct Yweight {
    static T f(T x) {
        typedef typename std::make_unsigned<T>::type V;
        return T(__builtin_popcount(uint32(V(x))));
    }
};

template <class T> struct Yunary_minus {
    static T f(T x) {
        if constexpr (vexa_numop::is_float<T>) return -x;
        else return T(vexa_numop::neg(x));
    }
};
template <class T> struct Yunary_plus {
    static T f(T x) { return x; }
};
template <class T> struct Ylogic_not {
    static T f(T x) { return T(x == 0); }
};
template <class T> struct Ynot {
    static T f(T x) {
        if constexpr (vexa_numop::is_float<T>) return T(-1.0 - double(x));
        else return T(~int32(x));
    }
};
// Negates values below zero only: -0.0, NaN and the wrapping minimum stay.
template <class T> struct Yabs {
    static T f(T x) {
        if constexpr (vexa_numop::is_float<T>) return x < 0 ? -x : x;
        else return int32(x) < 0 ? T(vexa_numop::neg(x)) : x;
    }
};
}  // namespace vexa
