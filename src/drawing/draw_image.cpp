// #draw_image: a stored picture drawn into every picture at a position, once
// or tiled, through an operator and optionally blended by its opacity.
#include "drawing/drawing.hpp"
#include "drawing/image_kernels.hpp"

namespace vexa {
struct DrawImage : FObject {
    Numop2* op = op_put;
    P<Grid> image;
    P<Grid> position;
    bool alpha = false;
    bool tile = false;
    // The image and mode of the picture under way, kept by its transfer at
    // the begin: the channel rule checked there must hold for all its rows.
    // Likewise where and how it is drawn: a new position or mode sent while
    // the picture streams waits for the next one.
    struct Drawn {
        P<Grid> image;
        Numop2* op;
        bool alpha, tile;
        bool is_int;  // the position was int32
        long y, x;
    };
    std::vector<uint64> srow, work, gathered;

    DrawImage() {
        image.but(expect_picture);
        position.but(expect_position);
        assign_checked(image, new Grid(Dim(1, 1, 3), int32_e, true));
        assign_checked(position, new Grid(Dim(2), int32_e, true));
    }
    void constructor(Numop2* o, P<Grid> i, P<Grid> p) {
        if (o) set_op(o);
        if (i) assign_checked(image, i);
        if (p) assign_checked(position, p);
    }
    void set_op(Numop2* o) {
        expect_single_numbers(o);  // the row loops count single elements
        op = o;
    }
    void _0_op(Numop2* o) { set_op(o), changed(gensym("op")); }
    void _0_image(P<Grid> g) { assign_checked(image, g), changed(gensym("image")); }
    void _0_position(P<Grid> g) { assign_checked(position, g), changed(gensym("position")); }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin(in);
        if (!grid_data(n)) return;
        const Drawn& d = in.kept<Drawn>();
        if (!d.is_int) RAISE("position has to be int32");
        const Grid& img = *d.image;
        const bool tile = d.tile;
        long w = in.dim[1], cp = in.dim[2], rowlen = w * cp;
        long hi = img.dim[0], wi = img.dim[1], ci = img.dim[2];
        long py = d.y, px = d.x;
        long y = in.dex / rowlen - py;
        for (long i = 0; i < n; i += rowlen, y++) {
            bool empty = hi == 0 || wi == 0;
            if (empty || (!tile && (y < 0 || y >= hi))) {
                in.output()->send(rowlen, data + i);
                continue;
            }
            T* s = scratch_of<T>(srow, rowlen);
            std::memcpy(s, data + i, size_t(rowlen) * sizeof(T));
            if (!tile) {
                draw_segment(d, s, w, cp, img.as<T>() + y * wi * ci, wi, ci, px);
            } else {
                const T* irow = img.as<T>() + floor_mod(y, hi) * wi * ci;
                long x0 = floor_mod(px, wi);
                if (x0 > 0) x0 -= wi;
                for (long x = x0; x < w; x += wi) draw_segment(d, s, w, cp, irow, wi, ci, x);
            }
            in.output()->send(rowlen, s);
        }
    }
    void begin(GridInlet& in) {
        expect_same_type("in", in.nt, "image", image->nt);
        if (in.dim.n != 3) RAISE("expecting 3 dimensions");
        long cp = in.dim[2], ci = image->dim[2];
        if (alpha && ci != 4) RAISE("alpha mode works only with 4 channels in right_hand");
        bool fits = alpha ? cp == 3 || cp == 4 : cp == ci;
        if (!fits)
            RAISE("right_hand has %ld channels, alpha=%d, left_hand has %ld, expecting %ld or %ld", ci, int(alpha), cp,
                  ci - alpha, ci);
        in.set_chunk(1);
        // Kept before the announcement, which may set off a new image (a
        // feedback loop) that the checks above never saw.
        Drawn d{image, op, alpha, tile, position->nt == int32_e, 0, 0};
        if (d.is_int) d.y = position->as<int32>()[0], d.x = position->as<int32>()[1];
        in.begin_out(0, in.dim, in.nt, std::move(d));
    }
    // Image row irow (wi pixels of ci channels) into the row s (w pixels of
    // cp channels) from column x on, cut to the row.
    template <class T>
    void draw_segment(const Drawn& d, T* s, long w, long cp, const T* irow, long wi, long ci, long x) {
        if (x > w || x <= -wi) return;
        long n = std::min(wi, w - x);
        if (x < 0) n += x, irow -= x * ci, x = 0;
        if (!grid_data(n)) return;
        auto zip = d.op->on(T()).zip;
        T* at = s + x * cp;
        if (!d.alpha) return zip(n * ci, at, irow);
        T* t = scratch_of<T>(work, n * cp);
        std::memcpy(t, at, size_t(n * cp) * sizeof(T));
        if (cp == 4) {
            zip(n * 4, t, irow);
            alpha_blend4(n, at, t, irow);
        } else {
            T* g = scratch_of<T>(gathered, n * 3);
            for (long i = 0; i < n; i++)
                for (int c = 0; c < 3; c++) g[3 * i + c] = irow[4 * i + c];
            zip(n * 3, t, g);
            alpha_blend3(n, at, t, irow);
        }
    }

    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(image, in, n, data); }
    void grin_2(GridInlet& in, long n, int32* data) { store_right_checked(position, in, n, data); }
};

VX_CLASS(DrawImage, FObject, image, DrawPolygon) {
    c.constructor<&DrawImage::constructor>((Numop2*)nullptr, P<Grid>(), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    VX_GRID_INLET(2, int32);
    c.attr<&DrawImage::op>("op");
    c.attr<&DrawImage::image>("image");
    c.attr<&DrawImage::position>("position");
    c.attr<&DrawImage::alpha>("alpha");
    c.attr<&DrawImage::tile>("tile");
    c.method<&DrawImage::_0_op>(0, "op");
    c.method<&DrawImage::_0_image>(0, "image");
    c.method<&DrawImage::_0_position>(0, "position");
    c.install("#draw_image", 3, 1);
    c.creator("@draw_image");
}
}  // namespace vexa
