// #labelling: the regions of cells holding 1 in a one-channel picture get
// the labels 2, 3, ... in raster order; each region is reported in the order
// of its label (area, centroid, covariance; or a run's extent), then the
// labelled picture is sent.
#include "analysis/analysis.hpp"
#include "vexa/grid_truncate.hpp"
extern "C" {
#include <m_imp.h>
}

namespace vexa {
namespace {

struct Stats {
    int64 yy = 0, yx = 0, xx = 0, y = 0, x = 0, area = 0, x1 = 0, x2 = 0;
};

// A product formed in 32 bits, as the sums are defined, without overflow.
inline int64 prod32(int32 a, int32 b) { return int64(int32(uint32(a) * uint32(b))); }
// 64-bit products that wrap instead of overflowing.
inline int64 prod64(int64 a, int64 b) { return int64(uint64(a) * uint64(b)); }

template <class T> inline bool is_one(T v) { return v == T(1); }

// Adds the cells of row y, columns x1 .. x2 - 1, to stat. With both sides of
// the picture at most 46340 no product of two coordinates wraps in 32 bits,
// so the run's sums have closed forms; otherwise cell by cell.
inline void add_run(Stats& stat, int32 y, int32 x1, int32 x2, bool closed) {
    if (closed) {
        const int64 n = x2 - x1, a = x1 - 1, b = x2 - 1;
        const int64 sum_x = (int64(x1) + b) * n / 2;
        // the sum of the squares 0..m is m (m + 1) (2m + 1) / 6
        auto squares = [](int64 m) { return m < 0 ? 0 : m * (m + 1) * (2 * m + 1) / 6; };
        stat.yy += n * y * y;
        stat.yx += int64(y) * sum_x;
        stat.xx += squares(b) - squares(a);
        stat.y += n * y;
        stat.x += sum_x;
        return;
    }
    for (int32 a = x1; a < x2; a++) {
        stat.yy += prod32(y, y);
        stat.yx += prod32(y, a);
        stat.xx += prod32(a, a);
        stat.y += y;
        stat.x += a;
    }
}

// Labels the horizontal run of 1s through the cell (y, x) (forms other than
// 0) and keeps its extent in stat.
template <class T> void label_run(T* dat, int32 sx, int32 y, int32 x, Stats& stat, int label) {
    const T lab = T(label);
    T* row = dat + long(y) * sx;
    int32 x1 = x, x2 = x + 1;
    while (x1 > 0 && is_one(row[x1 - 1])) x1--;
    while (x2 < sx && is_one(row[x2])) x2++;
    for (int32 a = x1; a < x2; a++) row[a] = lab;
    stat.y = y;
    stat.x1 = x1;
    stat.x2 = x2;
}

// The regions of 4-connected 1s of form 0, found in one pass over the rows:
// each run of 1s joins the regions of the runs it touches in the row above
// (union-find, the smaller number staying the root), then the regions are
// numbered in the order of their first cells, which is the order of their
// smallest numbers. Their sums do not depend on the order in which cells are
// added, so they are those of a fill region by region.
struct RegionTable {
    struct Run {
        int32 y, x1, x2, set;
    };
    std::vector<Run> runs;
    std::vector<int32> parent;  // per set found; a root is its own parent
    std::vector<Stats> stats;   // per root
    std::vector<int32> roots;   // in the order of the regions' first cells
    std::vector<uint64> bits;   // the row being scanned: bit x for a 1 in column x

    // The first column from x on whose bit is v (sx if none).
    template <bool v> int32 next(int32 x, int32 sx) const {
        size_t w = size_t(x) >> 6;
        uint64 b = (v ? bits[w] : ~bits[w]) & (~uint64(0) << (x & 63));
        while (!b) {
            if (++w >= bits.size()) return sx;
            b = v ? bits[w] : ~bits[w];
        }
        return std::min(sx, int32(w * 64 + size_t(__builtin_ctzll(b))));
    }

    int32 find(int32 a) {
        while (parent[size_t(a)] != a) {
            parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
            a = parent[size_t(a)];
        }
        return a;
    }
    int32 join(int32 a, int32 b) {
        a = find(a), b = find(b);
        if (a == b) return a;
        if (a > b) std::swap(a, b);
        parent[size_t(b)] = a;
        return a;
    }

