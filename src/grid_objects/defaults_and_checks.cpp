// The operator globals and the shape checks shared by the grid objects.
#include "grid_objects/core_classes.hpp"

namespace vexa {
// GridFold calls through this with no null check, so it must be set before a grid arrives.
Numop2* op_put = nullptr;
Numop2* op_add = nullptr;
Numop2* op_mul = nullptr;
Numop2* op_div = nullptr;
Numop2* op_mod = nullptr;
Numop2* op_shl = nullptr;
Numop2* op_and = nullptr;

void expect_max_one_dim(const Dim& d, NumberTypeE) {
    if (d.n > 1) RAISE("expecting Dim[] or Dim[n], got %s", d.to_s().c_str());
}

void expect_dim_dim_list(const Dim& d, NumberTypeE) {
    if (d.n != 1) RAISE("dimension list should be Dim[n], not %s", d.to_s().c_str());
}

void SAME_DIM(int n, const Dim& a, int ai, const Dim& b, int bi) {
    // Both bounds are checked before the loop reads a size. For a 4x5x3 grid and a seed of 3,
    // begin_checks passes n=1, ai=2, bi=0, comparing only the two 3s.
    if (ai + n > a.n) RAISE("left hand: not enough dimensions");
    if (bi + n > b.n) RAISE("right hand: not enough dimensions");
    for (int i = 0; i < n; i++)
        if (a[ai + i] != b[bi + i])
            RAISE("mismatch: left dim #%d is %d, right dim #%d is %d", ai + i, a[ai + i], bi + i, b[bi + i]);
}

void snap_backstore(P<Grid>& r, P<Grid>& pending) {
    if (!pending) return;
    r = pending;
    // Emptied so that a later call cannot put this grid back over a newer one in r.
    pending = nullptr;
}

void snap_backstore(P<Grid>& r) {
    if (!r || !r->next) return;
    // This local reference keeps the successor alive while the assignment releases the old grid.
    P<Grid> successor = r->next;
    r = successor;  // the old grid goes, and its reference to the successor with it
}

Dim dim_join(const Dim& a, int a0, int a1, const Dim& b, int b0, int b1) {
    // Room for two full shapes, as both ranges are copied before Dim gets the count. Sizes 2,3,4
    // over 0..2 with 5,6 over 1..2 give 2,3,6.
    int32 v[2 * Dim::MAX_DIM];
    int n = 0;
    for (int i = a0; i < a1; i++) v[n++] = a[i];
    for (int i = b0; i < b1; i++) v[n++] = b[i];
    return Dim(n, v);
}

void expect_same_type(const char* a, NumberTypeE at, const char* b, NumberTypeE bt) {
    if (at != bt)
        RAISE("same type please (%s has %s; %s has %s)", a, number_type_name(at), b, number_type_name(bt));
}

void expect_single_numbers(const Numop* op) {
    if (op->size != 1) RAISE("operator %s works on groups of %d numbers, not on single elements", op->name, op->size);
}
}  // namespace vexa
