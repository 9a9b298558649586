// What the core grid classes share among themselves.
#pragma once

#include "vexa/vexa.hpp"
#include "vexa/grid_helpers.hpp"
#include "grid_objects/defaults_and_checks.hpp"
#include <algorithm>
#include <cstring>
#include <vector>

namespace vexa {
// The sizes a[a0..a1) followed by b[b0..b1); "too many dimensions" past 15.
Dim dim_join(const Dim& a, int a0, int a1, const Dim& b, int b0, int b1);

// "same type please (in has int32; r has float32)" unless the types agree.
void expect_same_type(const char* a, NumberTypeE at, const char* b, NumberTypeE bt);

// The elements of g as the dimensions of grids to make: a target no grid
// may have is refused where it is given, not at every grid after.
inline Dim target_dims(const Grid& g) {
    Dim d = g.to_dim();
    check_grid_size(d);
    return d;
}

// Refuses operators on groups of numbers (the complex pairs) where the
// elements are taken one by one.
void expect_single_numbers(const Numop* op);

// Sends total copies of v on go, in blocks of at most 4096.
template <class T> void send_filled(GridOut& go, std::vector<uint64>& s, long total, T v) {
    long block = std::min(total, long(GridOut::MAX_PACKET_SIZE));
    T* fill = scratch_of<T>(s, block);
    std::fill(fill, fill + block, v);
    for (long i = 0; i < total && go.remaining(); i += block) go.send(std::min(block, total - i), fill);
}

}  // namespace vexa
