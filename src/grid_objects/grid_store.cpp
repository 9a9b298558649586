// #store: keeps a grid, answers index grids with the parts they address, and
// writes right grids into it at a position, through an operator.
#include "grid_objects/core_classes.hpp"
#include "grid_objects/store_index.hpp"

namespace vexa {
struct GridStore : FObject {
    P<Grid> r;       // the stored grid
    // The grid that replaces it at the next index or write. Kept here, not
    // in r: r may be held by receivers of what was sent from it.
    P<Grid> pending;
    P<Grid> put_at;  // null, or where right grids are written
    Numop2* op = op_put;

    GridStore() { put_at.but(expect_max_one_dim); }
    void constructor(P<Grid> g) {
        r = g ? g : P<Grid>(new Grid(Dim(), int32_e, true));
    }
    void _0_bang() {
        t_atom a[2];
        SETFLOAT(&a[0], 0);
        SETSYMBOL(&a[1], gensym("#"));
        pd_typedmess(&bself->te.ob_pd, &s_list, 2, a);
    }
    void _1_put_at(int argc, t_atom2* argv) {
        if (argc && argv[0].a_type == A_LIST) RAISE("expected grid, got %s", argv[0].to_s().c_str());
        // Built aside: a refused argument leaves the old write position.
        P<Grid> at(new Grid(Dim(argc), int32_e, true));
        int32* v = at->as<int32>();
        for (int i = 0; i < argc; i++) v[i] = convert(argv[i], (int32*)nullptr);
        put_at = at;
    }
    void _1_reassign() { put_at = nullptr; }

    template <class T> void grin_0(GridInlet& in, long n, T* data);
    template <class T> void grin_1(GridInlet& in, long n, T* data);

private:
    // A right grid under way: a grid becoming the stored grid, or a write at
    // put_at. Positions are kept wide: a region may run past the int32 range
    // before it wraps.
    struct Write {
        bool replacing = false;  // a grid becoming the stored one, arriving in incoming
        ArrivingGrid incoming;
        int64 wdex[Dim::MAX_DIM] = {};
        int64 fromb[Dim::MAX_DIM] = {};
        int64 to2[Dim::MAX_DIM] = {};
        int32 lsd = 0;
        int32 d = 0;
        long cs = 0;
    };
    std::vector<uint64> columns;  // scratch of one packet: the transposed indices
    std::vector<uint64> gather;   // scratch of one packet: small blocks, or zeros

    template <class T, class R> void answer(GridInlet& in, long n, T* data);
    void check_index(const Dim& id, NumberTypeE nt);
    void begin_index(GridInlet& in);
    void begin_write(GridInlet& in);
    template <class T> void write(Write& w, long n, T* data);
};

// Index vectors of the type nt must fit the stored grid, and every block
// number must be representable in nt, so that its arithmetic never wraps.
void GridStore::check_index(const Dim& id, NumberTypeE nt) {
    if (id.n < 1) RAISE("must have at least 1 dimension, got %d", id.n);
    long k = id[id.n - 1];
    if (k > r->dim.n) RAISE("got %ld elements in last dimension, expecting <= %d", k, r->dim.n);
    int64 s = r->dim.prod(int(k));
    int64 h = s ? r->dim.prod() / s - 1 : 0;
    int64 most = nt == uint8_e ? 255 : nt == int16_e ? 32767 : 2147483647;
    if (h > most) RAISE("lastindexable=%d > ngreatest=%d", int(h), int(most));
}

void GridStore::begin_index(GridInlet& in) {
    snap_backstore(r, pending);
    const Dim& id = in.dim;
    check_index(id, in.nt);
    int L = id.n, k = id[L - 1];
    if (k > 0) in.set_chunk(L - 1);
    in.begin_out(0, dim_join(id, 0, L - 1, r->dim, k, r->dim.n), r->nt);
}

template <class T, class R> void GridStore::answer(GridInlet& in, long n, T* data) {
    GridOut* out = in.output();
    P<Grid> rr = r;  // held: what the answer sets off may replace it
    if (!out) return;
    const Dim& id = in.dim;
    long k = id[id.n - 1];
    long s = long(rr->dim.prod(int(k)));
    long total = long(rr->dim.prod());
    R* rd = rr->as<R>();
    if (n == GRID_END) {
        if (id.prod() != 0) return;
        // No index at all: each empty vector stands for the whole grid. With
        // nothing stored the answer is complete already, however many vectors
        // there are (their count saturates).
        int64 w = id.n > 1 ? id.prod(0, id.n - 2) : 1;
        for (int64 i = 0; i < w && out->remaining(); i++) out->send_from(rr.get(), total, rd);
        return;
    }
    long nd = n / k;
    // A write at put_at may have brought another stored grid in meanwhile.
    check_index(id, in.nt);
    // Nothing stored to address (a size-0 axis): the blocks read as zeros.
    if (total == 0) return send_filled(*out, gather, nd * s, R(0));
    T* cols = scratch_of<T>(columns, n);
    for (long j = 0; j < nd; j++)
        for (long i = 0; i < k; i++) cols[i * nd + j] = data[j * k + i];
    store_block_numbers(rr->dim, nd, k, cols);
    if (s > 16) {
        for (long j = 0; j < nd && out->remaining(); j++) out->send(s, rd + long(cols[j]) * s);
        return;
    }
    R* g = scratch_of<R>(gather, nd * s);
    if (s == 1) {
        for (long j = 0; j < nd; j++) g[j] = rd[long(cols[j])];
    } else {
        for (long j = 0; j < nd; j++) std::memcpy(g + j * s, rd + long(cols[j]) * s, size_t(s) * sizeof(R));
    }
    out->send(nd * s, g);
}

template <class T> void GridStore::grin_0(GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) return begin_index(in);
    with_streamed_type(r->nt, [&](auto* u) { answer<T, std::remove_pointer_t<decltype(u)>>(in, n, data); });
}

