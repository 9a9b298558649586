// #: one numeric operator applied to every element of a grid, with a scalar
// or a cyclically repeated right grid as the right operand.
#include "grid_objects/core_classes.hpp"

namespace vexa {
struct GridOp : FObject {
    Numop* op = nullptr;
    P<Grid> r;
    // The last right grid that came whole, taken by the next left grid. It is
    // kept here, not in r: r may be another object's grid too.
    P<Grid> pending;
    // A left grid's own: the operator it was checked for (an op message
    // during a grid applies from the next one), its record for the grid's
    // type, the right grid's element count and the stretch the loops take at
    // once (the outlet's packet size, in whole vectors).
    struct Pass {
        Numop* op;
        const void* rec;  // Numop1::On<T> or Numop2::On<T> of the grid's type
        bool binary;
        long s;
        long stretch;
    };
    // Scratch blocks of one stretch: the results, which the loops write
    // straight from the incoming packet, and the right operands when they
    // wrap around r.
    std::vector<uint64> work, tiled;

    void constructor(Numop* o, P<Grid> g) {
        op = o ? o : convert_numop2(t_atom2(A_SYMBOL, gensym("ignore")));
        r = g ? g : P<Grid>(new Grid(Dim(), int32_e, true));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        GridOut& out = *in.output();
        const long stretch = t.stretch, k = t.op->size;
        if (t.binary) {
            auto& rec = *static_cast<const Numop2::On<T>*>(t.rec);
            for (long i = 0; i < n; i += stretch)
                apply2(out, rec, k, t.s, in.dex + i, std::min(stretch, n - i), data + i);
        } else {
            auto& rec = *static_cast<const Numop1::On<T>*>(t.rec);
            for (long i = 0; i < n; i += stretch) apply1(out, rec, k, std::min(stretch, n - i), data + i);
        }
    }
    // Every check comes before the output is announced, so that no receiver
    // waits for a grid that cannot be completed.
    template <class T> void begin(GridInlet& in) {
        if (__builtin_expect(bool(pending), 0)) snap_backstore(r, pending);
        bool binary = op->arity() == 2;
        if (binary) expect_same_type("in", in.nt, "r", r->nt);
        long k = op->size;
        auto ends_in_k = [k](const Dim& d) { return d.n > 0 && d[d.n - 1] == k; };
        if (k > 1 && (!ends_in_k(in.dim) || (binary && !ends_in_k(r->dim))))
            RAISE("using %s requires Dim(...,%ld) in both inlets but got: left=%s right=%s", op->name, k,
                  in.dim.to_s().c_str(), r->dim.to_s().c_str());
        const void* rec = binary ? static_cast<const void*>(&static_cast<Numop2*>(op)->on(T()))
                                 : static_cast<const void*>(&static_cast<Numop1*>(op)->on(T()));
        if (k > 1) in.set_chunk(-1);  // whole vectors only, so no stretch splits one
        Pass& t = in.begin_out(0, in.dim, in.nt, Pass{op, rec, binary, long(r->dim.prod()), 0});
        // A grid that fits in one packet is taken at once; a larger one in
        // the outlet's packets, sized by the receivers, which registered at
        // the announcement.
        long size = in.prod <= GridOut::MAX_PACKET_SIZE ? in.prod : in.output()->packet_size();
        t.stretch = k == 1 ? std::max(1L, size) : std::max(k, size - size % k);
        scratch_of<T>(work, t.stretch);
        if (binary && t.s > 1 && t.s < in.prod) scratch_of<T>(tiled, t.stretch);
    }
    // The count of vectors of k in m elements: most operators take single
    // elements, which need no division.
    static long vectors(long m, long k) { return k == 1 ? m : m / k; }
    // m elements of vectors of k.
    template <class T> void apply1(GridOut& out, const Numop1::On<T>& rec, long k, long m, const T* data) {
        T* w = reinterpret_cast<T*>(work.data());
        rec.map_to(vectors(m, k), data, w);
        out.send(m, w);
    }
    // m elements from position p0 of the left grid; s elements in r.
    template <class T>
    void apply2(GridOut& out, const Numop2::On<T>& rec, long k, long s, long p0, long m, const T* data) {
        T* w = reinterpret_cast<T*>(work.data());
        const T* rs = r->as<T>();
        if (s > 1) {
            long j = p0 % s;
            const T* bs = rs + j;
            if (j + m > s) {  // wraps around r: lay the operands out in order
                T* t = reinterpret_cast<T*>(tiled.data());
                for (long i = 0; i < m;) {
                    long c = std::min(s - j, m - i);
                    std::memcpy(t + i, rs + j, size_t(c) * sizeof(T));
                    i += c;
                    j = 0;
                }
                bs = t;
            }
            rec.zip_to(vectors(m, k), data, bs, w);
        } else {
            rec.map_to(vectors(m, k), data, s ? rs[0] : T(0), w);
        }
        out.send(m, w);
    }

    // A left grid under way keeps the right grid it began with; the next
    // left grid takes the last right grid that arrived whole. Out of line and
    // apart: the left grids' path at message rate stays as compact as it was.
    template <class T> __attribute__((noinline, cold)) void arrive(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            in.keep(ArrivingGrid());
        } else if (n == GRID_END) {
            if (P<Grid> g = in.kept<ArrivingGrid>().whole(in)) pending = g;
        } else if (grid_data(n)) {
            in.kept<ArrivingGrid>().take(in, n, data);
        }
    }
    // It arrives aside and becomes the successor only once complete, so a
    // left grid never reads elements that did not come.
    template <class T> void grin_1(GridInlet& in, long n, T* data) {
        arrive(in, n, data);
    }
};
VX_CLASS(GridOp, FObject, grid, GridStore) {
    c.constructor<&GridOp::constructor>((Numop*)nullptr, P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.attr<&GridOp::op>("op");
    c.install("#", 2, 1);
    c.creator("@");
}
}  // namespace vexa
