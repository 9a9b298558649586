// #convolve: every position of a picture combined with a small kernel under
// a pair of operators (op per cell, fold to accumulate); with "*" and "+" a
// linear filter. Borders wrap around or the output shrinks.
#include "analysis/analysis.hpp"
#include "analysis/convolve_kernels.hpp"

namespace vexa {
using namespace convolve_kernels;

namespace {

template <class T> bool is_zero(T x) { return x == T(0); }

}  // namespace

struct GridConvolve : FObject {
    Numop2* op = op_mul;
    Numop2* fold = op_add;
    P<Grid> seed;
    P<Grid> b;
    bool wrap = true;
    bool anti = true;
    Plan plan;
    std::vector<uint64> row_buf, wide_buf;

    // What the picture under way was begun with: a kernel, seed or wrap that
    // changes before its rows are out (a grid at inlet 1, a feedback loop)
    // applies from the next picture, so no row reads a kernel it was not
    // checked against and the announced size is the one sent. Likewise the
    // operators and orientation, and the margins and output size.
    struct Pass {
        P<Grid> b, seed;
        bool wrap, anti;
        Numop2* op;
        Numop2* fold;
        int32 margy, margx, outy, outx;
    };
    FusedScratch fused;

    GridConvolve() { b.but(expect_convolution_matrix); }
    void constructor(t_atom2 kernel) {
        if (kernel.a_type == A_NULL) b = new Grid(Dim(1, 1), int32_e, true);
        else store_atom(b, kernel);
    }
    void _0_b(t_atom2 a) {
        store_atom(b, a);
        changed(gensym("b"));
    }
    void _0_seed(t_atom2 a) {
        seed = new Grid(a);
        changed(gensym("seed"));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        compute(in, data);
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(b, in, n, data); }

private:
    template <class T> void begin(GridInlet& in);
    template <class T> void make_plan(const Pass& t);
    template <class T> void compute(GridInlet& in, const T* pic);
    template <class T> void fast_rows(const Pass& t, GridOut& out, const Dim& d, const T* pic, T* row);
    template <class T> void general_rows(const Pass& t, GridOut& out, const Dim& d, const T* pic, T s, T* row);
};

template <class T> void GridConvolve::begin(GridInlet& in) {
    const Dim& d = in.dim;
    expect_same_type("in", in.nt, "b", b->nt);
    if (seed) expect_same_type("in", in.nt, "seed", seed->nt);
    if (b->dim.n != 2) RAISE("right grid must have two dimensions");
    if (d.n < 2) RAISE("left grid has less than two dimensions");
    if (seed && seed->dim.n) RAISE("seed must be scalar");
    const int32 dby = b->dim[0], dbx = b->dim[1];
    if (d[0] < dby) RAISE("grid too small (y): %d < %d", d[0], dby);
    if (d[1] < dbx) RAISE("grid too small (x): %d < %d", d[1], dbx);
    // A kernel size of 0 widens an unwrapped output by one: done wide, so
    // that the size of the largest picture cannot wrap.
    const int64 oy = wrap ? d[0] : int64(d[0]) - dby + 1;
    const int64 ox = wrap ? d[1] : int64(d[1]) - dbx + 1;
    if (oy > INT32_MAX || ox > INT32_MAX) RAISE("output too large: %lld by %lld", (long long)oy, (long long)ox);
    Dim od = d;
    od.v[0] = int32(oy);
    od.v[1] = int32(ox);
    in.set_chunk(0);
    Pass& t = in.begin_out(0, od, in.nt,
                           Pass{b, seed, wrap, anti, op, fold, (dby - 1) / 2, (dbx - 1) / 2, od[0], od[1]});
    // An empty picture against a kernel with a size of 0 still has output
    // positions, every one a fold over no cells; no data call will come.
    if (d.prod() == 0 && od.prod() > 0)
        send_filled(*in.output(), row_buf, long(od.prod()), t.seed ? t.seed->as<T>()[0] : T(0));
}

template <class T> void GridConvolve::make_plan(const Pass& t) {
    const Grid& kg = *t.b;
    plan.clear();
    const int32 dby = kg.dim[0], dbx = kg.dim[1];
    if (dby == 0 || dbx == 0) return;
    const T* kv = kg.as<T>();
    auto& r = t.op->on(T());
    expect_single_numbers(t.op);
    for (int32 y = 0; y < dby; y++) {
        for (int32 x = 0; x < dbx; x++) {
            int32 k = t.anti ? y * dbx + x : (dby - 1 - y) * dbx + (dbx - 1 - x);
            T v = kv[k];
            bool neutral = r.is_neutral(v, at_right);
            if (r.is_absorbent(v, at_right)) {
                T z = T(0);
                r.map(1, &z, v);
                if (t.fold->on(T()).is_neutral(z, at_right)) continue;
            }
            plan.push_back(PlanEntry{y, x, k, neutral});
        }
    }
}

template <class T> void GridConvolve::compute(GridInlet& in, const T* pic) {
    // The picture's own kernel, seed and operators (one of pairs arriving
    // between two rows would run its loops past the end of a row).
    const Pass& t = in.kept<Pass>();
    GridOut& out = *in.output();
    make_plan<T>(t);
    const long S = long(in.dim.prod(2));
    T* row = scratch_of<T>(row_buf, long(t.outx) * S);
    const T s = t.seed ? t.seed->as<T>()[0] : T(0);
    if (t.op == op_mul && t.fold == op_add && is_zero(s)) fast_rows(t, out, in.dim, pic, row);
    else general_rows(t, out, in.dim, pic, s, row);
}

template <class T> void GridConvolve::fast_rows(const Pass& t, GridOut& out, const Dim& d, const T* pic, T* row) {
    const Picture p(d);
    const T* kv = t.b->as<T>();
    const int32 my = t.wrap ? t.margy : 0, mx = t.wrap ? t.margx : 0, outx = t.outx;
    if constexpr (std::is_same_v<T, float32>) fused.begin(p, t.b->dim[0], t.b->dim[1], mx, outx);
    for (int32 r = 0; r < t.outy && out.remaining(); r++) {
        if constexpr (std::is_same_v<T, float32>) fused_row(p, pic, plan, kv, r, my, mx, outx, row, fused);
        else fast_row(p, pic, plan, kv, r, my, mx, outx, row);
        out.send(long(outx) * p.S, row);
    }
}

template <class T>
void GridConvolve::general_rows(const Pass& t, GridOut& out, const Dim& d, const T* pic, T s, T* row) {
    const Picture p(d);
    const T* kv = t.b->as<T>();
    Numop2* const o = t.op;
    Numop2* const f = t.fold;
    const int32 outx = t.outx;
    const long sx = long(outx) + t.b->dim[1] - 1;
    T* wide = scratch_of<T>(wide_buf, std::max(sx, 0L) * p.S);
    const int32 my = t.wrap ? t.margy : 0, mx = t.wrap ? t.margx : 0;
    if (!plan.empty()) expect_single_numbers(f);
    for (int32 r = 0; r < t.outy && out.remaining(); r++) {
        general_row(p, pic, plan, kv, r, my, mx, outx, sx, o, f, s, row, wide);
        out.send(long(outx) * p.S, row);
    }
}

VX_CLASS(GridConvolve, FObject, image, GridBorder) {
    c.constructor<&GridConvolve::constructor>(t_atom2());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridConvolve::op>("op");
    c.attr<&GridConvolve::b>("b");
    c.attr<&GridConvolve::wrap>("wrap");
    c.attr<&GridConvolve::fold>("fold");
    c.attr<&GridConvolve::anti>("anti");
    c.attr<&GridConvolve::seed>("seed");
    c.method<&GridConvolve::_0_b>(0, "b");
    c.method<&GridConvolve::_0_seed>(0, "seed");
    c.install("#convolve", 2, 1);
}
}  // namespace vexa
