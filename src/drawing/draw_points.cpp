// #draw_points: a colour combined, through an operator, into the cells of a
// picture named by a list of points.
#include "drawing/drawing.hpp"

namespace vexa {
struct GridDrawPoints : FObject {
    Numop2* op = op_put;
    P<Grid> color;
    P<Grid> points;
    // The colour, points (as int32) and operator of the picture under way,
    // kept by its transfer at the begin, where their shapes were checked
    // against it.
    struct Drawn {
        P<Grid> color, points;
        Numop2* op;
    };
    std::vector<uint64> picture, cell;

    GridDrawPoints() {
        color = new Grid(Dim(), int32_e, true);
        points = new Grid(Dim(), int32_e, true);
    }
    void constructor(Numop2* o, P<Grid> c, P<Grid> p) {
        if (o) set_op(o);
        if (c) color = c;
        if (p) points = p;
    }
    void set_op(Numop2* o) {
        expect_single_numbers(o);  // the cell loop counts single elements
        op = o;
    }
    void _0_op(Numop2* o) { set_op(o), changed(gensym("op")); }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_same_type("in", in.nt, "color", color->nt);
            if (points->dim.n != 2) RAISE("points should be a 2-D grid");
            if (points->dim[1] != in.dim.n - color->dim.n) RAISE("wrong number of dimensions");
            in.set_chunk(0);
            // Kept before the announcement, which may set off new points
            // (a feedback loop) whose shape was never checked.
            in.begin_out(0, in.dim, in.nt, Drawn{color, grid_as_int32(points), op});
            return;
        }
        if (!grid_data(n)) return;
        T* out = scratch_of<T>(picture, n);
        std::memcpy(out, data, size_t(n) * sizeof(T));
        draw(in.kept<Drawn>(), in.dim, out);
        in.output()->send(n, out);
    }
    // Every point, its coordinates wrapped into the picture as index grids
    // wrap; the cell takes op(cell, colour), the colour repeated over the cell.
    template <class T> void draw(const Drawn& d, const Dim& dim, T* out) {
        const Grid& pts = *d.points;
        long k = pts.dim[0], m = pts.dim[1];
        long cellsize = long(dim.prod(int(m)));
        long ncolor = long(d.color->dim.prod());
        if (k == 0 || cellsize == 0 || ncolor == 0) return;
        T* c = scratch_of<T>(cell, cellsize);
        for (long i = 0; i < cellsize; i++) c[i] = d.color->as<T>()[i % ncolor];
        auto zip = d.op->on(T()).zip;
        const int32* v = pts.as<int32>();
        for (long p = 0; p < k; p++) {
            long at = 0;
            for (long j = 0; j < m; j++) at = at * dim[int(j)] + floor_mod(v[p * m + j], dim[int(j)]);
            zip(cellsize, out + at * cellsize, c);
        }
    }

    void grin_1(GridInlet& in, long n, int32* data) { store_right_checked(color, in, n, data); }
    void grin_2(GridInlet& in, long n, int32* data) { store_right_checked(points, in, n, data); }
};

VX_CLASS(GridDrawPoints, FObject, image, DrawImage) {
    c.constructor<&GridDrawPoints::constructor>((Numop2*)nullptr, P<Grid>(), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, int32);
    VX_GRID_INLET(2, int32);
    c.attr<&GridDrawPoints::op>("op");
    c.attr<&GridDrawPoints::color>("color");
    c.attr<&GridDrawPoints::points>("points");
    c.method<&GridDrawPoints::_0_op>(0, "op");
    c.install("#draw_points", 3, 1);
}
}  // namespace vexa
