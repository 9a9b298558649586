// #labelling: the regions of cells holding 1 in a one-channel picture get
// the labels 2, 3, ... in raster order; each region is reported as it is
// found (area, centroid, covariance; or a run's extent), then the labelled
// picture is sent.
#include "analysis/analysis.hpp"
#include <optional>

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

}  // namespace

// Labels the region of the cell (y, x): the 4-connected set of cells holding
// 1 (form 0) or only its horizontal run (any other form), adding every cell to
// stat. Scanline fill over an explicit stack of runs still to look at, so the
// depth does not grow with the region's shape.
template <class T>
void flood_fill(T* dat, int32 sy, int32 sx, int32 y, int32 x, Stats& stat, int label, int form) {
    const T lab = T(label);
    auto run_of = [&](int32 yy, int32 xx, int32& x1, int32& x2) {
        T* row = dat + long(yy) * sx;
        x1 = xx;
        x2 = xx + 1;
        while (x1 > 0 && is_one(row[x1 - 1])) x1--;
        while (x2 < sx && is_one(row[x2])) x2++;
        for (int32 a = x1; a < x2; a++) row[a] = lab;
    };
    if (form != 0) {
        int32 x1, x2;
        run_of(y, x, x1, x2);
        stat.y = y;
        stat.x1 = x1;
        stat.x2 = x2;
        return;
    }
    struct Seed {
        int32 y, x;
    };
    std::vector<Seed> todo{{y, x}};
    while (!todo.empty()) {
        Seed s = todo.back();
        todo.pop_back();
        if (!is_one(dat[long(s.y) * sx + s.x])) continue;  // reached by another run meanwhile
        int32 x1, x2;
        run_of(s.y, s.x, x1, x2);
        for (int32 a = x1; a < x2; a++) {
            stat.yy += prod32(s.y, s.y);
            stat.yx += prod32(s.y, a);
            stat.xx += prod32(a, a);
            stat.y += s.y;
            stat.x += a;
        }
        stat.area += x2 - x1;
        // one seed per stretch of 1s touching the run, above and below
        for (int32 ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= sy) continue;
            const T* row = dat + long(ny) * sx;
            for (int32 a = x1; a < x2; a++)
                if (is_one(row[a]) && (a == x1 || !is_one(row[a - 1]))) todo.push_back(Seed{ny, a});
        }
    }
}

struct GridLabelling : FObject {
    int32 form_val = 0;
    // While a picture's regions are reported, a form set by a receiver of a
    // report changes the outlets only once the reports are out: the outlet
    // being sent on must not be freed under its own send.
    bool reporting = false;
    bool outlets_due = false;

    void constructor(int32 form) {
        form_val = form;
        noutlets_set(form == 0 ? 4 : 2, false);
    }
    void _0_form(int32 f) {
        if (f != 0 && f != 1) RAISE("form must be 0 or 1, not %d", f);
        form_val = f;
        if (reporting) outlets_due = true;
        else noutlets_set(f == 0 ? 4 : 2);
        changed(gensym("form"));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == -1) {
            if (in.dim.n < 2 || in.dim.prod(2) != 1) RAISE("requires dim (y,x) or (y,x,1)");
            in.set_chunk(0);
            return;
        }
        if (n <= 0) return;
        label_all(in.dim[0], in.dim[1], n, data);
    }

private:
    template <class T> void label_all(int32 sy, int32 sx, long n, const T* data);
    void report_region(const Stats& s);
    void report_run(const Stats& s);
    // Only outlets that exist: form_val can say 0 on an object with two, and a
    // receiver of a report may change the form.
    bool has(int outlet) const { return outlet < noutlets; }
};

template <class T> void GridLabelling::label_all(int32 sy, int32 sx, long n, const T* data) {
    std::vector<T> work(data, data + n);
    const int form = form_val;
    int64 label = 2;
    bool stopped = false;
    struct Reporting {
        GridLabelling& o;
        explicit Reporting(GridLabelling& o) : o(o) { o.reporting = true; }
        ~Reporting() {
            o.reporting = false;
            if (o.outlets_due) {
                o.outlets_due = false;
                o.noutlets_set(o.form_val == 0 ? 4 : 2);
            }
        }
    };
    std::optional<Reporting> rep(std::in_place, *this);
    for (int32 y = 0; y < sy && !stopped; y++) {
        for (int32 x = 0; x < sx; x++) {
            if (!is_one(work[size_t(long(y) * sx + x)])) continue;
            // A label stored as 1 would look like a cell still to label.
            if (T(label) == T(1) || label > INT32_MAX) {
                stopped = true;
                break;
            }
            Stats st;
            flood_fill(work.data(), sy, sx, y, x, st, int(label), form);
            if (form == 0) report_region(st);
            else report_run(st);
            label++;
        }
    }
    rep.reset();
    GridOut* o = new GridOut(this, 0, Dim(sy, sx, 1), NumberTypeOf<T>::e);
    go = o;
    o->send(n, work.data());
    if (stopped)
        RAISE("too many regions for %s labels: cells from label %lld on were left unlabelled",
              number_type_name(NumberTypeOf<T>::e), (long long)label);
}

void GridLabelling::report_region(const Stats& s) {
    const int64 N = s.area;
    float32 c[2] = {float32(s.y / N), float32(s.x / N)};
    float32 cov[4];
    cov[0] = float32((s.yy - prod64(s.y, s.y) / N) / N);
    cov[1] = cov[2] = float32((s.yx - prod64(s.y, s.x) / N) / N);
    cov[3] = float32((s.xx - prod64(s.x, s.x) / N) / N);
    if (has(3)) {
        t_atom a;
        SETFLOAT(&a, float32(N));
        out[3](1, &a);
    }
    if (has(2)) GridOut(this, 2, Dim(2), int32_e).send(2, c);
    if (has(1)) GridOut(this, 1, Dim(2, 2), int32_e).send(4, cov);
}

void GridLabelling::report_run(const Stats& s) {
    float32 v[4] = {float32(s.y), float32(s.x1), float32(s.y), float32(s.x2)};
    if (has(1)) GridOut(this, 1, Dim(2, 2), int32_e).send(4, v);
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
