// Bitwise, shift and logical operators. On float32 the bitwise operators work
// on the operands truncated to int32, and the shifts multiply by powers of two.
#pragma once

#include "numop/elem.hpp"
#include <algorithm>

namespace vexa {
namespace vexa_numop {
struct OrBits { template <class X> static X g(X x, X y) { return X(x | y); } };
struct XorBits { template <class X> static X g(X x, X y) { return X(x ^ y); } };
struct AndBits { template <class X> static X g(X x, X y) { return X(x & y); } };

// The integer operation G on the element itself, or on float32 operands
// truncated to int32.
template <class T, class G> struct Bitwise : Op<T> {
    static T f(T a, T b) {
        if constexpr (is_float<T>) return T(G::g(to_int32(a), to_int32(b)));
        else return G::g(a, b);
    }
    // On float32 the scalar operand of map is truncated once per call rather
    // than once per block: GCC does not hoist its range check out of the loop.
    struct Bound {
        int32 b;
        T operator()(T a) const { return T(G::g(to_int32(a), b)); }
    };
    template <class X = T, std::enable_if_t<is_float<X>, int> = 0> static Bound bind(T b) {
        return Bound{to_int32(b)};
    }
};
template <class T> constexpr T all_ones() { return is_float<T> ? T(-1) : T(~0); }
}  // namespace vexa_numop

template <class T> struct Yor : vexa_numop::Bitwise<T, vexa_numop::OrBits> {
    static bool is_neutral(T x, LeftRight) { return x == 0; }
    // float32 has no all-ones value, so nothing absorbs there.
    static bool is_absorbent(T x, LeftRight) {
        return !vexa_numop::is_float<T> && x == vexa_numop::all_ones<T>();
    }
};

template <class T> struct Yxor : vexa_numop::Bitwise<T, vexa_numop::XorBits> {
    static bool is_neutral(T x, LeftRight) { return x == 0; }
};

template <class T> struct Yand : vexa_numop::Bitwise<T, vexa_numop::AndBits> {
    static void neutral(T* out, LeftRight) { *out = vexa_numop::all_ones<T>(); }
    // float32 has no all-ones value, so nothing is neutral there.
    static bool is_neutral(T x, LeftRight) {
        return !vexa_numop::is_float<T> && x == vexa_numop::all_ones<T>();
    }
    static bool is_absorbent(T x, LeftRight) { return x == 0; }
};

template <class T> struct Yshl : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return T(double(a) * std::pow(2.0, double(b)));
        else return T(vexa_numop::u(a) << (int32(b) & 31));
    }
    static bool is_neutral(T x, LeftRight side) { return side == at_right && x == 0; }
};

template <class T> struct Yshr : Op<T> {
    static T f(T a, T b) {
        if constexpr (vexa_numop::is_float<T>) return T(double(a) * std::pow(2.0, -double(b)));
        // An int16 shifted by 15 or more keeps only its sign, as by 15: said
        // so, the shift stays 16 bits wide in the vector loops.
        else if constexpr (std::is_same<T, int16>::value) return T(int32(a) >> std::min(int32(b) & 31, 15));
        else return T(int32(a) >> (int32(b) & 31));
    }
    static bool is_neutral(T x, LeftRight side) { return side == at_right && x == 0; }
};

// "&&" and "||" return one of their operands; only a is tested.
template <class T> struct Ysc_and : Op<T> {
    static T f(T a, T b) { return a == 0 ? a : b; }
    static void neutral(T* out, LeftRight) { *out = T(1); }
    static bool is_neutral(T x, LeftRight side) { return side == at_left && !(x == 0); }
    static bool is_absorbent(T x, LeftRight side) { return side == at_left && x == 0; }
};

template <class T> struct Ysc_or : Op<T> {
    static T f(T a, T b) { return a == 0 ? b : a; }
    static bool is_neutral(T x, LeftRight side) { return side == at_left && x == 0; }
    static bool is_absorbent(T x, LeftRight side) { return side == at_left && !(x == 0); }
};
}  // namespace vexa
