// #compress: the values of a one-dimensional grid whose mask numbers are
// not zero, in their order; sent once the whole left grid is in.
#include "analysis/analysis.hpp"
#include "vexa/grid_truncate.hpp"

namespace vexa {
struct GridCompress : FObject {
    P<Grid> r;
    // A left grid's own: the mask it is tested against and the values kept,
    // as bytes of its type.
    struct Pass {
        P<Grid> mask;
        std::vector<uint8> kept;
    };

    GridCompress() { r.but(expect_one_dim); }
    // A typed mask of another type is taken as int32 numbers, truncated.
    void constructor(t_atom2 mask) {
        if (mask.a_type == A_NULL) {
            r = new Grid(Dim(0), int32_e);
            return;
        }
        P<Grid> g = new Grid(mask);
        if (g->nt != int32_e) {
            P<Grid> c = new Grid(g->dim, int32_e);
            long n = long(g->dim.prod());
            with_streamed_type(g->nt, [&](auto* t) {
                auto* v = g->as<std::remove_pointer_t<decltype(t)>>();
                for (long i = 0; i < n; i++) c->as<int32>()[i] = truncate_to<int32>(v[i]);
            });
            g = c;
        }
        assign_checked(r, g);
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n != 1) RAISE("need 1 dimension");
            if (r->dim.n != 1 || r->dim[0] != in.dim[0]) RAISE("left dimension needs to be the same as right dimension");
            in.keep(Pass{r, {}});
            return;
        }
        Pass& t = in.kept<Pass>();
        if (n == GRID_END) {
            const long count = long(t.kept.size() / sizeof(T));
            std::vector<uint8> kept;
            kept.swap(t.kept);
            begin_grid(this, 0, Dim(int32(count)), NumberTypeOf<T>::e)->send(count, reinterpret_cast<T*>(kept.data()));
            return;
        }
        const int32* mask = t.mask->as<int32>() + in.dex;
        for (long i = 0; i < n; i++)
            if (mask[i]) t.kept.insert(t.kept.end(), reinterpret_cast<uint8*>(data + i), reinterpret_cast<uint8*>(data + i + 1));
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(r, in, n, data); }
};
VX_CLASS(GridCompress, FObject, image, GridTabwrite) {
    c.constructor<&GridCompress::constructor>(t_atom2());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, int32);
    c.install("#compress", 2, 1);
}
}  // namespace vexa
