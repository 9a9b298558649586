// #outer: every element of the left grid combined with every element of the
// stored right grid.
#include "grid_objects/core_classes.hpp"

namespace vexa {
struct GridOuter : FObject {
    Numop2* op = nullptr;
    P<Grid> r;
    std::vector<uint64> left, right;
    // A left grid's own: the right grid and operator it was checked with (a
    // right grid arriving meanwhile replaces r, not these; a new op waits
    // for the next left grid).
    struct Pass {
        P<Grid> r;
        Numop2* op;
    };

    void constructor(Numop2* o, P<Grid> g) {
        op = o;
        r = g ? g : P<Grid>(new Grid(Dim(), int32_e, true));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_same_type("in", in.nt, "r", r->nt);
            Dim d = dim_join(in.dim, 0, in.dim.n, r->dim, 0, r->dim.n);
            expect_single_numbers(op);
            in.begin_out(0, d, in.nt, Pass{r, op});
            return;
        }
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        Numop2* const op = t.op;
        const T* rs = t.r->as<T>();
        long b = long(t.r->dim.prod());
        if (b == 0) return;
        if (b <= 4) {
            // Small right grids: each left element repeated b times, zipped
            // against the right grid repeated to a block, whole packet at once.
            long m = n * b, B = 64 * b;
            T* L = scratch_of<T>(left, m);
            T* R = scratch_of<T>(right, B);
            for (long k = 0; k < n; k++)
                for (long j = 0; j < b; j++) L[k * b + j] = data[k];
            for (long i = 0; i < B; i += b) std::memcpy(R + i, rs, size_t(b) * sizeof(T));
            long full = m / B * B;
            for (long i = 0; i < full; i += B) op->on(T()).zip(B, L + i, R);
            op->on(T()).zip(m - full, L + full, R);
            in.output()->send(m, L);
        } else {
            T* row = scratch_of<T>(left, b);
            GridOut& out = *in.output();
            for (long k = 0; k < n && out.remaining(); k++) {
                std::fill(row, row + b, data[k]);
                op->on(T()).zip(b, row, rs);
                out.send(b, row);
            }
        }
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right(r, in, n, data); }
};
VX_CLASS(GridOuter, FObject, grid, GridInner) {
    c.constructor<&GridOuter::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridOuter::op>("op", "Numop2 *");
    c.install("#outer", 2, 1);
    c.creator("@outer");
}
}  // namespace vexa
