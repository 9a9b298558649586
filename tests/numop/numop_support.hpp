// Shared by the operator tests: the registry started once, lookups by name and
// element comparison that treats every NaN as equal to every NaN.
#pragma once

#include "numop/registry.hpp"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

namespace vexa {

inline void start_registry() {
    static bool started = (startup_numop2(), startup_numop1(), true);
    (void)started;
}

inline Numop* find_op(const char* name) {
    start_registry();
    return numop_find(name);
}
inline Numop2* op2(const char* name) { return dynamic_cast<Numop2*>(find_op(name)); }
inline Numop1* op1(const char* name) { return dynamic_cast<Numop1*>(find_op(name)); }

// Same value, bit for bit, or both NaN.
template <class T> inline bool same(T x, T y) {
    if constexpr (std::is_floating_point<T>::value) {
        if (std::isnan(x) && std::isnan(y)) return true;
    }
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// The text of a Barf thrown by f, or "" when nothing is thrown.
template <class F> inline std::string barf_text(F f) {
    try {
        f();
    } catch (const Barf& b) {
        return b.text;
    }
    return "";
}
}  // namespace vexa
