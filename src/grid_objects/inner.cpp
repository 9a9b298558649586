// #inner: the generalised inner product, rows of the left grid against
// columns of the stored right grid; with "*" and "+" the matrix product.
#include "grid_objects/inner_kernels.hpp"

namespace vexa {
using namespace inner_kernels;

namespace {

template <class T> bool is_zero(T x) { return x == T(0); }

}  // namespace

struct GridInner : FObject {
    static constexpr long BLOCK = 4096;  // elements of r2: rows of the left grid taken together
    Numop2* op = nullptr;
    Numop2* fold = nullptr;
    P<Grid> seed;
    P<Grid> r;
    std::vector<uint64> buf, buf2;
    // A left grid's own: the right grid, seed and operators it was checked
    // with (any arriving meanwhile applies from the next left grid), and the
    // right grid's rows laid out for blocks of left rows (r2).
    struct Pass {
        P<Grid> r, seed, r2;
        Numop2* op;
        Numop2* fold;
        bool dot;
        long chunk;  // rows of the left grid taken together: r2's layout
    };

    void constructor(P<Grid> g) {
        op = op_mul;
        fold = op_add;
        r = g ? g : P<Grid>(new Grid(Dim(), int32_e, true));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        long sj = t.r->dim[0], sjk = long(t.r->dim.prod());
        if (sjk == 0) return;  // no column: nothing to send
        long sk = sjk / sj, chunk = t.chunk;
        T* acc = scratch_of<T>(buf2, chunk * sk);
        long rows = n / sj;
        for (long i0 = 0; i0 < rows; i0 += chunk) {
            long h = std::min(chunk, rows - i0);
            const T* a = data + i0 * sj;
            if (t.dot) {
                dot_for<T>(sj, sk)(h, sj, sk, acc, a, t.r->as<T>());
            } else {
                general(t, h, sj, sk, chunk, a, acc);
            }
            in.output()->send(h * sk, acc);
        }
    }
    template <class T> void general(const Pass& t, long h, long sj, long sk, long chunk, const T* a, T* acc) {
        Numop2* const op = t.op;
        Numop2* const fold = t.fold;
        T* tmp = scratch_of<T>(buf, chunk * sk);
        op_put->on(T()).map(h * sk, acc, t.seed ? t.seed->as<T>()[0] : T(0));
        const T* rows2 = t.r2->as<T>();
        for (long k = 0; k < sj; k++) {
            inner_child_for(tmp, a + k, sj, sk, h);
            op->on(T()).zip(h * sk, tmp, rows2 + k * chunk * sk);
            fold->on(T()).zip(h * sk, acc, tmp);
        }
    }
    template <class T> void begin(GridInlet& in) {
        const Dim& a = in.dim;
        expect_same_type("in", in.nt, "r", r->nt);
        if (seed) expect_same_type("in", in.nt, "seed", seed->nt);
        if (a.n < 1) RAISE("a: minimum 1 dimension");
        if (r->dim.n < 1) RAISE("b: minimum 1 dimension");
        if (seed && seed->dim.n) RAISE("seed must be a scalar");
        SAME_DIM(1, a, a.n - 1, r->dim, 0);
        Dim d = dim_join(a, 0, a.n - 1, r->dim, 1, r->dim.n);
        bool dot = op == op_mul && fold == op_add && (!seed || is_zero(seed->as<T>()[0]));
        if (!dot) {
            expect_single_numbers(op);
            expect_single_numbers(fold);
        }
        // The announcement may set off a new right grid or seed (a feedback
        // loop): from here on only the grids checked above are read.
        in.set_chunk(a.n - 1);
        // A block of rows never needs more rows than the left grid has: a
        // small grid sets up no more than its own size.
        long sj = r->dim[0], sjk = long(r->dim.prod());
        long sk = sj ? sjk / sj : 0, rows = sj ? long(a.prod()) / sj : 0;
        long chunk = sjk ? std::max(1L, std::min(BLOCK / sjk, rows)) : 1;
        Pass& t = in.keep(Pass{r, seed, nullptr, op, fold, dot, chunk});
        // The sums of the dot path read the right grid as it is.
        if (sjk && !dot) {
            // Each row of the right grid chunk times, so that one zip covers a block of rows.
            t.r2 = new Grid(Dim(int(chunk * sjk)), in.nt);
            T* to = t.r2->as<T>();
            const T* from = t.r->as<T>();
            for (long k = 0; k < sj; k++)
                for (long c = 0; c < chunk; c++)
                    std::memcpy(to + (k * chunk + c) * sk, from + k * sk, size_t(sk) * sizeof(T));
        }
        GridOut& out = in.begin_out(0, d, in.nt);
        // A common length of 0: every output element is a fold over nothing,
        // the seed (0 without one); no left data will send it.
        if (sj == 0) send_filled(out, buf2, long(d.prod()), t.seed ? t.seed->as<T>()[0] : T(0));
    }

    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right(r, in, n, data); }
};
VX_CLASS(GridInner, FObject, grid, GridScan) {
    c.constructor<&GridInner::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridInner::op>("op", "Numop2 *");
    c.attr<&GridInner::fold>("fold", "Numop2 *");
    c.attr<&GridInner::seed>("seed");
    c.install("#inner", 2, 1);
}
}  // namespace vexa
