// #border: zeros around a picture, rows above and below and pixels before
// and after every row; the input rows go out without a copy.
#include "drawing/drawing.hpp"

namespace vexa {
static P<Grid> default_padding() {
    P<Grid> g(new Grid(Dim(2), int32_e));
    g->as<int32>()[0] = g->as<int32>()[1] = 1;
    return g;
}

// The padding of a picture under way, fixed before it is announced: a new
// padding sent by a receiver of the announcement waits for the next picture.
struct Padding {
    Dim l, r;
};

struct GridBorder : FObject {
    Dim diml, dimr;
    P<Grid> diml_grid, dimr_grid;
    std::vector<int32> zeros;  // one output row of them; the outlet converts them to the picture's type

    void constructor(P<Grid> l, P<Grid> r) {
        diml_grid = l ? l : default_padding();
        dimr_grid = r ? r : default_padding();
        diml = diml_grid->to_dim();
        dimr = dimr_grid->to_dim();
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin(in);
        if (n == GRID_END) {
            // A picture with no elements gets no data call: its border is all zeros.
            GridOut* go = in.output();
            if (in.dim.prod() == 0 && go) send_zeros(*go, go->remaining());
            return;
        }
        if (!grid_data(n)) return;
        GridOut& out = *in.output();
        const Dim& padl = in.kept<Padding>().l;
        const Dim& padr = in.kept<Padding>().r;
        long h = in.dim[0], w = in.dim[1], e = long(in.dim.prod(2)), r = long(out.dim()[1]) * e;
        // Every loop stops once nothing remains to give: the rows above and
        // below may be far more than the picture.
        for (long i = 0; i < padl[0] && out.remaining(); i++) send_zeros(out, r);
        for (long y = 0; y < h && out.remaining(); y++) {
            send_zeros(out, padl[1] * e);
            out.send(w * e, data + y * w * e);
            send_zeros(out, padr[1] * e);
        }
        for (long i = 0; i < padr[0] && out.remaining(); i++) send_zeros(out, r);
    }
    void begin(GridInlet& in) {
        int nd = in.dim.n;
        if (nd != 2 && nd != 3) RAISE("a picture has 2 or 3 dimensions, not %d", nd);
        const char* takes = nd == 2 ? "2 numbers (rows columns)" : "2 or 3 numbers (rows columns channels)";
        if (diml.n < 2 || diml.n > nd) RAISE("border before has %d: a picture of %d dimensions takes %s", diml.n, nd, takes);
        if (dimr.n < 2 || dimr.n > nd) RAISE("border after has %d: a picture of %d dimensions takes %s", dimr.n, nd, takes);
        if ((diml.n == 3 && diml[2]) || (dimr.n == 3 && dimr[2])) RAISE("the channel border must be 0: no channels are added");
        int32 o[3];
        for (int i = 0; i < nd; i++) {
            int64 s = int64(in.dim[i]) + (i < diml.n ? diml[i] : 0) + (i < dimr.n ? dimr[i] : 0);
            if (s > INT32_MAX) RAISE("bordered size %lld does not fit a dimension", (long long)s);
            o[i] = int32(s);
        }
        Dim od(nd, o);
        in.set_chunk(0);
        long r = long(od[1]) * long(od.prod(2));
        zeros.assign(size_t(std::max(r, 1L)), 0);
        in.begin_out(0, od, in.nt, Padding{diml, dimr});
    }
    void send_zeros(GridOut& out, long n) {
        long r = long(zeros.size());
        for (long i = 0; i < n && out.remaining(); i += r) out.send(std::min(r, n - i), zeros.data());
    }

    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_padding(diml_grid, diml, in, n, data); }
    template <class T> void grin_2(GridInlet& in, long n, T* data) { store_padding(dimr_grid, dimr, in, n, data); }
    // The grid is kept as it comes; a padding it cannot be leaves the old one.
    template <class T> void store_padding(P<Grid>& g, Dim& d, GridInlet& in, long n, T* data) {
        if (store_right_checked(g, in, n, data)) d = g->to_dim();
    }
};

VX_CLASS(GridBorder, FObject, image, GridPerspective) {
    c.constructor<&GridBorder::constructor>(P<Grid>(), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32);
    VX_GRID_INLET(2, uint8, int16, int32);
    c.install("#border", 3, 1);
}
}  // namespace vexa
