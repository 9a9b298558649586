// #fold and #scan: a binary operator run along one dimension of a grid, the
// one just before the seed's dimensions (the last without a seed).
#include "grid_objects/core_classes.hpp"

namespace vexa {
// What #fold and #scan share: the operator, the seed, the checks at begin.
struct GridReduce : FObject {
    Numop2* op = nullptr;
    P<Grid> seed;
    // The operator, seed and run shape the current grid was checked with: an
    // op or seed message in the middle of a grid applies from the next grid.
    Numop2* op_used = nullptr;
    P<Grid> seed_used;
    long m = 0;   // items per run
    long a = 1;   // elements per item
    long an = 1;  // operator elements per item: pairs for the pair operators
    std::vector<uint64> scratch;

    void constructor(Numop2* o) { op = o; }

    // The begin checks in their order, all before the output is announced;
    // takes the operator, the seed and the run shape, and gives the reduced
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
        m = items;
        a = item;
        an = item / op->size;
        op_used = op;
        seed_used = seed;
        return r;
    }
    // The operator's neutral element spread over n numbers; for a pair
    // operator it is the real part of each pair, the other number 0.
    template <class T> void neutral_fill(T* out, long n) const {
        T e;
        op_used->on(T()).neutral(&e, at_left);
        int k = op_used->size;
        if (k == 1) return op_put->on(T()).map(n, out, e);
        for (long j = 0; j < n; j++) out[j] = j % k ? T(0) : e;
    }
};

struct GridFold : GridReduce {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n) || m * a == 0) return;
        if (!seed_used && m == 1) return in.output()->send(n, data);  // dropping a dimension of 1
        long runs = n / (m * a);
        T* res = scratch_of<T>(scratch, runs * a);
        for (long i = 0; i < runs; i++) {
            T* acc = res + i * a;
            const T* run = data + i * m * a;
            if (seed_used) {
                std::memcpy(acc, seed_used->as<T>(), size_t(a) * sizeof(T));
                op_used->fold(an, m, acc, run);
            } else {
                op_put->on(T()).zip(a, acc, run);
                op_used->fold(an, m - 1, acc, run + a);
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
        if (m * a != 0) return;
        // Nothing to reduce: every result is the operator's neutral element,
        // sent in blocks of whole items.
        long total = long(go.dim().prod());
        if (total == 0) return;
        long block = std::min(total, GridOut::MAX_PACKET_SIZE / a * a);
        if (block == 0) block = a;
        T* fill = scratch_of<T>(scratch, block);
        neutral_fill(fill, block);
        for (long i = 0; i < total; i += block) go.send(std::min(block, total - i), fill);
    }
};
VX_CLASS(GridFold, FObject, grid, 9) {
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
        if (!grid_data(n) || m * a == 0) return;
        T* buf = scratch_of<T>(scratch, n + a);
        std::memcpy(buf, data, size_t(n) * sizeof(T));
        T* start = buf + n;
        if (seed_used) std::memcpy(start, seed_used->as<T>(), size_t(a) * sizeof(T));
        else neutral_fill(start, a);
        for (long i = 0; i < n; i += m * a) op_used->scan(an, m, start, buf + i);
        in.output()->send(n, buf);
    }
};
VX_CLASS(GridScan, FObject, grid, 10) {
    c.constructor<&GridScan::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridScan::op>("op", "Numop2 *");
    c.attr<&GridScan::seed>("seed");
    c.install("#scan", 1, 1);
}
}  // namespace vexa
