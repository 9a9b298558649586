// #pack keeps one number per inlet and sends them all as a grid of a fixed
// shape; #unpack spreads a small grid over its outlets, the last one first.
#include "analysis/analysis.hpp"

namespace vexa {
struct GridPack : FObject {
    int32 n = 0;
    P<Grid> a;
    NumberTypeE cast = int32_e;

    void constructor(t_atom2 size, NumberTypeE type) {
        Dim d = size_of(size);
        int64 total = d.prod();
        if (total > 64) RAISE("don't you think that %d is too many inlets?", int(total));
        a = new Grid(d, float32_e, true);
        n = int32(total);
        ninlets_set(n);
        cast = type;
    }
    // "float" and "set" at any inlet: the inlet first, then the value.
    void _n_float(int32 inlet, int argc, t_atom2* argv) {
        store(inlet, argc, argv);
        _0_bang();
    }
    void _n_set(int32 inlet, int argc, t_atom2* argv) { store(inlet, argc, argv); }
    void _0_bang() {
        // The values as they are now: a receiver of the announcement may set new ones.
        std::vector<float32> v(a->as<float32>(), a->as<float32>() + n);
        begin_grid(this, 0, a->dim, cast)->send(n, v.data());
    }

private:
    static Dim size_of(const t_atom2& s) {
        if (s.a_type == A_NULL) return Dim(2);
        if (s.a_type == A_LIST) {
            t_binbuf* b = s.a_w.w_binbuf;
            int argc = binbuf_getnatom(b);
            t_atom2* argv = atom2(binbuf_getvec(b));
            if (argc > Dim::MAX_DIM) RAISE("too many dimensions");
            int32 v[Dim::MAX_DIM];
            for (int i = 0; i < argc; i++) {
                v[i] = convert(argv[i], (int32*)nullptr);
                if (v[i] <= 0) RAISE("size is not positive ??");
            }
            return Dim(argc, v);
        }
        return Dim(convert(s, (int32*)nullptr));
    }
    void store(int32 inlet, int argc, t_atom2* argv) {
        vx::check_count(argc, 1);
        float v = convert(argv[0], (float*)nullptr);
        if (inlet < 0 || inlet >= n) RAISE("bug (looking for inlet %d)", inlet);
        a->as<float32>()[inlet] = v;
    }
};
VX_CLASS(GridPack, FObject, image, GridNoiseGateYuvs) {
    c.constructor<&GridPack::constructor>(t_atom2(), int32_e);
    c.method<&GridPack::_n_float>(INLET_ANY, "float");
    c.method<&GridPack::_n_set>(INLET_ANY, "set");
    c.method<&GridPack::_0_bang>(0, "bang");
    c.attr<&GridPack::cast>("cast");
    c.install("#pack", 1, 1);
    c.creator("@pack");
}

struct GridUnpack : FObject {
    void constructor(int32 n) {
        if (n < 1) RAISE("n=%d must be at least 1", n);
        if (n > 32) RAISE("n=%d is too many?", n);
        noutlets_set(n);
    }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.prod() != noutlets)
                RAISE("expect a grid containing a total of %d values (got %d)", noutlets, int(in.dim.prod()));
            in.set_chunk(0);
            return;
        }
        if (!grid_data(n)) return;
        // a receiver may change nothing of ours but may send us more: take a copy
        std::vector<T> v(data, data + n);
        for (long i = std::min(n, long(noutlets)) - 1; i >= 0; i--) out[size_t(i)](float(v[size_t(i)]));
    }
};
VX_CLASS(GridUnpack, FObject, image, GridPack) {
    c.constructor<&GridUnpack::constructor>(int32(2));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#unpack", 1, 0);
}
}  // namespace vexa
