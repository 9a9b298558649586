// #import: values of every kind (numbers, lists, grids, the bytes of text)
// appended to output grids of a fixed shape, or one output grid per message.
#include "grid_objects/core_classes.hpp"
#include <sstream>
#include <string>

namespace vexa {
// The handler record of the left inlet, through which every kind of input
// arrives, so that one inlet object serves them all.
static const GridHandler* stromgol = nullptr;

struct GridImport : FObject {
    NumberTypeE cast = int32_e;
    Dim dim;                  // the target shape of fixed-shape mode
    bool per_message = true;  // every message one grid of its own shape
    P<Grid> dim_grid;

    GridImport() { dim_grid.but(expect_dim_dim_list); }

    static Dim target_of(const Grid& g) {
        Dim d = target_dims(g);
        if (d.prod() == 0) RAISE("target grid size must not be zero");
        return d;
    }

    void constructor(int argc, t_atom2* argv) {
        if (argc >= 2) cast = streamed_type(NumberTypeE_find(argv[1]));
        if (argc > 2) RAISE("too many arguments");
        static t_symbol* s_per_message = gensym("per_message");
        if (argc == 0 || (argv[0].a_type == A_SYMBOL && argv[0].a_w.w_symbol == s_per_message)) return;
        P<Grid> g(new Grid(argv[0]));
        Dim d = target_of(*g);
        per_message = false;
        dim_grid = g;
        dim = d;
    }

    GridInlet& left() { return grid_inlet_at(this, 0, stromgol); }

    // One output grid gathers what several grids and messages bring, so it
    // is the object's grid on outlet 0 (held_grid), not one transfer's.
    template <class T> void append(long n, T* data) {
        GridInlet& in = left();
        // Deleted by a receiver meanwhile: the rest would start grids nobody hears.
        while (n > 0 && !gone) {
            P<GridOut> out = held_grid(this, 0);
            // A full grid still being finished has no room: values sent back
            // here by its receivers meanwhile are dropped, not waited for (the
            // grid and its buffer must not be replaced while they are in use).
            // Only busy() tells it from a grid that has ended: neither has
            // anything left to give, and a complete one has given as much.
            if (out && out->busy() && out->remaining() == 0) return;
            if (!out || !out->busy()) {
                out = begin_grid(this, 0, per_message ? in.dim : dim, cast);
                if (!out->remaining()) return;  // nothing fits in an empty grid
            }
            long k = std::min(n, out->remaining());
            out->send(k, data);
            n -= k;
            data += k;
        }
    }
    void append_text(const std::string& s) {
        if (per_message) begin_grid(this, 0, Dim(int(s.size())), cast);
        append(long(s.size()), (uint8*)s.data());
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (grid_data(n)) append(n, data);
        else if (n == GRID_END && per_message && in.dim.prod() == 0) begin_grid(this, 0, Dim(0), cast);
    }
    void grin_1(GridInlet& in, long n, int32* data) {
        if (!store_right(dim_grid, in, n, data)) return;
        dim = target_of(*dim_grid);
        per_message = false;
    }

    void _0_list(int argc, t_atom2* argv) {
        Grid g;
        g.init_from_list(argc, argv, cast);
        left().from_grid(&g);
    }
    void _0_symbol(t_symbol* s) { append_text(s->s_name); }
    void _0_to_ascii(int argc, t_atom2* argv) {
        std::ostringstream os;
        pd_oprint(os, argc, argv);
        append_text(os.str());
    }
    // Completes the open output grid with zeros.
    void _0_reset() {
        P<GridOut> out = held_grid(this, 0);
        if (out && out->remaining()) send_filled(*out, zeros, out->remaining(), int32(0));
    }
    void _0_cast(NumberTypeE t) {
        cast = streamed_type(t);
        changed(gensym("cast"));
    }
    void _1_per_message() {
        per_message = true;
        dim_grid = nullptr;
        drop_right_grid(this, 1);
    }

private:
    std::vector<uint64> zeros;
};

VX_CLASS(GridImport, FObject, grid, GridCast) {
    c.constructor<&GridImport::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, int32);
    stromgol = &vx::GridInletGlue<GridImport, 0>::hand;
    c.method<&GridImport::_0_list>(0, "list");  // in the output type, not int32
    c.method<&GridImport::_0_symbol>(0, "symbol");
    c.method<&GridImport::_0_to_ascii>(0, "to_ascii");
    c.method<&GridImport::_0_reset>(0, "reset");
    c.attr<&GridImport::per_message>("per_message");
    c.attr<&GridImport::cast>("cast");
    c.method<&GridImport::_0_cast>(0, "cast");  // in place of the plain setter
    c.method<&GridImport::_1_per_message>(1, "per_message");
    c.install("#import", 2, 1);
    c.creator("@import");
}
}  // namespace vexa