    template <class T> void scan(const T* dat, int32 sy, int32 sx) {
        runs.clear();
        parent.clear();
        long above = 0, above_end = 0;  // the runs of the row above
        // Runs are found from the row's bits a word at a time: a branch per
        // run rather than per cell, which random pictures would mispredict.
        bits.assign(size_t(sx + 63) / 64, 0);
        for (int32 y = 0; y < sy; y++) {
            const T* row = dat + long(y) * sx;
            for (size_t w = 0; w < bits.size(); w++) {
                const long x0 = long(w) * 64, m = std::min<long>(64, sx - x0);
                uint64 b = 0;
                for (long k = 0; k < m; k++) b |= uint64(is_one(row[x0 + k])) << k;
                bits[w] = b;
            }
            const long first = long(runs.size());
            long p = above;
            for (int32 x = 0; x < sx;) {
                x = next<true>(x, sx);
                if (x >= sx) break;
                const int32 x1 = x;
                x = next<false>(x, sx);
                int32 set = -1;
                while (p < above_end && runs[size_t(p)].x2 <= x1) p++;
                for (long q = p; q < above_end && runs[size_t(q)].x1 < x; q++)
                    set = set < 0 ? find(runs[size_t(q)].set) : join(set, runs[size_t(q)].set);
                if (set < 0) {
                    set = int32(parent.size());
                    parent.push_back(set);
                }
                runs.push_back(Run{y, x1, x, set});
            }
            above = first, above_end = long(runs.size());
        }
        const bool closed = sy <= 46340 && sx <= 46340;
        stats.assign(parent.size(), Stats());
        roots.clear();
        for (size_t i = 0; i < parent.size(); i++)
            if (parent[i] == int32(i)) roots.push_back(int32(i));
        for (Run& r : runs) {
            r.set = find(r.set);
            Stats& st = stats[size_t(r.set)];
            add_run(st, r.y, r.x1, r.x2, closed);
            st.area += r.x2 - r.x1;
        }
    }
};

}  // namespace

struct GridLabelling : FObject {
    int32 form_val = 0;
    // A form set while a picture is under way applies from the next one, and
    // so does the outlet count that goes with it: the outlets change once the
    // picture has ended, never under a report being sent on them.
    bool outlets_due = false;
    // The region table's buffers, kept from picture to picture; a picture
    // that arrives while one is reported makes its own.
    RegionTable spare;

    void constructor(int32 form) {
        form_val = form;
        noutlets_set(form == 0 ? 4 : 2, false);
    }
    void _0_form(int32 f) {
        if (f != 0 && f != 1) RAISE("form must be 0 or 1, not %d", f);
        form_val = f;
        if (picture_under_way()) outlets_due = true;
        else noutlets_set(f == 0 ? 4 : 2);
        changed(gensym("form"));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n < 2 || in.dim.prod(2) != 1) RAISE("requires dim (y,x) or (y,x,1)");
            in.set_chunk(0);
            // The form of the picture under way: one set meanwhile applies
            // from the next picture.
            in.keep(Form{form_val});
            return;
        }
        if (n == GRID_END && outlets_due) {
            outlets_due = false;
            noutlets_set(form_val == 0 ? 4 : 2);
        }
        if (!grid_data(n)) return;
        label_all(in.kept<Form>().form, in.dim[0], in.dim[1], n, data);
    }

private:
    struct Form {
        int32 form;
    };
    template <class T> void label_all(int form, int32 sy, int32 sx, long n, const T* data);
    void report_region(const Stats& s);
    void report_run(const Stats& s);
    // Only outlets that exist: form_val can say 0 on an object with two, and a
    // receiver of a report may change the form.
    bool has(int outlet) const { return outlet < noutlets; }
    bool picture_under_way() const { return !in.empty() && in[0] && in[0]->busy(); }
    // Whether anything is connected there: a report nobody receives is not
    // made (most patches take only the labelled picture).
    bool heard(int outlet) const {
        t_outlet* o = nullptr;
        return has(outlet) && obj_starttraverseoutlet(&bself->te, &o, outlet) != nullptr;
    }
};

