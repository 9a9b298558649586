// Sinks that report one fact of each grid: its end, its element type, its
// dimensions. Elements are ignored.
#include "vexa/vexa.hpp"

namespace vexa {
struct GridFinished : FObject {
    template <class T> void grin_0(GridInlet&, long n, T*) {
        if (n == GRID_END) out[0]();
    }
};
VX_CLASS(GridFinished, FObject, grid, GridFor) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#finished", 1, 1);
    c.creator("@finished");
}

struct GridType : FObject {
    bool abbr = false;  // the one-letter alias instead of the name
    template <class T> void grin_0(GridInlet& in, long n, T*) {
        if (n != GRID_BEGIN) return;
        const NumberType& t = number_type_table[in.nt];
        out[0](gensym(abbr ? t.alias : t.name));
    }
};
VX_CLASS(GridType, FObject, grid, GridDim) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridType::abbr>("abbr");
    c.install("#type", 1, 1);
    c.creator("@type");
}

// Reports at the begin, before any element of the grid is delivered.
struct GridDim : FObject {
    template <class T> void grin_0(GridInlet& in, long n, T*) {
        if (n != GRID_BEGIN) return;
        Dim d = in.dim;  // the inlet may be reused by what the answer sets off
        begin_grid(this, 0, Dim(d.n), int32_e)->send(d.n, d.v);
    }
};
VX_CLASS(GridDim, FObject, grid, GridFinished) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#dim", 1, 1);
    c.creator("@dim");
}
}  // namespace vexa
