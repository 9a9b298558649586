// #cluster_avg: for a grid of labels and a grid of vectors, one per label,
// how many labels chose each cluster and the mean of the vectors labelled
// with it, summed with "+" and divided with "/" of the vectors' type.
#include "analysis/analysis.hpp"

namespace vexa {
struct GridClusterAvg : FObject {
    int32 numClusters = 0;
    P<Grid> r;
    P<Grid> sums;
    P<Grid> counts;
    // What the left grid under way was begun with: a right grid, cluster
    // count or result grid arriving before its labels changes nothing of it.
    struct Pass {
        P<Grid> r, sums, counts;
    };

    GridClusterAvg() { r.but(expect_min_one_dim); }
    void constructor(int32 n) {
        numClusters = n;
        r = new Grid(Dim(0), int32_e);
    }
    void _0_r(t_atom2 a) {
        store_atom(r, a);
        changed(gensym("r"));
    }
    void _1_float(int32 n) { numClusters = n; }

    template <class T> void grin_0(GridInlet& in, long n, T* labels) {
        if (n == GRID_BEGIN) return begin(in);
        if (!grid_data(n)) return;
        const Pass& t = in.kept<Pass>();
        P<Grid> rv = t.r, s = t.sums, c = t.counts;
        with_streamed_type(rv->nt, [&](auto* t) {
            make_stats(n, labels, rv->as<std::remove_pointer_t<decltype(t)>>(), *s, *c);
        });
    }
    template <class T> void grin_2(GridInlet& in, long n, T* data) { store_right_checked(r, in, n, data); }

private:
    void begin(GridInlet& in) {
        Dim want = r->dim;
        want.v[want.n - 1] = 1;
        if (in.dim != want)
            RAISE("left %s must be equal to right %s except last dimension should be 1", in.dim.to_s().c_str(),
                  r->dim.to_s().c_str());
        in.set_chunk(0);
        const int32 k = r->dim[r->dim.n - 1];
        P<Grid> s = new Grid(Dim(numClusters, k), r->nt, true);
        P<Grid> c = new Grid(Dim(numClusters), int32_e, true);
        sums = s;
        counts = c;
        in.keep(Pass{r, s, c});
    }
    template <class T> void make_stats(long n, const int32* labels, const T* values, Grid& s, Grid& c) {
        const long nc = s.dim[0], k = s.dim[1];
        T* sv = s.as<T>();
        int32* cv = c.as<int32>();
        auto& add = op_add->on(T());
        for (long i = 0; i < n; i++) {
            const int32 e = labels[i];
            if (e < 0 || e >= nc) RAISE("value out of range in left grid");
            add.zip(k, sv + e * k, values + i * k);
            cv[e]++;
        }
        auto& div = op_div->on(T());
        for (long j = 0; j < nc; j++) div.map(k, sv + j * k, T(cv[j]));
        begin_grid(this, 1, c.dim, int32_e)->send(nc, cv);
        begin_grid(this, 0, s.dim, s.nt)->send(nc * k, sv);
    }
};
VX_CLASS(GridClusterAvg, FObject, image, GridRotatificator) {
    c.constructor<&GridClusterAvg::constructor>();
    VX_GRID_INLET(0, int32);
    VX_GRID_INLET(2, uint8, int16, int32, float32);
    c.method<&GridClusterAvg::_1_float>(1, "float");
    c.attr<&GridClusterAvg::numClusters>("numClusters");
    c.attr<&GridClusterAvg::r>("r");
    c.attr<&GridClusterAvg::counts>("counts");
    c.attr<&GridClusterAvg::sums>("sums");
    c.method<&GridClusterAvg::_0_r>(0, "r");
    c.install("#cluster_avg", 3, 2);
}
}  // namespace vexa
