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
        if (store_right_checked(scale, in, n, data)) prepare_scale_factor();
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
    // How a picture's blocks are summed: not at all (their top-left pixels
    // are sent), in int64 (float32 pictures in float32), or column by column
    // in int32 or, for uint8 blocks of at most 257 pixels, uint16.
    enum Sums : uint8 { none, wide, columns32, columns16 };
    // The factors and sums of the picture under way, fixed at its begin, and
    // the sums of its blocks so far.
    struct Pass {
        int32 sy, sx;
        Sums sums;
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
            const long e = in.dim[2], wo = in.dim[1] / sx, used = wo * sx * e;
            const int64 d = int64(sy) * sx;
            in.set_chunk(1);
            Pass t{sy, sx, none, {}};
            if (!smoothly) {
            } else if (narrow_blocks<T>(d) && vexa_isa::level >= vexa_isa::avx2) {  // in SSE2 they gain nothing
                t.sums = columns16, scratch_of<uint16>(t.temp, used);
            } else if (small_blocks<T>(d)) {
                t.sums = columns32, scratch_of<int32>(t.temp, used);
            } else {
                t.sums = wide, std::fill_n(scratch_of<BlockSum<T>>(t.temp, wo * e), wo * e, BlockSum<T>(0));
            }
            in.begin_out(0, Dim(in.dim[0] / sy, int32(wo), int(e)), in.nt, std::move(t));
            return;
        }
        if (!grid_data(n)) return;
        Pass& t = in.kept<Pass>();
        T* out = scratch_of<T>(work, long(in.output()->dim()[1]) * in.dim[2]);
        if (t.sums == none) return sample_rows(in, t, n, data, out);
        if (t.sums == wide) return wide_rows(in, t, n, data, reinterpret_cast<BlockSum<T>*>(t.temp.data()), out);
        if constexpr (std::is_same_v<T, uint8>) {
            if (t.sums == columns16) return column_rows(in, t, n, data, reinterpret_cast<uint16*>(t.temp.data()), out);
        }
        if constexpr (std::is_same_v<T, uint8> || std::is_same_v<T, int16>)
            column_rows(in, t, n, data, reinterpret_cast<int32*>(t.temp.data()), out);
    }
    // The top-left pixel of each whole block.
    template <class T> static void sample_rows(GridInlet& in, const Pass& t, long n, const T* data, T* out) {
        GridOut* go = in.output();
        const long sy = t.sy, sx = t.sx, e = in.dim[2], rowlen = long(in.dim[1]) * e;
        const long wo = go->dim()[1], ho = go->dim()[0];
        for (long i = 0, y = in.dex / rowlen; i < n; i += rowlen, y++) {
            if (y % sy || y / sy >= ho) continue;  // rows past the last whole block
            with_channels(e, [&](auto E) { subsample_row<E.value>(wo, e, sx, data + i, out); });
            go->send(wo * e, out);
        }
    }
    // Blocks whose sums fit the int32 or uint16 column sums cs: the rows of a
    // block that ends in a later packet are summed column by column as they
    // come, the rest of a block at its last row with its means.
    template <class T, class S> static void column_rows(GridInlet& in, const Pass& t, long n, const T* data, S* cs, T* out) {
        GridOut* go = in.output();
        const long sy = t.sy, sx = t.sx, e = in.dim[2], rowlen = long(in.dim[1]) * e;
        const long wo = go->dim()[1], used = wo * sx * e, d = sy * sx;
        const long y0 = in.dex / rowlen, y1 = y0 + n / rowlen;  // the packet's rows
        for (long y = y0; y < y1; y++) {
            const long top = y - y % sy, last = top + sy - 1;
            if (last >= y1) {
                column_sums(used, data + (y - y0) * rowlen, cs, y == top);
            } else if (y == last) {
                const long from = std::max(top, y0);
                block_row_means(wo, e, sx, d, cs, from > top, data + (from - y0) * rowlen, y - from + 1, rowlen, out);
                go->send(wo * e, out);
            }
        }
    }
    // Any other blocks: int64 sums and a division per number, or float32.
    template <class T> static void wide_rows(GridInlet& in, const Pass& t, long n, const T* data, BlockSum<T>* sums, T* out) {
        GridOut* go = in.output();
        const long sy = t.sy, sx = t.sx, e = in.dim[2], rowlen = long(in.dim[1]) * e;
        const long wo = go->dim()[1], outlen = wo * e, d = sy * sx;
        for (long i = 0, y = in.dex / rowlen; i < n; i += rowlen, y++) {
            if (y % sy == 0) std::fill_n(sums, outlen, BlockSum<T>(0));
            with_channels(e, [&](auto E) { add_block_row<E.value>(wo, e, sx, data + i, sums); });
            if ((y + 1) % sy) continue;
            if constexpr (std::is_floating_point_v<T>) {
                op_div->on(T()).map(outlen, sums, T(d));
                go->send(outlen, sums);
            } else {
                block_means(outlen, sums, d, out);
                go->send(outlen, out);
            }
        }
    }
};

VX_CLASS(GridScaleBy, FObject, image, GridConvolve) {
    c.constructor<&GridScaleBy::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridScaleBy::scale>("scale");
    c.method<&GridScaleBy::_0_scale>(0, "scale");
    c.install("#scale_by", 2, 1);
    c.creator("@scale_by");
}

VX_CLASS(GridDownscaleBy, FObject, image, GridScaleBy) {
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
