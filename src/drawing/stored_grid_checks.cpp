// The checks of the drawing classes' stored grids.
#include "drawing/drawing.hpp"

namespace vexa {
// The rank is tested first, so d[1] is read only when there are two dimensions. The element type
// is left unnamed because any type passes, and the number of points is not limited.
void expect_polygon(const Dim& d, NumberTypeE) {
    if (d.n != 2 || d[1] != 2) RAISE("expecting Dim[n,2] polygon");
}

void expect_picture(const Dim& d, NumberTypeE) {
    if (d.n != 3) RAISE("(height,width,chans) dimensions please");
}

void expect_position(const Dim& d, NumberTypeE) {
    if (d.n != 1) RAISE("position should have 1 dimension, not %d", d.n);
    if (d[0] != 2) RAISE("position dim 0 should have 2 elements, not %d", d[0]);
}

void expect_rgb_picture(const Dim& d, NumberTypeE) {
    if (d.n != 3) RAISE("(height,width,chans) dimensions please");
    if (d[2] != 3) RAISE("(red,green,blue) channels please");
}

// Counts elements as well as rank: Dim[2] passes, while Dim[3] and Dim[0] are refused.
void expect_scale_factor(const Dim& d, NumberTypeE) {
    if (d.n > 1) RAISE("expecting no more than one dimension");
    int64 n = d.prod();
    if (n != 1 && n != 2) RAISE("expecting only one or two numbers");
}

// The index counts elements and is not checked against the grid's size.
int32 grid_int_at(const Grid& g, long i) {
    return with_number_type(g.nt, [&](auto* t) { return truncate_to<int32>(g.as<std::remove_pointer_t<decltype(t)>>()[i]); });
}

// A null or int32 grid comes back as the same pointer, so writing to the result may change the
// caller's grid.
P<Grid> grid_as_int32(const P<Grid>& g) {
    if (!g || g->nt == int32_e) return g;
    P<Grid> r(new Grid(g->dim, int32_e));
    long n = long(g->dim.prod());
    int32* o = r->as<int32>();
    with_number_type(g->nt, [&](auto* t) {
        const auto* e = g->as<std::remove_pointer_t<decltype(t)>>();
        for (long i = 0; i < n; i++) o[i] = truncate_to<int32>(e[i]);
    });
    return r;
}
}  // namespace vexa
