// #layer: an RGBA picture composited over a stored RGB picture of the same
// size, pixel by pixel as it streams.
#include "drawing/drawing.hpp"
#include "drawing/image_kernels.hpp"

namespace vexa {
static void expect_rgba_picture(const Dim& d) {
    if (d.n != 3) RAISE("(height,width,chans) dimensions please");
    if (d[2] != 4) RAISE("(red,green,blue,alpha) channels please");
}

struct GridLayer : FObject {
    P<Grid> r;
    // The r of the picture under way, kept by its transfer at the begin.
    struct Under {
        P<Grid> r;
    };
    std::vector<uint64> work;

    GridLayer() {
        r.but(expect_rgb_picture);
        assign_checked(r, new Grid(Dim(1, 1, 3), int32_e, true));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_same_type("in", in.nt, "r", r->nt);
            expect_rgba_picture(in.dim);
            if (in.dim[1] != r->dim[1]) RAISE("same width please");
            if (in.dim[0] != r->dim[0]) RAISE("same height please");
            in.set_chunk(2);
            // Kept before the announcement, which may set off a new r.
            in.begin_out(0, r->dim, int32_e, Under{r});
            return;
        }
        if (!grid_data(n)) return;
        long k = n / 4, p = in.dex / 4;
        T* out = scratch_of<T>(work, 3 * k);
        layer_blend(k, out, data, in.kept<Under>().r->as<T>() + 3 * p);
        in.output()->send(3 * k, out);
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(r, in, n, data); }
};

VX_CLASS(GridLayer, FObject, image, GridDownscaleBy) {
    VX_GRID_INLET(0, uint8, int16, int32);
    VX_GRID_INLET(1, uint8, int16, int32);
    c.install("#layer", 2, 1);
    c.creator("@layer");
}
}  // namespace vexa