template <class T> void GridLabelling::label_all(int form, int32 sy, int32 sx, long n, const T* data) {
    std::vector<T> work(data, data + n);
    int64 label = 2;
    bool stopped = false;
    if (form == 0) {
        RegionTable t = std::move(spare);
        struct GiveBack {
            RegionTable &from, &to;
            ~GiveBack() { to = std::move(from); }
        } give_back{t, spare};
        t.scan(work.data(), sy, sx);
        // A label stored as 1 would look like a cell still to label: the
        // regions from the first such label on stay 1s, unreported.
        size_t count = t.roots.size();
        for (size_t i = 0; i < t.roots.size(); i++) {
            const int64 l = 2 + int64(i);
            if (T(l) == T(1) || l > INT32_MAX) {
                count = i;
                stopped = true;
                label = l;
                break;
            }
        }
        std::vector<T> lab(t.parent.size(), T(1));
        for (size_t i = 0; i < count; i++) lab[size_t(t.roots[i])] = T(2 + int64(i));
        for (const RegionTable::Run& r : t.runs) {
            T* row = work.data() + long(r.y) * sx;
            std::fill(row + r.x1, row + r.x2, lab[size_t(r.set)]);
        }
        for (size_t i = 0; i < count; i++) report_region(t.stats[size_t(t.roots[i])]);
    }
    for (int32 y = 0; y < sy && !stopped && form != 0; y++) {
        for (int32 x = 0; x < sx; x++) {
            if (!is_one(work[size_t(long(y) * sx + x)])) continue;
            // A label stored as 1 would look like a cell still to label.
            if (T(label) == T(1) || label > INT32_MAX) {
                stopped = true;
                break;
            }
            Stats st;
            label_run(work.data(), sx, y, x, st, int(label));
            report_run(st);
            label++;
        }
    }
    begin_grid(this, 0, Dim(sy, sx, 1), NumberTypeOf<T>::e)->send(n, work.data());
    if (stopped)
        RAISE("too many regions for %s labels: cells from label %lld on were left unlabelled",
              number_type_name(NumberTypeOf<T>::e), (long long)label);
}

// The reports are int32 grids of figures formed in float32: each is cut to
// int32 here, as a float32 packet sent on an int32 grid would be, so that a
// few numbers take no conversion on the way.
inline int32 report_figure(float32 v) { return truncate_to<int32>(v); }

void GridLabelling::report_region(const Stats& s) {
    const int64 N = s.area;
    if (heard(3)) {
        t_atom a;
        SETFLOAT(&a, float32(N));
        out[3](1, &a);
    }
    if (heard(2)) {
        int32 c[2] = {report_figure(float32(s.y / N)), report_figure(float32(s.x / N))};
        begin_grid(this, 2, Dim(2), int32_e)->send(2, c);
    }
    if (heard(1)) {
        int32 cov[4];
        cov[0] = report_figure(float32((s.yy - prod64(s.y, s.y) / N) / N));
        cov[1] = cov[2] = report_figure(float32((s.yx - prod64(s.y, s.x) / N) / N));
        cov[3] = report_figure(float32((s.xx - prod64(s.x, s.x) / N) / N));
        begin_grid(this, 1, Dim(2, 2), int32_e)->send(4, cov);
    }
}

void GridLabelling::report_run(const Stats& s) {
    int32 v[4] = {report_figure(float32(s.y)), report_figure(float32(s.x1)), report_figure(float32(s.y)),
                  report_figure(float32(s.x2))};
    if (has(1)) begin_grid(this, 1, Dim(2, 2), int32_e)->send(4, v);
}

VX_CLASS(GridLabelling, FObject, image, 9) {
    c.constructor<&GridLabelling::constructor>(int32(0));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridLabelling::form_val>("form");
    c.attr<&GridLabelling::form_val>("form_val");
    c.method<&GridLabelling::_0_form>(0, "form");
    c.install("#labelling", 1, 4);
    c.creator("#labeling");
}
}  // namespace vexa
