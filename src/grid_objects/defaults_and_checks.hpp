// What the core grid objects share with the families built on them: the
// operators they use by default, and the checks of grid shapes.
#pragma once

#include "vexa/grid.hpp"
#include "vexa/numop.hpp"

namespace vexa {
// Looked up once when the grid unit prepares, read-only afterwards; null before.
extern Numop2* op_put;
extern Numop2* op_add;
extern Numop2* op_mul;
extern Numop2* op_div;
extern Numop2* op_mod;
extern Numop2* op_shl;
extern Numop2* op_and;

// Grid constraints: a single number or a one-dimensional list, and a
// one-dimensional list of dimension sizes.
void expect_max_one_dim(const Dim& d, NumberTypeE nt);
void expect_dim_dim_list(const Dim& d, NumberTypeE nt);

// Throws unless the n sizes of a from index ai on equal those of b from bi on.
void SAME_DIM(int n, const Dim& a, int ai, const Dim& b, int bi);

// Brings a stored grid's pending successor (its next) into use.
void snap_backstore(P<Grid>& r);
// The same for a successor kept beside the grid (one whose grid may be
// another object's too): it comes into use and the place is emptied.
void snap_backstore(P<Grid>& r, P<Grid>& pending);
}  // namespace vexa