void GridStore::begin_write(GridInlet& in) {
    snap_backstore(r, pending);
    expect_same_type("in", in.nt, "r", r->nt);
    int rn = r->dim.n;
    long p = long(put_at->dim.prod());
    int m = in.dim.n;
    if (rn < p) RAISE("stored grid dims (%ld) < length of put_at list (%ld)", long(rn), p);
    if (rn < m) RAISE("stored grid dims (%ld) < right inlet dims (%ld)", long(rn), long(m));
    const int32* at = put_at->as<int32>();
    Write w;
    int64 *fromb = w.fromb, *to2 = w.to2;
    int32& lsd = w.lsd;
    for (int i = 0; i < rn; i++) {
        fromb[i] = i < rn - p ? 0 : at[i - (rn - p)];
        to2[i] = fromb[i] + (i < rn - m ? 1 : in.dim[i - (rn - m)]);
    }
    lsd = rn - m;
    for (int i = rn - 1; i >= rn - m; i--)
        if (fromb[i] != 0 || to2[i] != r->dim[i]) {
            lsd = i + 1;
            break;
        }
    in.set_chunk(lsd - (rn - m));
    w.cs = long(r->dim.prod(lsd));
    in.keep(std::move(w));
}

template <class T> void GridStore::write(Write& w, long n, T* data) {
    int64 *wdex = w.wdex, *fromb = w.fromb, *to2 = w.to2;
    const int32 lsd = w.lsd;
    const long cs = w.cs;
    int32& d = w.d;
    auto& rec = op->on(T());  // fails before anything is written
    // An operator on pairs counts pairs; it combines the whole pairs of a chunk.
    long count = op->size == 2 ? cs / 2 : cs;
    if (r->dim.prod() == 0) return;  // nowhere to write
    // An answer being sent reads the stored grid as it was: it is written in a copy.
    unshare(r);
    T* rd = r->as<T>();
    for (long at = 0; at + cs <= n; at += cs) {
        for (int i = d; i < lsd; i++) wdex[i] = fromb[i];
        int64 b = 0;
        for (int i = 0; i < lsd; i++) {
            int64 c = r->dim[i], x = wdex[i] % c;
            b = b * c + (x < 0 ? x + c : x);
        }
        rec.zip(count, rd + b * cs, data + at);
        // The odometer over the stepped axes; the last one moves fastest.
        int i = lsd - 1;
        while (i >= 0 && ++wdex[i] >= to2[i]) i--;
        d = i + 1;
    }
}

template <class T> void GridStore::grin_1(GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) {
        if (put_at) return begin_write(in);
        // Built aside: it becomes the pending successor once it has come
        // whole, so that no answer ever reads elements never written.
        Write w;
        w.replacing = true;
        in.keep(std::move(w));
        return;
    }
    Write& w = in.kept<Write>();
    if (n == GRID_END) {
        if (w.replacing)
            if (P<Grid> g = w.incoming.whole(in)) pending = g;
        return;
    }
    if (!grid_data(n)) return;
    if (w.replacing) w.incoming.take(in, n, data);
    else write(w, n, data);
}

VX_CLASS(GridStore, FObject, grid, GridPrint) {
    c.constructor<&GridStore::constructor>(P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    c.method<&GridStore::_0_bang>(0, "bang");
    c.attr<&GridStore::op>("op");
    c.method<&GridStore::_1_put_at>(1, "put_at");
    c.method<&GridStore::_1_reassign>(1, "reassign");
    c.install("#store", 2, 1);
    c.creator("@store");
}
}  // namespace vexa
