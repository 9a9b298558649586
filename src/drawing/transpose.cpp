// #transpose and #reverse: dimensions of a grid swapped, or one dimension
// reversed, a chunk at a time as the grid streams.
#include "drawing/drawing.hpp"
#include "drawing/move_kernels.hpp"

namespace vexa {
// Works in two phases: begin settles the sizes and the move kernel when a grid starts, and grin_0
// applies them to each run of data that follows.
struct GridTranspose : FObject {
    int32 dim1 = 0, dim2 = 1;
    // The dimensions in force for the current grid. Inlets may change dim1 and dim2 in mid-stream,
    // but that takes effect only at the next begin.
    int d1 = 0, d2 = 0;
    long na = 1, nb = 1, nc = 1, nd = 1;
    move_kernels::TransposeFn move = nullptr;
    std::vector<uint64> work;

    void constructor(int32 a, int32 b) { dim1 = a, dim2 = b; }
    void _1_float(int32 v) { dim1 = v; }
    void _2_float(int32 v) { dim2 = v; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin(in);
        if (!grid_data(n)) return;
        // Must come before the sizes are used: begin leaves na to nd, move and the chunk size
        // unset when both dimensions are the same.
        if (d1 == d2) return in.output()->send(n, data);
        long chunk = na * nb * nc * nd;
        T* buf = scratch_of<T>(work, chunk);
        const long bytes = nd * long(sizeof(T));
        // Item (i, j, k) of nd elements goes to (k, j, i): for each j, a
        // matrix of na x nc items turned over.
        for (long p = 0; p < n; p += chunk) {
            const uint8* src = (const uint8*)(data + p);
            // Offsets are in bytes but strides in items. Swapping 0 and 2 of Dim[2,3,4] gives
            // strides 12 and 6, so item (1,0,2) moves from index 14 to 13, its place (2,0,1) in
            // Dim[4,3,2].
            for (long j = 0; j < nb; j++)
                move(na, nc, bytes, src + j * nc * bytes, nb * nc, (uint8*)buf + j * na * bytes, nb * na);
            in.output()->send(chunk, buf);
        }
    }
    void begin(GridInlet& in) {
        int n = in.dim.n;
        d1 = normalise_dim(dim1, n), d2 = normalise_dim(dim2, n);
        // Has to precede the swap below, which indexes od.v with both values.
        if (d1 < 0 || d2 < 0)
            RAISE("would swap dimensions %d and %d but this grid has only %d dimensions", dim1, dim2, n);
        Dim od = in.dim;
        std::swap(od.v[d1], od.v[d2]);
        if (d1 != d2) {
            // Ordering the two lets one layout serve either argument order. Dim[480,640,3] with 0
            // and 1 gives na 480, nb 1, nc 640 and nd 3; neighbouring dimensions rely on the
            // product of an empty range being 1. The chunk starts at lo because the swap needs
            // everything from there on.
            int lo = std::min(d1, d2), hi = std::max(d1, d2);
            nd = long(in.dim.prod(hi + 1));
            nc = in.dim[hi];
            nb = long(in.dim.prod(lo + 1, hi - 1));
            na = in.dim[lo];
            move = move_kernels::transpose_for(nd * long(number_type_bytes(in.nt)));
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
    static constexpr long BLOCK = 16384;  // elements of the chunks sent together
    int32 dim1 = 0;
    int d = 0;
    move_kernels::ReverseFn move = nullptr;
    std::vector<uint64> work;

    void constructor(int32 v) { dim1 = v; }
    void _1_float(int32 v) { dim1 = v; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            // Resolved once per grid, so a new dim1 waits for the next one.
            d = normalise_dim(dim1, in.dim.n);
            if (d < 0) RAISE("would reverse dimension %d but this grid has only %d dimensions", dim1, in.dim.n);
            in.set_chunk(d);
            move = move_kernels::reverse_for(long(in.dim.prod(d + 1)) * long(sizeof(T)));
            in.begin_out(0, in.dim, in.nt);
            return;
        }
        if (!grid_data(n)) return;
        // Reversing dimension 1 of Dim[480,640,3] gives 640 rows of 3 elements, a chunk of 1920.
        long rows = in.dim[d], row = long(in.dim.prod(d + 1)), chunk = rows * row;
        // Short chunks (a row of pixels) go out several at once: a send per
        // row would cost more than the row's moves.
        long block = chunk * std::max(1L, std::min(n / chunk, BLOCK / std::max(1L, chunk)));
        // With chunks of 1920, BLOCK allows 8 at once: 19200 elements go out as 15360 and then
        // 3840. A chunk larger than BLOCK is still sent whole.
        T* buf = scratch_of<T>(work, block);
        const long bytes = row * long(sizeof(T));
        for (long p = 0; p < n; p += block) {
            long m = std::min(block, n - p);
            for (long q = 0; q < m; q += chunk) move(rows, bytes, (const uint8*)(data + p + q), (uint8*)(buf + q));
            in.output()->send(m, buf);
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
