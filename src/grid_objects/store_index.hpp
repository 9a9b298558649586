// The block numbers of #store: index vectors turned into the row-major
// numbers of the blocks they address, every coordinate wrapped.
#pragma once

#include "vexa/vexa.hpp"
#include "grid_objects/defaults_and_checks.hpp"

namespace vexa {
// cols holds k columns of nd coordinates (column i: coordinate i of every
// vector); afterwards column 0 holds the block numbers over the axes
// 0..k-1 of dims. A whole column goes through each operator call: multiply
// by the axis size (a shift for powers of two), wrap (a mask for powers of
// two, the floored remainder otherwise), add. The caller makes sure that
// every block number is representable in T.
template <class T> void store_block_numbers(const Dim& dims, long nd, long k, T* cols) {
    for (long i = 0; i < k; i++) {
        int32 c = dims[int(i)];
        bool p2 = c > 0 && (c & (c - 1)) == 0;
        if (i > 0) {
            if (p2) op_shl->on(T()).map(nd, cols, T(__builtin_ctz(uint32(c))));
            else op_mul->on(T()).map(nd, cols, T(c));
        }
        T* col = cols + i * nd;
        if (p2) op_and->on(T()).map(nd, col, T(c - 1));
        else op_mod->on(T()).map(nd, col, T(c));
        if (i > 0) op_add->on(T()).zip(nd, cols, col);
    }
}
}  // namespace vexa
