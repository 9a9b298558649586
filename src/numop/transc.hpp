// Binary operators on transcendental formulas. Integer operands enter a double
// formula exactly and the result is stored by from_double; float32 operands are
// widened and the result rounded once. Angles are in hundredths of a degree.
#pragma once

#include "numop/elem.hpp"

namespace vexa {
// Evaluates a double formula of the two operands and stores it into T.
#define VEXA_REAL_BINOP(NAME, EXPR)                                              \
    template <class T> struct NAME : Op<T> {                                     \
        static T f(T a_, T b_) {                                                 \
            using namespace vexa_numop;                                          \
            double a = double(a_), b = double(b_);                               \
            return from_double<T>(EXPR);                                         \
        }                                                                        \
    };

VEXA_REAL_BINOP(Ysinmul, b * std::sin(a * deg_to_rad))
VEXA_REAL_BINOP(Ycosmul, b * std::cos(a * deg_to_rad))
VEXA_REAL_BINOP(Yatan2cd, std::atan2(a, b) * rad_to_deg)
VEXA_REAL_BINOP(Yatan2, std::atan2(a, b))
#undef VEXA_REAL_BINOP

// exp(a / b), the quotient formed in double; a zero b gives the quotient IEEE
// division gives (an infinity of the signs' product, NaN for a zero or NaN a).
template <class T> struct Ydivexp : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        double q;
        if (b != 0) q = double(a) / double(b);
        else if (a == 0 || a != a) q = std::numeric_limits<double>::quiet_NaN();
        else q = (a < 0) != std::signbit(double(b)) ? -HUGE_VAL : HUGE_VAL;
        return from_double<T>(std::exp(q));
    }
};

template <class T> struct Ytanhmul : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        return from_double<T>(double(b) * std::tanh(double(a) * deg_to_rad));
    }
    static bool is_absorbent(T x, LeftRight) { return x == 0; }
};

// A gamma curve on a scale of 256; b not above 0 gives 0 (a NaN b computes).
template <class T> struct Ygamma : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if (b <= 0) return T(0);
        return from_double<T>(std::floor(std::pow(double(a) * double(0.00390625f), 256.0 / double(b)) * 256.0) + 0.0);
    }
};

// Integers: a to the power b by squaring, wrapping at the element width; a
// negative exponent gives 0.
template <class T> struct Ypow : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if constexpr (is_float<T>) return T(std::pow(double(a), double(b)));
        else {
            int32 e = b;
            if (e < 0) return T(0);
            uint32 r = 1, x = u(a);
            for (;;) {
                if (e & 1) r *= x;
                e >>= 1;
                if (e == 0) return T(r);
                x *= x;
            }
        }
    }
};

// b * ln|a|, 0 for a = 0; int32 -2^31 keeps its sign and gives NaN.
template <class T> struct Ylogmul : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        if (a == 0) return T(0);
        double m;
        if constexpr (is_float<T>) m = std::fabs(double(a));
        else m = double(int32(a) < 0 ? neg(a) : int32(a));
        return from_double<T>(double(b) * std::log(m));
    }
};

// a * 2^b; float32 takes b truncated to int32.
template <class T> struct Yldexp : Op<T> {
    static T f(T a, T b) {
        using namespace vexa_numop;
        int32 e;
        if constexpr (is_float<T>) e = to_int32(b);
        else e = b;
        return from_double<T>(std::ldexp(double(a), e));
    }
};
}  // namespace vexa
