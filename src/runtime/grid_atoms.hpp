// Atom reading shared by the grid builders and the grid streaming code.
#pragma once

#include "vexa/grid.hpp"
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

// The library's own atom types.
#ifndef A_LIST
const t_atomtype A_LIST = t_atomtype(13);
const t_atomtype A_GRID = t_atomtype(14);
const t_atomtype A_GRIDOUT = t_atomtype(15);
#endif

std::string atom_text(const t_atom& a);

inline float32 atom_float(const t_atom& a) {
    if (a.a_type != A_FLOAT) RAISE("expected float, got %s", atom_text(a).c_str());
    return a.a_w.w_float;
}

// The half-open range [lo, hi) of each integer element type.
template <class T> struct Range {
    static constexpr double lo = double(std::numeric_limits<T>::min());
    static constexpr double hi = double(std::numeric_limits<T>::max()) + 1.0;
};

// A float rounded to the nearest integer (halves away from zero), refused
// outside the range of int32.
inline int32 atom_int32(const t_atom& a) {
    float32 r = float32(round(double(atom_float(a))));
    if (!(r >= float32(Range<int32>::lo) && r < float32(Range<int32>::hi)))
        RAISE("value %f is out of range", double(r));
    return int32(r);
}

// Truncation toward zero into To; NaN and values whose truncation does not
// fit give the most negative value of To.
template <class To, class From> inline To truncate_to(From x) {
    constexpr To lo = std::numeric_limits<To>::min();
    if constexpr (std::is_floating_point<From>::value) {
        double d = double(x);
        if (!(d > Range<To>::lo - 1.0 && d < Range<To>::hi)) return lo;
        return To(d);
    } else if constexpr (std::is_signed<From>::value) {
        if (int64(x) < int64(lo) || int64(x) > int64(std::numeric_limits<To>::max())) return lo;
    } else {
        if (uint64(x) > uint64(std::numeric_limits<To>::max())) return lo;
    }
    return To(x);
}
