// What the analysis, filtering and signal-bridge classes share: the grid
// constraints they attach to their grid fields, and the storing of a grid
// into such a field by a method.
#pragma once

#include "grid_objects/core_classes.hpp"

namespace vexa {
// Grid constraints (see P::but).
void expect_convolution_matrix(const Dim& d, NumberTypeE nt);  // exactly two dimensions
void expect_pair(const Dim& d, NumberTypeE nt);                // two numbers in all
void expect_min_one_dim(const Dim& d, NumberTypeE nt);         // at least one dimension
void expect_one_dim(const Dim& d, NumberTypeE nt);             // exactly one dimension

// The grid made of one atom, checked by the slot's constraint before it
// replaces what the slot holds.
void store_atom(P<Grid>& slot, const t_atom2& a);

}  // namespace vexa
