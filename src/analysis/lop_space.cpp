// #lop_space: a first-order recursive low-pass along one dimension of a
// grid, forward or backward, with weights out of 256 that may vary over the
// positions of a slice.
#include "analysis/analysis.hpp"

namespace vexa {
namespace {

// p moved toward x by w/256: integers rounded to the nearest, halves upward,
// in wrapping 32-bit arithmetic; float32 with one rounding at the end.
template <class T> struct LopStep {
    static T f(T p, T x, T w) {
        uint32 v = uint32(int32(p)) * 256u + (uint32(int32(x)) - uint32(int32(p))) * uint32(int32(w)) + 128u;
        return T(int32(v) >> 8);
    }
};
template <> struct LopStep<float32> {
    static float32 f(float32 p, float32 x, float32 w) {
        return float32((double(p) * 256 + (double(x) - double(p)) * double(w)) / 256);
    }
};

// One slice of L numbers into b (L + S numbers); W(j) is the weight of
// position j. Neighbours along the dimension lie S apart.
template <class T, class W> void lop_slice(const T* x, T* b, long L, long S, bool reverse, W&& w) {
    if (!reverse) {
        std::fill(b, b + S, T(0));
        for (long j = 0; j < L; j++) b[j + S] = LopStep<T>::f(b[j], x[j], w(j));
    } else {
        std::fill(b + L, b + L + S, T(0));
        for (long j = L - 1; j >= 0; j--) b[j] = LopStep<T>::f(b[j + S], x[j], w(j));
    }
}

}  // namespace

struct GridLopSpace : FObject {
    bool reverse = false;
    int32 which_dim = 0;
    P<Grid> r;
    std::vector<uint64> buf;

    // The grid under way's own: its weights, copied before the announcement
    // (which may set off a new weight grid of another type or size), its
    // slice length and stride, and its direction (a change waits for the next grid).
    struct Pass {
        P<Grid> r2;
        long L, S;
        bool rev;
    };

    void constructor(int32 dim, P<Grid> weights) {
        which_dim = dim;
        r = weights;
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        const long L = t.L, S = t.S;
        if (L == 0) return;
        GridOut& out = *in.output();
        const bool rev = t.rev;
        T* b = scratch_of<T>(buf, L + S);
        const T* w = t.r2->as<T>();
        const bool single = t.r2->dim.prod() == 1;
        for (long i = 0; i < n; i += L) {
            if (single) lop_slice(data + i, b, L, S, rev, [c = w[0]](long) { return c; });
            else lop_slice(data + i, b, L, S, rev, [w](long j) { return w[j]; });
            out.send(L, rev ? b : b + S);
        }
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right(r, in, n, data); }

private:
    template <class T> void begin(GridInlet& in) {
        const Dim& d = in.dim;
        if (d.n < 2) RAISE("at least 2 dimensions");
        int32 k = which_dim < 0 ? which_dim + d.n : which_dim;
        if (k < 0 || k >= d.n) RAISE("dim number %d does not exist on %d-dimensional grids", which_dim, d.n);
        if (!r) {
            r = new Grid(Dim(1), int32_e);
            r->as<int32>()[0] = 256;
        }
        P<Grid> rg = r;
        expect_same_type("in", in.nt, "r", rg->nt);
        const long rn = long(rg->dim.prod());
        if (rn == 0) RAISE("r has no elements: no weight to filter with");
        const long len = long(d.prod(k)), stride = long(d.prod(k + 1));
        in.set_chunk(k);
        const T* rv = rg->as<T>();
        P<Grid> r2;
        if (rn == 1) {
            r2 = new Grid(Dim(1), in.nt);
            r2->as<T>()[0] = rv[0];
        } else {
            r2 = new Grid(Dim(int(len)), in.nt);
            T* t = r2->as<T>();
            for (long i = 0; i < len; i++) t[i] = rv[i % rn];
        }
        in.begin_out(0, d, in.nt, Pass{r2, len, stride, reverse});
    }
};
VX_CLASS(GridLopSpace, FObject, image, GridClusterAvg) {
    c.constructor<&GridLopSpace::constructor>(int32(0), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridLopSpace::reverse>("reverse");
    c.attr<&GridLopSpace::r>("r");
    c.attr<&GridLopSpace::which_dim>("which_dim");
    c.install("#lop_space", 2, 1);
}
}  // namespace vexa
