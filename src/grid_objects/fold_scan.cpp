// #fold and #scan: a binary operator run along one dimension of a grid, the
// one just before the seed's dimensions (the last without a seed).
#include "grid_objects/core_classes.hpp"

namespace vexa {
// What #fold and #scan share: the operator, the seed, the checks at begin.
struct GridReduce : FObject {
    Numop2* op = nullptr;
    P<Grid> seed;
    std::vector<uint64> scratch;
    // A grid's own: the operator, seed and run shape it was checked with (an
    // op or seed message in the middle of a grid applies from the next grid).
    struct Pass {
        Numop2* op;
        P<Grid> seed;
        long m;   // items per run
        long a;   // elements per item
        long an;  // operator elements per item: pairs for the pair operators
    };

    void constructor(Numop2* o) { op = o; }

    // The begin checks in their order, all before the output is announced;
    // keeps the operator, the seed and the run shape, and gives the reduced
    // dimension.
    template <class T> int begin_checks(GridInlet& in, bool scan) {
        const Dim& d = in.dim;
        if (seed) expect_same_type("in", in.nt, "seed", seed->nt);
        int k = seed ? seed->dim.n : 0;
        if (d.n <= k) {
            if (scan) RAISE("minimum 1 more dimension than the right hand");
            RAISE("minimum 1 more dimension than the seed (%d vs %d)", d.n, k);
        }
        if (seed) SAME_DIM(k, d, d.n - k, seed->dim, 0);
        auto& rec = op->on(T());
        if (scan ? !rec.scan : !rec.fold) RAISE("operator %s does not support %s", op->name, scan ? "scan" : "fold");
        int r = d.n - k - 1;
        long items = d[r], item = long(d.prod(r + 1));
        // Pair operators count whole pairs: an item must hold whole pairs.
        if (item % op->size)
            RAISE("operator %s works on groups of %d numbers; items here have %ld", op->name, op->size, item);
        in.keep(Pass{op, seed, items, item, item / op->size});
        return r;
    }
    // The operator's neutral element spread over n numbers; for a pair
    // operator it is the real part of each pair, the other number 0.
    template <class T> static void neutral_fill(const Pass& t, T* out, long n) {
        T e;
        t.op->on(T()).neutral(&e, at_left);
        int k = t.op->size;
        if (k == 1) return op_put->on(T()).map(n, out, e);
        for (long j = 0; j < n; j++) out[j] = j % k ? T(0) : e;
    }
};

struct GridFold : GridReduce {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        const long m = t.m, a = t.a;
        if (m * a == 0) return;
        if (!t.seed && m == 1) return in.output()->send(n, data);  // dropping a dimension of 1
        long runs = n / (m * a);
        T* res = scratch_of<T>(scratch, runs * a);
        for (long i = 0; i < runs; i++) {
            T* acc = res + i * a;
            const T* run = data + i * m * a;
            if (t.seed) {
                std::memcpy(acc, t.seed->as<T>(), size_t(a) * sizeof(T));
                t.op->fold(t.an, m, acc, run);
            } else {
                op_put->on(T()).zip(a, acc, run);
                t.op->fold(t.an, m - 1, acc, run + a);
            }
        }
        in.output()->send(runs * a, res);
    }
    template <class T> void begin(GridInlet& in) {
        int r = begin_checks<T>(in, false);
        int32 v[Dim::MAX_DIM];
        int nd = 0;
        for (int i = 0; i < in.dim.n; i++)
            if (i != r) v[nd++] = in.dim[i];
        in.set_chunk(r);
        GridOut& go = in.begin_out(0, Dim(nd, v), in.nt);
        const Pass& t = in.kept<Pass>();
        const long a = t.a;
        if (t.m * a != 0) return;
        // Nothing to reduce: every result is the operator's neutral element,
        // sent in blocks of whole items.
        long total = long(go.dim().prod());
        if (total == 0) return;
        long block = std::min(total, GridOut::MAX_PACKET_SIZE / a * a);
        if (block == 0) block = a;
        T* fill = scratch_of<T>(scratch, block);
        neutral_fill(t, fill, block);
        for (long i = 0; i < total && go.remaining(); i += block) go.send(std::min(block, total - i), fill);
    }
};
VX_CLASS(GridFold, FObject, grid, GridOp) {
    c.constructor<&GridFold::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridFold::op>("op", "Numop2 *");
    c.attr<&GridFold::seed>("seed");
    c.install("#fold", 1, 1);
}

struct GridScan : GridReduce {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            int r = begin_checks<T>(in, true);
            in.set_chunk(r);
            in.begin_out(0, in.dim, in.nt);
            return;
        }
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        const long m = t.m, a = t.a;
        if (m * a == 0) return;
        T* buf = scratch_of<T>(scratch, n + a);
        std::memcpy(buf, data, size_t(n) * sizeof(T));
        T* start = buf + n;
        if (t.seed) std::memcpy(start, t.seed->as<T>(), size_t(a) * sizeof(T));
        else neutral_fill(t, start, a);
        for (long i = 0; i < n; i += m * a) t.op->scan(t.an, m, start, buf + i);
        in.output()->send(n, buf);
    }
};
VX_CLASS(GridScan, FObject, grid, GridFold) {
    c.constructor<&GridScan::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridScan::op>("op", "Numop2 *");
    c.attr<&GridScan::seed>("seed");
    c.install("#scan", 1, 1);
}
}  // namespace vexa
