// #redim: the elements of each grid in a new shape, cut short or repeated.
#include "grid_objects/core_classes.hpp"

namespace vexa {
struct GridRedim : FObject {
    Dim dim;           // the target; no dimension: one element
    P<Grid> dim_grid;  // its sizes, as received
    // A grid under way: a copy of it when it is shorter than the target.
    struct Pass {
        P<Grid> temp;
    };

    GridRedim() { dim_grid.but(expect_dim_dim_list); }

    void constructor(P<Grid> g) {
        if (!g) g = new Grid(Dim(0), int32_e);
        dim = target_dims(*g);
        dim_grid = g;
    }
    template <class T> void grin_0(GridInlet& in, long n, T* data);
    void grin_1(GridInlet& in, long n, int32* data) {
        if (store_right(dim_grid, in, n, data)) dim = target_dims(*dim_grid);  // a refused list keeps the old target
    }

private:
    std::vector<uint64> zeros;
};

// The shape and count in force at the begin govern the whole grid: they are
// those of the grid outlet.
template <class T> void GridRedim::grin_0(GridInlet& in, long n, T* data) {
    long a = long(in.dim.prod());
    if (n == GRID_BEGIN) {
        Pass t;
        if (a < dim.prod()) t.temp = new Grid(Dim(int(a)), in.nt, true);  // cleared: an input may stop short
        in.begin_out(0, dim, in.nt, std::move(t));
        return;
    }
    GridOut* out = in.output();
    if (!out) return;
    long b = long(out->dim().prod());
    P<Grid> t = in.kept<Pass>().temp;
    if (grid_data(n)) {
        if (t) {
            std::memcpy(t->as<T>() + in.dex, data, size_t(n) * sizeof(T));
            out->send(n, data);
        } else if (in.dex < b) {
            out->send(std::min(n, b - in.dex), data);
        }
        return;
    }
    if (!t) return;
    if (a == 0) return send_filled(*out, zeros, b, T(0));
    // Output element k is input element k modulo a. A short input is first
    // repeated into a block of whole copies, so that a large target goes out
    // in packets, not a few elements at a time.
    T* src = t->as<T>();
    long period = a;
    std::vector<T> tile;
    if (a < 4096 && out->remaining() > a) {
        period = a * (4096 / a);
        tile.resize(size_t(period));
        for (long k = 0; k < period; k++) tile[size_t(k)] = src[k % a];
        src = tile.data();
    }
    for (long pos = out->given(); pos < b && out->remaining();) {
        long i = pos % a, m = std::min(period - i, b - pos);
        out->send(m, src + i);
        pos += m;
    }
}

VX_CLASS(GridRedim, FObject, grid, GridType) {
    c.constructor<&GridRedim::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, int32);
    c.install("#redim", 2, 1);
    c.creator("@redim");
}
}  // namespace vexa
