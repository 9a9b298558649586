// #tabread answers a grid of indices with the values of a named host array
// at them; #tabwrite writes a left grid's values at the indices of its right
// grid. The array is looked up by name at every use, never kept.
#include "analysis/analysis.hpp"

namespace vexa {
namespace {

struct ArrayWords {
    int size;
    t_word* vec;
};

t_garray* find_array(t_symbol* t) {
    t_garray* a = reinterpret_cast<t_garray*>(pd_findbyclass(t, garray_class));
    if (!a) RAISE("%s: no such array", t->s_name);
    return a;
}

ArrayWords array_words(t_symbol* t) {
    ArrayWords w{0, nullptr};
    if (!garray_getfloatwords(find_array(t), &w.size, &w.vec)) RAISE("%s: bad template for tabread", t->s_name);
    return w;
}

// An index held to the array: below 0 the first element, past the end the
// last. Float indices are truncated; NaN reads the first element.
template <class T> inline long clamp_index(T v, long size) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!(v >= 1)) return 0;
        if (v >= T(size - 1)) return size - 1;
        return long(v);
    } else {
        long i = long(v);
        return i < 0 ? 0 : i > size - 1 ? size - 1 : i;
    }
}

}  // namespace

struct GridTabread : FObject {
    t_symbol* t = &s_;
    std::vector<uint64> buf;

    void constructor(t_symbol* name) { t = name; }
    void _0_set(t_symbol* name) { t = name; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            // The array named now serves the whole grid; a set meanwhile waits for the next.
            in.begin_out(0, in.dim, float32_e, t);
            return;
        }
        if (!grid_data(n)) return;
        ArrayWords a = array_words(in.kept<t_symbol*>());
        float32* v = scratch_of<float32>(buf, n);
        if (a.size == 0) std::fill(v, v + n, 0.f);
        else
            for (long i = 0; i < n; i++) v[i] = a.vec[clamp_index(data[i], a.size)].w_float;
        in.output()->send(n, v);
    }
};
VX_CLASS(GridTabread, FObject, image, GridLopSpace) {
    c.constructor<&GridTabread::constructor>(&s_);
    c.method<&GridTabread::_0_set>(0, "set");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#tabread", 1, 1);
}

struct GridTabwrite : FObject {
    t_symbol* t = &s_;
    P<Grid> r;

    void constructor(t_symbol* name) { t = name; }
    void _0_set(t_symbol* name) { t = name; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (!r) RAISE("need right-hand grid first !");
            in.set_chunk(0);
            return;
        }
        if (n == GRID_END) {
            garray_redraw(find_array(t));
            return;
        }
        if (!grid_data(n)) return;
        ArrayWords a = array_words(t);
        const long N = long(r->dim.prod());
        if (N == 0 || a.size == 0) return;
        const int32* idx = r->as<int32>();
        for (long k = 0; k < N; k++) a.vec[clamp_index(idx[k], a.size)].w_float = float32(data[k % n]);
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right(r, in, n, data); }
};
VX_CLASS(GridTabwrite, FObject, image, GridTabread) {
    c.constructor<&GridTabwrite::constructor>(&s_);
    c.method<&GridTabwrite::_0_set>(0, "set");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, int32);
    c.install("#tabwrite", 2, 0);
}
}  // namespace vexa
