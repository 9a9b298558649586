// #moment and #centroid: the weighted mean position of a one-channel
// picture, or its second moments about a point, folded row by row into
// integer sums; the result grid is announced when the picture begins and
// filled when it ends.
#include "analysis/analysis.hpp"
#include "vexa/grid_truncate.hpp"

namespace vexa {
namespace {

// S / total truncated toward zero, 0 for a total of 0; the quotient is
// formed without overflow and kept to its low 32 bits.
int32 mean_of(int64 s, int64 total) {
    if (total == 0) return 0;
    if (total == -1) return int32(uint32(0) - uint32(uint64(s)));
    return int32(uint32(uint64(s / total)));
}

// s += a * b, wrapping modulo 2^64: a tall picture of large weights, or an
// offset far from the picture, takes the sums past the 64-bit range.
inline void add_product(int64& s, int64 a, int64 b) { s = int64(uint64(s) + uint64(a) * uint64(b)); }
inline void add_product(int64& s, int64 a, int64 b, int64 c) {
    s = int64(uint64(s) + uint64(a) * uint64(b) * uint64(c));
}

void expect_picture(const Dim& d) {
    if (d.n != 3) RAISE("expecting 3 dims");
    if (d[2] != 1) RAISE("expecting 1 channel");
}

}  // namespace

// The sums are 64-bit and so are the products of each cell: the sums are
// exact until they pass the 64-bit range, and wrap beyond it.
struct GridMoment : FObject {
    int32 order = 1;
    P<Grid> offset;
    // One picture: the order and offset it was announced with (an "order" or
    // "offset" that arrives before its rows are in applies from the next
    // picture) and its sums so far.
    struct Pass {
        int32 order;
        int64 offset_y, offset_x;
        int64 sumy = 0, sumxy = 0, sumx = 0, sum = 0, y = 0;
    };

    GridMoment() { offset.but(expect_pair); }
    void constructor(int32 o) {
        if (o != 1 && o != 2) RAISE("supports only orders 1 and 2");
        order = o;
        offset = new Grid(Dim(2), int32_e, true);
    }
    void _0_offset(t_atom2 a) {
        store_atom(offset, a);
        changed(gensym("offset"));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_picture(in.dim);
            if (order != 1 && order != 2) RAISE("supports only orders 1 and 2");
            in.set_chunk(1);
            int64 oy = 0, ox = 0;
            with_streamed_type(offset->nt, [&](auto* t) {
                auto* v = offset->as<std::remove_pointer_t<decltype(t)>>();
                oy = int64(truncate_to<int32>(v[0]));  // a float offset may lie beyond int32
                ox = int64(truncate_to<int32>(v[1]));
            });
            in.begin_out(0, order == 1 ? Dim(2) : Dim(2, 2), in.nt, Pass{order, oy, ox});
            return;
        }
        if (n == GRID_END) return finish(in);
        if (!grid_data(n)) return;
        Pass& t = in.kept<Pass>();
        const long sx = in.dim[1];
        const int64 oy = t.offset_y, ox = t.offset_x;
        int64 sumy = t.sumy, sumxy = t.sumxy, sumx = t.sumx, sum = t.sum, y = t.y;
        for (long i = 0; i < n; i += sx, y++) {
            const T* row = data + i;
            for (long x = 0; x < sx; x++) {
                const int64 v = int64(row[x]);
                if (t.order == 1) {
                    add_product(sumy, y, v);
                    add_product(sumx, x, v);
                } else {
                    const int64 dy = y - oy, dx = x - ox;
                    add_product(sumy, dy, dy, v);
                    add_product(sumxy, dx, dy, v);
                    add_product(sumx, dx, dx, v);
                }
                sum += v;
            }
        }
        t.sumy = sumy, t.sumxy = sumxy, t.sumx = sumx, t.sum = sum, t.y = y;
    }
    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(offset, in, n, data); }

private:
    void finish(GridInlet& in) {
        GridOut* o = in.output();
        if (!o) return;
        const Pass& t = in.kept<Pass>();
        if (o->dim().n == 1) {
            int32 v[2] = {mean_of(t.sumy, t.sum), mean_of(t.sumx, t.sum)};
            o->send(2, v);
        } else {
            int32 c = mean_of(t.sumxy, t.sum);
            int32 v[4] = {mean_of(t.sumy, t.sum), c, c, mean_of(t.sumx, t.sum)};
            o->send(4, v);
        }
    }
};
VX_CLASS(GridMoment, FObject, image, GridCentroid) {
    c.constructor<&GridMoment::constructor>(int32(1));
    VX_GRID_INLET(0, uint8, int16, int32);
    VX_GRID_INLET(1, uint8, int16, int32);
    c.attr<&GridMoment::order>("order");
    c.attr<&GridMoment::offset>("offset");
    c.method<&GridMoment::_0_offset>(0, "offset");
    c.install("#moment", 2, 1);
}

struct GridCentroid : FObject {
    // The sums of the picture under way.
    struct Pass {
        int64 sumx = 0, sumy = 0, sum = 0, y = 0;
    };

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            expect_picture(in.dim);
            in.set_chunk(1);
            in.begin_out(0, Dim(2), in.nt, Pass{});
            return;
        }
        if (n == GRID_END) return finish(in);
        if (!grid_data(n)) return;
        Pass& t = in.kept<Pass>();
        const long sx = in.dim[1];
        for (long i = 0; i < n; i += sx, t.y++) {
            int64 rowsum = 0, rowx = 0;
            for (long x = 0; x < sx; x++) {
                rowsum += int64(data[i + x]);
                add_product(rowx, x, int64(data[i + x]));
            }
            t.sum += rowsum;
            add_product(t.sumx, rowx, 1);
            add_product(t.sumy, t.y, rowsum);
        }
    }

private:
    void finish(GridInlet& in) {
        const Pass& t = in.kept<Pass>();
        int32 v[2] = {mean_of(t.sumy, t.sum), mean_of(t.sumx, t.sum)};
        GridOut* o = in.output();
        if (o) o->send(2, v);
        out[1](float(v[0]));
        out[2](float(v[1]));
    }
};
VX_CLASS(GridCentroid, FObject, image, GridReverse) {
    VX_GRID_INLET(0, uint8, int16, int32);
    c.install("#centroid", 1, 3);
}
}  // namespace vexa
