// #fold and #scan: a binary operator run along one dimension of a grid, the
// one just before the seed's dimensions (the last without a seed).
#include "grid_objects/grid_objects.hpp"

// What #fold and #scan share: the operator, the seed, the checks at begin.
struct GridReduce : FObject {
    Numop2* op = nullptr;
    P<Grid> seed;
    // The seed and the run shape the current grid was checked with: a seed
    // message in the middle of a grid applies from the next grid on.
    P<Grid> seed_used;
    long m = 0;  // items per run
    long a = 1;  // elements per item
    std::vector<uint64> scratch;

    void constructor(Numop2* o) { op = o; }

    // Pair operators count whole pairs: an item must hold whole pairs.
    long groups() const {
        if (a % op->size)
            RAISE("operator %s works on groups of %d numbers; items here have %ld", op->name, op->size, a);
        return a / op->size;
    }
    // The begin checks in their order; sets seed_used, m and a, and gives
    // the reduced dimension.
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
        m = d[r];
        a = long(d.prod(r + 1));
        seed_used = seed;
        groups();
        return r;
    }
};

struct GridFold : GridReduce {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == -1) return begin<T>(in);
        if (n <= 0 || m * a == 0) return;
        if (!seed_used && m == 1) return go->send(n, data);  // dropping a dimension of 1
        long runs = n / (m * a), an = groups();
        T* res = scratch_of<T>(scratch, runs * a);
        for (long i = 0; i < runs; i++) {
            T* acc = res + i * a;
            const T* run = data + i * m * a;
            if (seed_used) {
                std::memcpy(acc, seed_used->as<T>(), size_t(a) * sizeof(T));
                op->fold(an, m, acc, run);
            } else {
                op_put->on(T()).zip(a, acc, run);
                op->fold(an, m - 1, acc, run + a);
            }
        }
        go->send(runs * a, res);
    }
    template <class T> void begin(GridInlet& in) {
        int r = begin_checks<T>(in, false);
        int32 v[Dim::MAX_DIM];
        int nd = 0;
        for (int i = 0; i < in.dim.n; i++)
            if (i != r) v[nd++] = in.dim[i];
        go = new GridOut(this, 0, Dim(nd, v), in.nt);
        in.set_chunk(r);
        if (m * a != 0) return;
        // Nothing to reduce: every result is the operator's neutral element.
        T e;
        op->on(T()).neutral(&e, at_left);
        send_filled(*go, scratch, long(go->dim.prod()), e);
    }
};
VX_CLASS(GridFold) {
    c.constructor<&GridFold::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridFold::op>("op", "Numop2 *");
    c.attr<&GridFold::seed>("seed");
    c.install("#fold", 1, 1);
}

struct GridScan : GridReduce {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == -1) {
            int r = begin_checks<T>(in, true);
            go = new GridOut(this, 0, in.dim, in.nt);
            in.set_chunk(r);
            return;
        }
        if (n <= 0 || m * a == 0) return;
        long an = groups();
        T* buf = scratch_of<T>(scratch, n + a);
        std::memcpy(buf, data, size_t(n) * sizeof(T));
        T* start = buf + n;
        if (seed_used) {
            std::memcpy(start, seed_used->as<T>(), size_t(a) * sizeof(T));
        } else {
            T e;
            op->on(T()).neutral(&e, at_left);
            if (op->size == 1) op_put->on(T()).map(a, start, e);
            else  // a pair operator's neutral is its real part; the rest is 0
                for (long j = 0; j < a; j++) start[j] = j % op->size ? T(0) : e;
        }
        for (long i = 0; i < n; i += m * a) op->scan(an, m, start, buf + i);
        go->send(n, buf);
    }
};
VX_CLASS(GridScan) {
    c.constructor<&GridScan::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridScan::op>("op", "Numop2 *");
    c.attr<&GridScan::seed>("seed");
    c.install("#scan", 1, 1);
}
