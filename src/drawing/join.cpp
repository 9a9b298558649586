// #join: the left grid and a stored right grid concatenated along one
// dimension, block by block as the left grid streams.
#include "drawing/drawing.hpp"

namespace vexa {
struct GridJoin : FObject {
    int32 which_dim = -1;
    P<Grid> r;
    // The right grid and blocks of the left grid under way, kept by its
    // transfer at the begin, so that what is sent matches what was announced.
    struct Joined {
        P<Grid> right;
        long a, b;
    };
    std::vector<uint64> work;

    void constructor(int32 d, P<Grid> g) {
        which_dim = d;
        r = g ? g : P<Grid>(new Grid(Dim(), int32_e, true));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin(in);
        const Joined& t = in.kept<Joined>();
        const Grid* right = t.right.get();
        const long a = t.a, b = t.b;
        if (n == GRID_END) {
            // A left grid with no elements: the output is the right grid.
            if (in.dim.prod() == 0 && right->dim.prod())
                in.output()->send(long(right->dim.prod()), right->as<T>());
            return;
        }
        if (!grid_data(n)) return;
        long blocks = n / a;
        T* rs = right->as<T>() + in.dex / a * b;
        if (a == 3 && b == 1) {
            T* out = scratch_of<T>(work, 4 * blocks);
            for (long j = 0; j < blocks; j++) {
                out[4 * j] = data[3 * j], out[4 * j + 1] = data[3 * j + 1], out[4 * j + 2] = data[3 * j + 2];
                out[4 * j + 3] = rs[j];
            }
            in.output()->send(4 * blocks, out);
        } else if (a + b > 16) {
            for (long j = 0; j < blocks; j++) {
                in.output()->send(a, data + j * a);
                in.output()->send(b, rs + j * b);
            }
        } else {
            T* out = scratch_of<T>(work, blocks * (a + b));
            for (long j = 0; j < blocks; j++) {
                std::memcpy(out + j * (a + b), data + j * a, size_t(a) * sizeof(T));
                std::memcpy(out + j * (a + b) + a, rs + j * b, size_t(b) * sizeof(T));
            }
            in.output()->send(blocks * (a + b), out);
        }
    }
    void begin(GridInlet& in) {
        int nd = in.dim.n;
        expect_same_type("in", in.nt, "r", r->nt);
        if (r->dim.n != nd) RAISE("wrong number of dimensions");
        int w = normalise_dim(which_dim, nd);
        if (w < 0) RAISE("dim number %d does not exist on %d-dimensional grids", which_dim, nd);
        int32 o[Dim::MAX_DIM];
        for (int i = 0; i < nd; i++) {
            if (i != w && r->dim[i] != in.dim[i])
                RAISE("dimensions mismatch: dim #%i, left is %d, right is %d", i, in.dim[i], r->dim[i]);
            int64 s = int64(in.dim[i]) + (i == w ? r->dim[i] : 0);
            if (s > INT32_MAX) RAISE("joined size %lld does not fit a dimension", (long long)s);
            o[i] = int32(s);
        }
        in.set_chunk(w);
        // Kept before the announcement, which may set off a new right grid
        // (a feedback loop) of another size than the one announced.
        in.begin_out(0, Dim(nd, o), in.nt, Joined{r, long(in.dim.prod(w)), long(r->dim.prod(w))});
    }

    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(r, in, n, data); }
};

VX_CLASS(GridJoin, FObject, image, GridFromTilde) {
    c.constructor<&GridJoin::constructor>(int32(-1), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridJoin::which_dim>("which_dim");
    c.install("#join", 2, 1);
    c.creator("@join");
}
}  // namespace vexa
