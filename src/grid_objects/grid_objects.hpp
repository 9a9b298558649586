// What the core grid classes share among themselves.
#pragma once

#include "vexa/vexa.hpp"
#include <vector>

// The sizes a[a0..a1) followed by b[b0..b1); "too many dimensions" past 15.
Dim dim_join(const Dim& a, int a0, int a1, const Dim& b, int b0, int b1);

// "same type please (in has int32; r has float32)" unless the types agree.
void expect_same_type(const char* a, NumberTypeE at, const char* b, NumberTypeE bt);

// Refuses operators on groups of numbers (the complex pairs) where the
// elements are taken one by one.
void expect_single_numbers(const Numop* op);

// A scratch block of n elements of T, kept by an object from packet to packet
// so that packets need no allocation of their own.
template <class T> T* scratch_of(std::vector<uint64>& s, long n) {
    s.resize(size_t((n * long(sizeof(T)) + 7) / 8));
    return reinterpret_cast<T*>(s.data());
}
