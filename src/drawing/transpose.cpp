// #transpose and #reverse: dimensions of a grid swapped, or one dimension
// reversed, a chunk at a time as the grid streams.
#include "drawing/drawing.hpp"

namespace vexa {
struct GridTranspose : FObject {
    int32 dim1 = 0, dim2 = 1;
    int d1 = 0, d2 = 0;
    long na = 1, nb = 1, nc = 1, nd = 1;
    std::vector<uint64> work;

    void constructor(int32 a, int32 b) { dim1 = a, dim2 = b; }
    void _1_float(int32 v) { dim1 = v; }
    void _2_float(int32 v) { dim2 = v; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin(in);
        if (!grid_data(n)) return;
        if (d1 == d2) return in.output()->send(n, data);
        long chunk = na * nb * nc * nd;
        T* buf = scratch_of<T>(work, chunk);
        const long bytes = nd * long(sizeof(T));
        for (long p = 0; p < n; p += chunk) {
            const T* src = data + p;
            for (long i = 0; i < na; i++)
                for (long j = 0; j < nb; j++)
                    for (long k = 0; k < nc; k++)
                        vxmemcopy((uint8*)(buf + ((k * nb + j) * na + i) * nd),
                                  (const uint8*)(src + ((i * nb + j) * nc + k) * nd), bytes);
            in.output()->send(chunk, buf);
        }
    }
    void begin(GridInlet& in) {
        int n = in.dim.n;
        d1 = normalise_dim(dim1, n), d2 = normalise_dim(dim2, n);
        if (d1 < 0 || d2 < 0)
            RAISE("would swap dimensions %d and %d but this grid has only %d dimensions", dim1, dim2, n);
        Dim od = in.dim;
        std::swap(od.v[d1], od.v[d2]);
        if (d1 != d2) {
            int lo = std::min(d1, d2), hi = std::max(d1, d2);
            nd = long(in.dim.prod(hi + 1));
            nc = in.dim[hi];
            nb = long(in.dim.prod(lo + 1, hi - 1));
            na = in.dim[lo];
            in.set_chunk(lo);
        }
        in.begin_out(0, od, in.nt);
    }
};

VX_CLASS(GridTranspose, FObject, image, GridGrade) {
    c.constructor<&GridTranspose::constructor>(int32(0), int32(1));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridTranspose::dim1>("dim1");
    c.attr<&GridTranspose::dim2>("dim2");
    c.method<&GridTranspose::_1_float>(1, "float");
    c.method<&GridTranspose::_2_float>(2, "float");
    c.install("#transpose", 3, 1);
    c.creator("@transpose");
}

struct GridReverse : FObject {
    int32 dim1 = 0;
    int d = 0;
    std::vector<uint64> work;

    void constructor(int32 v) { dim1 = v; }
    void _1_float(int32 v) { dim1 = v; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            d = normalise_dim(dim1, in.dim.n);
            if (d < 0) RAISE("would reverse dimension %d but this grid has only %d dimensions", dim1, in.dim.n);
            in.set_chunk(d);
            in.begin_out(0, in.dim, in.nt);
            return;
        }
        if (!grid_data(n)) return;
        long rows = in.dim[d], row = long(in.dim.prod(d + 1)), chunk = rows * row;
        T* buf = scratch_of<T>(work, chunk);
        for (long p = 0; p < n; p += chunk) {
            for (long r = 0; r < rows; r++)
                vxmemcopy((uint8*)(buf + r * row), (const uint8*)(data + p + (rows - 1 - r) * row),
                          row * long(sizeof(T)));
            in.output()->send(chunk, buf);
        }
    }
};

VX_CLASS(GridReverse, FObject, image, GridTranspose) {
    c.constructor<&GridReverse::constructor>(int32(0));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridReverse::dim1>("dim1");
    c.method<&GridReverse::_1_float>(1, "float");
    c.install("#reverse", 2, 1);
}
}  // namespace vexa
