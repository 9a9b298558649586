// Arithmetic operators: sums, products, quotients and remainders. a is the left
// operand (the element overwritten), b the right one. Integer results wrap; a
// zero divisor gives 0.
#pragma once

#include "numop/elem.hpp"

namespace vexa {
template <class T> struct Yignore : Op<T> {
    static T f(T a, T) { return a; }
    static bool is_neutral(T, LeftRight side) { return side == at_right; }
    static bool is_absorbent(T, LeftRight side) { return side == at_left; }
};

template <class T> struct Yput : Op<T> {
    static T f(T, T b) { return b; }
    static bool is_neutral(T, LeftRight side) { return side == at_left; }
    static bool is_absorbent(T, LeftRight side) { return side == at_right; }
};

template <class T> struct Yadd : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return a + b;
        else return vexa_numop::wrap_add(a, b);
    }
    static bool is_neutral(T x, LeftRight) { return x == 0; }
};

template <class T> struct Ysub : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return a - b;
        else return vexa_numop::wrap_sub(a, b);
    }
    static bool is_neutral(T x, LeftRight side) { return x == 0 && side == at_right; }
};

template <class T> struct Ybus : Op<T> {
    static T f(T a, T b) { return Ysub<T>::f(b, a); }
    static bool is_neutral(T x, LeftRight side) { return x == 0 && side == at_left; }
};

template <class T> struct Ymul : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return a * b;
        else return vexa_numop::wrap_mul(a, b);
    }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight) { return x == 1; }
    static bool is_absorbent(T x, LeftRight) { return x == 0; }
};

// Fixed point with eight fraction bits: the product (wrapped to 32 bits) shifted
// right arithmetically. No float32 form.
template <class T> struct Ymulshr8 : Op<T> {
    static T f(T a, T b) { return T(vexa_numop::mul(a, b) >> 8); }
    // 256 does not fit in uint8, whose neutral is written as 0 and never matches.
    static void neutral(T* out, LeftRight) { *out = std::is_same<T, uint8>::value ? T(0) : T(256); }
    static bool is_neutral(T x, LeftRight) {
        if constexpr (std::is_same<T, uint8>::value) return false;
        else return x == 256;
    }
    static bool is_absorbent(T x, LeftRight) { return x == 0; }
};

namespace vexa_numop {

// a / b truncated toward zero; 0 for b = 0 (float32: +0, also for b = -0).
template <class T> inline T div(T a, T b) {
    if constexpr (is_float<T>) return b == 0 ? T(0) : a / b;
    else return b == 0 ? T(0) : T(quo(a, b));
}
// The truncated quotient lowered by one when the dividend is negative and the
// division inexact (the floor for a positive divisor); 0 for b = 0.
template <class T> inline T div2(T a, T b) {
    int32 A = a, B = b;
    if (B == 0) return T(0);
    int32 q = quo(A, B);
    if (A < 0 && rem(A, B) != 0) q -= 1;
    return T(q);
}
// Floored remainder: 0 or the sign of b; 0 for b = 0.
template <class T> inline T mod(T a, T b) {
    if constexpr (is_float<T>) {
        if (b == 0) return T(0);
        double q = std::floor(double(a) / double(b));
        double r = double(a) - double(b) * double(float32(q));
        return r == 0 ? T(0) : T(r);
    } else {
        int32 A = a, B = b;
        if (B == 0) return T(0);
        int32 r = rem(A, B);
        if (r != 0 && (r < 0) != (B < 0)) r += B;
        return T(r);
    }
}
// Truncated remainder: 0 or the sign of a; 0 for b = 0.
template <class T> inline T remainder(T a, T b) {
    if constexpr (is_float<T>) return b == 0 ? T(0) : std::fmod(a, b);
    else return b == 0 ? T(0) : T(rem(a, b));
}

}  // namespace vexa_numop

template <class T> struct Ydiv : Op<T> {
    static T f(T a, T b) { return vexa_numop::div(a, b); }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight side) { return x == 1 && side == at_right; }
};

template <class T> struct Ydiv2 : Op<T> {
    static T f(T a, T b) { return vexa_numop::div2(a, b); }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight side) { return x == 1 && side == at_right; }
};

template <class T> struct Yvid : Op<T> {
    static T f(T a, T b) { return vexa_numop::div(b, a); }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight side) { return x == 1 && side == at_left; }
};

template <class T> struct Yvid2 : Op<T> {
    static T f(T a, T b) { return vexa_numop::div2(b, a); }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight side) { return x == 1 && side == at_left; }
};

template <class T> struct Ymod : Op<T> {
    static T f(T a, T b) { return vexa_numop::mod(a, b); }
    static bool is_absorbent(T x, LeftRight side) { return side == at_left ? x == 0 : x == 1; }
};

template <class T> struct Ydom : Op<T> {
    static T f(T a, T b) { return vexa_numop::mod(b, a); }
    static bool is_absorbent(T x, LeftRight side) { return side == at_right ? x == 0 : x == 1; }
};

template <class T> struct Yrem : Op<T> {
    static T f(T a, T b) { return vexa_numop::remainder(a, b); }
    static bool is_absorbent(T x, LeftRight side) { return side == at_left ? x == 0 : x == 1; }
};

template <class T> struct Ymer : Op<T> {
    static T f(T a, T b) { return vexa_numop::remainder(b, a); }
    static bool is_absorbent(T x, LeftRight side) { return side == at_right ? x == 0 : x == 1; }
};
}  // namespace vexa
