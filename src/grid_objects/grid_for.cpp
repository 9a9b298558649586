// #for: ranges, and grids of coordinates when the start is a vector.
#include "grid_objects/core_classes.hpp"
#include <limits>
#include <type_traits>

namespace vexa {
struct GridFor : FObject {
    P<Grid> from, to, step;  // step null: 1 on every axis

    GridFor() {
        from.but(expect_max_one_dim);
        to.but(expect_max_one_dim);
        step.but(expect_max_one_dim);
    }

    void constructor(P<Grid> f, P<Grid> t, P<Grid> s) {
        from = f;
        to = t;
        step = s;
    }
    void _0_set(int argc, t_atom2* argv) {
        P<Grid> g(new Grid);
        g->init_from_msg(argc, argv, int32_e);
        from = g;
    }
    void _0_bang();
    template <class T> void trigger();
    // Each inlet's grid replaces its slot's at the begin and fills as it comes.
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        store_right(from, in, n, data);
        if (n == GRID_END) _0_bang();
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right(to, in, n, data); }
    template <class T> void grin_2(GridInlet& in, long n, T* data) { store_right(step, in, n, data); }
};

void GridFor::_0_bang() {
    expect_same_type("*from", from->nt, "to", to->nt);
    if (step) expect_same_type("*from", from->nt, "step", step->nt);
    if (from->dim != to->dim || (step && to->dim != step->dim))
        RAISE("dimension mismatch: from:%s to:%s step:%s", from->dim.to_s().c_str(), to->dim.to_s().c_str(),
              step ? step->dim.to_s().c_str() : "default");
    with_streamed_type(from->nt, [&](auto* t) { trigger<std::remove_pointer_t<decltype(t)>>(); });
}

// The number of values from `from` on, by `step`, before `to`: for the
// integer types exactly those strictly before the bound. Computed in 64
// bits, so that no bound overflows; whether a grid may have that many is
// decided by the caller.
template <class T> static int64 count_of(T from, T to, T step) {
    if constexpr (std::is_floating_point<T>::value) {
        double sign = step < 0 ? -1 : 1;
        double q = ((double(to) - double(from)) + double(step) - sign) / double(step);
        if (!(q >= 1)) return 0;  // NaN counts nothing
        return q < 4611686018427387904.0 ? int64(q) : std::numeric_limits<int64>::max();
    } else {
        int64 s = step, sign = s < 0 ? -1 : 1;
        int64 q = ((int64(to) - int64(from)) + s - sign) / s;
        return q < 0 ? 0 : q;
    }
}

template <class T> void GridFor::trigger() {
    // Held: a receiver may send this object new grids while it generates.
    P<Grid> hf = from, ht = to, hs = step;
    const long n = long(hf->dim.prod());
    const T* f = hf->as<T>();
    const T* t = ht->as<T>();
    // A grid of counters is a few numbers: its working rows live on the
    // stack. A start of more than 15 numbers is refused below in any case,
    // and a step of ones has no zero to report first.
    T ones[Dim::MAX_DIM];
    const T* s;
    if (hs) {
        s = hs->as<T>();
    } else {
        if (n > Dim::MAX_DIM) RAISE("too many dimensions");
        std::fill(ones, ones + n, T(1));
        s = ones;
    }
    for (long i = 0; i < n; i++)
        if (s[i] == 0) RAISE("step must not contain zeroes");
    // A vector start adds the axis of the coordinates.
    const bool vector = hf->dim.n > 0;
    if (vector && n + 1 > Dim::MAX_DIM) RAISE("too many dimensions");
    int32 sizes[Dim::MAX_DIM];
    int64 total = vector ? n : 1;
    for (long i = 0; i < n; i++) {
        int64 c = count_of(f[i], t[i], s[i]);
        // Refused whole, even beside an empty axis: no size may wrap in the Dim.
        if (c > MAX_GRID_ELEMENTS || (total && c && total > MAX_GRID_ELEMENTS / c))
            RAISE("grid too big: more than %lld elements", (long long)MAX_GRID_ELEMENTS);
        total *= c;
        sizes[i] = int32(c);
    }
    if (vector) sizes[n] = int32(n);
    Dim d(vector ? int(n + 1) : 1, sizes);
    P<GridOut> out = begin_grid(this, 0, d, hf->nt);
    if (d.prod() == 0) return;

    // The odometer: the last coordinate moves fastest; values come by
    // repeated addition in T and are never stepped past the last one.
    const long per_packet = 64;
    T b[per_packet * Dim::MAX_DIM];
    T x[Dim::MAX_DIM];
    int32 k[Dim::MAX_DIM] = {};
    std::copy(f, f + n, x);
    long nvec = long(d.prod() / (vector ? n : 1)), fill = 0;
    for (long v = 0; v < nvec; v++) {
        std::copy(x, x + n, b + fill * n);
        if (++fill == per_packet) {
            out->send(fill * n, b);
            fill = 0;
            if (!out->remaining()) return;  // its object went, or the grid ended
        }
        for (long i = n - 1; i >= 0; i--) {
            if (++k[i] < sizes[i]) {
                x[i] = T(x[i] + s[i]);
                break;
            }
            k[i] = 0;
            x[i] = f[i];
        }
    }
    if (fill) out->send(fill * n, b);
}

VX_CLASS(GridFor, FObject, grid, GridOuter) {
    c.constructor<&GridFor::constructor>(P<Grid>());
    c.attr<&GridFor::step>("step");
    c.attr<&GridFor::from>("from");
    c.attr<&GridFor::to>("to");
    c.method<&GridFor::_0_set>(0, "set");
    c.method<&GridFor::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    VX_GRID_INLET(2, uint8, int16, int32, float32);
    c.install("#for", 3, 1);
    c.creator("@for");
}
}  // namespace vexa
