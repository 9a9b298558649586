// The operator globals and the shape checks shared by the grid objects.
#include "vexa/vexa.hpp"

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
    if (ai + n > a.n) RAISE("left hand: not enough dimensions");
    if (bi + n > b.n) RAISE("right hand: not enough dimensions");
    for (int i = 0; i < n; i++)
        if (a[ai + i] != b[bi + i])
            RAISE("mismatch: left dim #%d is %d, right dim #%d is %d", ai + i, a[ai + i], bi + i, b[bi + i]);
}

void snap_backstore(P<Grid>& r) {
    if (!r || !r->next) return;
    P<Grid> successor = r->next;
    r = successor;  // the old grid goes, and its reference to the successor with it
}
