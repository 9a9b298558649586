// The grid constraints of the analysis classes.
#include "analysis/analysis.hpp"

namespace vexa {
void expect_convolution_matrix(const Dim& d, NumberTypeE) {
    // Sizes are not tested, so a 0 x 3 kernel passes.
    if (d.n != 2) RAISE("a kernel has two dimensions (rows columns), not %d", d.n);
}

void expect_pair(const Dim& d, NumberTypeE) {
    // Counts numbers, not dimensions: Dim(1, 2) passes as well as Dim(2).
    if (d.prod() != 2) RAISE("expecting only two numbers. Dim(2)");
}

void expect_min_one_dim(const Dim& d, NumberTypeE) {
    if (d.n < 1) RAISE("expecting at least one dimension, got %s", d.to_s().c_str());
}

void expect_one_dim(const Dim& d, NumberTypeE) {
    if (d.n != 1) RAISE("expecting Dim[n], got %s", d.to_s().c_str());
}

// The grid is built first; if that throws, the slot keeps its old one.
void store_atom(P<Grid>& slot, const t_atom2& a) { assign_checked(slot, new Grid(a)); }
}  // namespace vexa
