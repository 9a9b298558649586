// #cast: the same grid in another element type.
#include "grid_objects/core_classes.hpp"

namespace vexa {
struct GridCast : FObject {
    NumberTypeE cast = int32_e;

    void constructor(NumberTypeE t) { cast = streamed_type(t); }
    void _0_cast(NumberTypeE t) {
        cast = streamed_type(t);
        changed(gensym("cast"));
    }
    // The outlet converts in blocks as it sends; nothing is kept here.
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) in.begin_out(0, in.dim, cast);
        else if (grid_data(n)) in.output()->send(n, data);
    }
};
VX_CLASS(GridCast, FObject, grid) {
    c.constructor<&GridCast::constructor>(int32_e);
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridCast::cast>("cast");
    c.method<&GridCast::_0_cast>(0, "cast");  // in place of the plain setter
    c.install("#cast", 1, 1);
    c.creator("@cast");
}
}  // namespace vexa
