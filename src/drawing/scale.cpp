// #scale_by and #downscale_by: pictures enlarged by whole factors, or reduced
// by sampling or block averages, row by row as they stream.
#include "drawing/drawing.hpp"
#include "drawing/scale_kernels.hpp"

namespace vexa {
// The factors of a scale grid: the first number vertically, the last
// horizontally; a factor below 1 becomes `below`.
static void scale_factors(const Grid& g, int32 below, int32& sy, int32& sx) {
    long n = long(g.dim.prod());
    int32 a = grid_int_at(g, 0), b = grid_int_at(g, n - 1);
    sy = a < 1 ? below : a;
    sx = b < 1 ? below : b;
}

static P<Grid> default_scale() {
    P<Grid> g(new Grid(Dim(1), int32_e));
    g->as<int32>()[0] = 2;
    return g;
}

// A size times a factor, refused beyond the range of a dimension.
static int32 scaled_size(long v, long f) {
    int64 r = int64(v) * f;
    if (r > INT32_MAX) RAISE("scaled size %lld does not fit a dimension", (long long)r);
    return int32(r);
}

// The scale grid of both classes, with its inlet.
struct ScaleSetting : FObject {
    P<Grid> scale;
    int32 scaley = 1, scalex = 1;
    int32 below = 1;  // what a factor below 1 becomes

    explicit ScaleSetting(int32 below) : below(below) { scale.but(expect_scale_factor); }
    void set_scale(P<Grid> g) {
        assign_checked(scale, g ? g : default_scale());
        prepare_scale_factor();
    }
    void prepare_scale_factor() { scale_factors(*scale, below, scaley, scalex); }
    // The factors follow a new scale at once.
    void _0_scale(P<Grid> g) {
        set_scale(g);
        changed(gensym("scale"));
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) {
        store_right_checked(scale, in, n, data);
        if (n == GRID_END) prepare_scale_factor();
    }
};

struct GridScaleBy : ScaleSetting {
    // The factors of the picture under way, fixed at its begin.
    struct Pass {
        int32 sy, sx;
    };
    std::vector<uint64> work;

    GridScaleBy() : ScaleSetting(1) {}
    void constructor(P<Grid> g) { set_scale(g); }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_picture(in.dim, in.nt);
            in.set_chunk(1);
            Dim od(scaled_size(in.dim[0], scaley), scaled_size(in.dim[1], scalex), in.dim[2]);
            in.begin_out(0, od, in.nt, Pass{scaley, scalex});
            return;
        }
        if (!grid_data(n)) return;
        const Pass t = in.kept<Pass>();
        const int32 sy = t.sy, sx = t.sx;
        long w = in.dim[1], e = in.dim[2], rowlen = w * e, outlen = rowlen * sx;
        T* out = scratch_of<T>(work, outlen);
        GridOut& o = *in.output();
        // A row repeated sy times: far more than the picture, once nothing takes it.
        for (long i = 0; i < n && o.remaining(); i += rowlen) {
            with_channels(e, [&](auto E) { widen_row<E.value>(w, e, sx, data + i, out); });
            for (long r = 0; r < sy && o.remaining(); r++) o.send(outlen, out);
        }
    }
};

struct GridDownscaleBy : ScaleSetting {
    bool smoothly = false;
    // The factors and mode of the picture under way, fixed at its begin, and
    // the sums of its blocks so far.
    struct Pass {
        int32 sy, sx;
        bool smooth;
        std::vector<uint64> temp;
    };
    std::vector<uint64> work;

    GridDownscaleBy() : ScaleSetting(2) {}
    void constructor(P<Grid> g, t_symbol* mode) {
        set_scale(g);
        smoothly = mode == gensym("smoothly");
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n != 3) RAISE("(height,width,chans) please");
            const int32 sy = scaley, sx = scalex;
            long e = in.dim[2];
            in.set_chunk(1);
            long outlen = long(in.dim[1] / sx) * e;
            Pass t{sy, sx, smoothly, {}};
            std::fill_n(scratch_of<BlockSum<T>>(t.temp, outlen), outlen, BlockSum<T>(0));
            in.begin_out(0, Dim(in.dim[0] / sy, in.dim[1] / sx, int(e)), in.nt, std::move(t));
            return;
        }
        if (!grid_data(n)) return;
        Pass& t = in.kept<Pass>();
        const int32 sy = t.sy, sx = t.sx;
        GridOut* go = in.output();
        long w = in.dim[1], e = in.dim[2], rowlen = w * e;
        long wo = go->dim()[1], outlen = wo * e;
        T* out = scratch_of<T>(work, outlen);
        if (t.smooth && small_blocks<T>(int64(sy) * sx)) return small_rows(in, t, n, data, out);
        BlockSum<T>* sums = scratch_of<BlockSum<T>>(t.temp, outlen);
        for (long i = 0, y = in.dex / rowlen; i < n; i += rowlen, y++) {
            if (!t.smooth) {
                if (y % sy || y / sy >= go->dim()[0]) continue;  // rows past the last whole block
                with_channels(e, [&](auto E) { subsample_row<E.value>(wo, e, sx, data + i, out); });
                go->send(outlen, out);
                continue;
            }
            if (y % sy == 0) std::fill_n(sums, outlen, BlockSum<T>(0));
            with_channels(e, [&](auto E) { add_block_row<E.value>(wo, e, sx, data + i, sums); });
            if ((y + 1) % sy) continue;
            send_means(*go, int64(sy) * sx, outlen, sums, out);
            std::fill_n(sums, outlen, BlockSum<T>(0));
        }
    }
    // Smoothly, blocks whose sums fit the int32 column sums: the rows of a
    // block are summed column by column, then each block's columns.
    template <class T> void small_rows(GridInlet& in, Pass& t, long n, const T* data, T* out) {
        const int32 sy = t.sy, sx = t.sx;
        GridOut* go = in.output();
        long e = in.dim[2], rowlen = long(in.dim[1]) * e;
        long wo = go->dim()[1], outlen = wo * e, used = wo * sx * e;
        int32* cs = scratch_of<int32>(t.temp, used);
        for (long i = 0, y = in.dex / rowlen; i < n; i += rowlen, y++) {
            column_sums(used, data + i, cs, y % sy == 0);
            if ((y + 1) % sy) continue;
            small_block_means(wo, e, sx, int64(sy) * sx, cs, out);
            go->send(outlen, out);
        }
    }
    template <class T> static void send_means(GridOut& out_, int64 d, long n, BlockSum<T>* sums, T* out) {
        if constexpr (std::is_floating_point_v<T>) {
            op_div->on(T()).map(n, sums, T(d));
            out_.send(n, sums);
        } else {
            block_means(n, sums, d, out);
            out_.send(n, out);
        }
    }
};

VX_CLASS(GridScaleBy, FObject, image, 13) {
    c.constructor<&GridScaleBy::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridScaleBy::scale>("scale");
    c.method<&GridScaleBy::_0_scale>(0, "scale");
    c.install("#scale_by", 2, 1);
    c.creator("@scale_by");
}

VX_CLASS(GridDownscaleBy, FObject, image, 14) {
    c.constructor<&GridDownscaleBy::constructor>(P<Grid>(), (t_symbol*)nullptr);
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridDownscaleBy::scale>("scale");
    c.attr<&GridDownscaleBy::smoothly>("smoothly");
    c.method<&GridDownscaleBy::_0_scale>(0, "scale");
    c.install("#downscale_by", 2, 1);
    c.creator("@downscale_by");
}
}  // namespace vexa
