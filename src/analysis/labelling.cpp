// #labelling: the regions of cells holding 1 in a one-channel picture get
// the labels 2, 3, ... in raster order; each region is reported in the order
// of its label (area, centroid, covariance; or a run's extent), then the
// labelled picture is sent.
#include "analysis/analysis.hpp"
#include "vexa/grid_truncate.hpp"
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <type_traits>
extern "C" {
#include <m_imp.h>
}

namespace vexa {
namespace {

// The sums of one region of form 0.
struct Stats {
    int64 yy, yx, xx, y, x, area;
};
// What is reported of a region: its area, centroid and covariance.
struct Figures {
    float32 area;
    int32 centroid[2], covariance[4];
};
// A run of form 1: its row and columns x1 .. x2 - 1.
struct RunExtent {
    int32 y, x1, x2;
};

// A product formed in 32 bits, as the sums are defined, without overflow.
inline int64 prod32(int32 a, int32 b) { return int64(int32(uint32(a) * uint32(b))); }
// 64-bit products that wrap instead of overflowing.
inline int64 prod64(int64 a, int64 b) { return int64(uint64(a) * uint64(b)); }

template <class T> inline bool is_one(T v) { return v == T(1); }

// The reports are int32 grids of figures formed in float32: each is cut to
// int32 here, as a float32 packet sent on an int32 grid would be, so that a
// few numbers take no conversion on the way.
inline int32 report_figure(float32 v) { return truncate_to<int32>(v); }

// The figures of the region of sums s. All of a picture's are made in one
// pass before its reports: their divisions overlap, where between two
// reports each would wait for the last.
inline Figures figures_of(const Stats& s) {
    const int64 N = s.area;
    Figures f;
    f.area = float32(N);
    f.centroid[0] = report_figure(float32(s.y / N));
    f.centroid[1] = report_figure(float32(s.x / N));
    f.covariance[0] = report_figure(float32((s.yy - prod64(s.y, s.y) / N) / N));
    f.covariance[1] = f.covariance[2] = report_figure(float32((s.yx - prod64(s.y, s.x) / N) / N));
    f.covariance[3] = report_figure(float32((s.xx - prod64(s.x, s.x) / N) / N));
    return f;
}

// Room for n values that keeps the first `keep` of them (those it has) and
// leaves the rest unwritten: the scan writes every entry before it reads it.
// Kept from picture to picture, so that steady pictures allocate nothing.
template <class T> struct Room {
    std::unique_ptr<T[]> p;
    size_t cap = 0;
    T* at_least(size_t n, size_t keep = 0) {
        if (n > cap) {
            const size_t c = std::max(n, cap + cap / 2);
            std::unique_ptr<T[]> q(new T[c]);
            std::copy(p.get(), p.get() + std::min(keep, cap), q.get());
            p = std::move(q);
            cap = c;
        }
        return p.get();
    }
};

// The 16 lanes of four masks of 32-bit lanes, as bits.
inline unsigned mask_bits(__m128i a, __m128i b, __m128i c, __m128i d) {
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
}

// The cells holding 1 among 16, as bits, the cells copied to out on the way.
inline unsigned ones16(const int32* in, int32* out) {
    const __m128i one = _mm_set1_epi32(1);
    __m128i v[4];
    for (int i = 0; i < 4; i++) {
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + i, v[i]);
        v[i] = _mm_cmpeq_epi32(v[i], one);
    }
    return mask_bits(v[0], v[1], v[2], v[3]);
}
inline unsigned ones16(const float32* in, float32* out) {
    const __m128 one = _mm_set1_ps(1.0f);
    __m128i v[4];
    for (int i = 0; i < 4; i++) {
        const __m128 f = _mm_loadu_ps(in + 4 * i);
        _mm_storeu_ps(out + 4 * i, f);
        v[i] = _mm_castps_si128(_mm_cmpeq_ps(f, one));
    }
    return mask_bits(v[0], v[1], v[2], v[3]);
}
inline unsigned ones16(const int16* in, int16* out) {
    const __m128i one = _mm_set1_epi16(1);
    __m128i v[2];
    for (int i = 0; i < 2; i++) {
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + i, v[i]);
        v[i] = _mm_cmpeq_epi16(v[i], one);
    }
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(v[0], v[1])));
}
inline unsigned ones16(const uint8* in, uint8* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(1))));
}

// Copies a row of sx cells to out and sets bit x of bits for each cell
// holding 1 (the bits past sx stay 0).
template <class T> void row_ones(const T* in, T* out, int32 sx, uint64* bits) {
    int32 x = 0;
    for (; x + 64 <= sx; x += 64)
        bits[x >> 6] = uint64(ones16(in + x, out + x)) | uint64(ones16(in + x + 16, out + x + 16)) << 16 |
                       uint64(ones16(in + x + 32, out + x + 32)) << 32 |
                       uint64(ones16(in + x + 48, out + x + 48)) << 48;
    if (x == sx) return;
    uint64 b = 0;
    int32 k = 0;
    for (; x + k + 16 <= sx; k += 16) b |= uint64(ones16(in + x + k, out + x + k)) << k;
    for (; x + k < sx; k++) {
        out[x + k] = in[x + k];
        b |= uint64(is_one(in[x + k])) << k;
    }
    bits[x >> 6] = b;
}

// The bits set in v, without a call: the baseline processor has no
// instruction for it.
inline int32 count_ones(uint64 v) {
    v -= v >> 1 & 0x5555555555555555;
    v = (v & 0x3333333333333333) + (v >> 2 & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return int32(v * 0x0101010101010101 >> 56);
}

// The longest run that relabel writes as one block: RUN_BLOCK cells of a
// label (put_block), or as they are elsewhere (copy_block).
constexpr int32 RUN_BLOCK = 8;
inline void put_block(int32* to, int32 v) {
    const __m128i b = _mm_set1_epi32(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + 1, b);
}
inline void put_block(float32* to, float32 v) {
    const __m128 b = _mm_set1_ps(v);
    _mm_storeu_ps(to, b);
    _mm_storeu_ps(to + 4, b);
}
inline void put_block(int16* to, int16 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_set1_epi16(v)); }
inline void put_block(uint8* to, uint8 v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_set1_epi8(char(v)));
}
template <class T> inline void copy_block(T* to, const T* from) {
    static_assert(sizeof(T) * RUN_BLOCK <= 32, "a block is at most two vectors");
    std::memcpy(to, from, sizeof(T) * RUN_BLOCK);
}

// The regions of 4-connected 1s of form 0, found in one pass over the rows:
// each run of 1s joins the regions of the runs it touches in the row above
// (union-find, the smaller number staying the root), then the regions are
// numbered in the order of their first cells, which is the order of their
// smallest numbers. Their sums do not depend on the order in which cells are
// added, so they are those of a fill region by region.
struct RegionTable {
    // Per run, in raster order: its first column and the one past its last.
    // Each row's runs end with an entry of two NONE, as does a first entry
    // standing for the row above the first: the loops over a row's runs stop
    // on it with no count to check.
    Room<int32> edges;
    Room<int32> sets;       // per entry of edges: the set its run was found in
    Room<int32> parent;     // per set: a root is its own parent; after number(), its region
    Room<uint64> bits;      // the row being scanned: bit x for a 1 in column x
    Room<int64> sum_x, sum_xx;  // per column x: the sums of the columns and of their products below x
    int32 sums_for = -1;        // the width sum_x and sum_xx were made for
    std::vector<Stats> stats;   // per region, in the order of the labels
    std::vector<Figures> figures;  // per region reported
    int32 nsets = 0, nregions = 0;
    static constexpr int32 NONE = INT32_MAX;

    // The root of the set a in the parents up, halving the path on the way.
    static int32 find(int32* up, int32 a) {
        while (up[a] != a) {
            up[a] = up[up[a]];
            a = up[a];
        }
        return a;
    }
    // Joins the set of b to the root a; the root of both.
    static int32 join(int32* up, int32 a, int32 b) {
        b = find(up, b);
        if (a == b) return a;
        if (a > b) std::swap(a, b);
        up[b] = a;
        return a;
    }

    // Finds the runs of the picture and their sets, copying it to out. Not
    // inlined, as relabel: each pass has the registers to itself.
    template <class T> __attribute__((noinline)) void scan(const T* dat, T* out, int32 sy, int32 sx) {
        const size_t words = size_t(sx + 63) / 64;
        uint64* b = bits.at_least(words);
        int32* head = edges.at_least(2);
        head[0] = head[1] = NONE;
        long at = 1, above = 0;  // the entries of this row and of the one above
        int32 n = 0;  // the sets so far
        for (int32 y = 0; y < sy; y++) {
            // Room for the most runs a row can have: no check per run.
            int32* e = edges.at_least(2 * size_t(at) + size_t(sx) + 8, 2 * size_t(at));
            int32* s = sets.at_least(size_t(at) + size_t(sx) / 2 + 2, size_t(at));
            int32* up = parent.at_least(size_t(n) + size_t(sx) / 2 + 1, size_t(n));
            row_ones(dat + long(y) * sx, out + long(y) * sx, sx, b);
            // Runs begin and end where a cell differs from the one before
            // it: a branch per run rather than per cell, which random
            // pictures would mispredict.
            int32* row = e + 2 * size_t(at);
            int32 k = 0;
            uint64 carry = 0;
            for (size_t w = 0; w < words; w++) {
                uint64 t = b[w] ^ (b[w] << 1 | carry);
                carry = b[w] >> 63;
                const int32 base = int32(w * 64), m = count_ones(t);
                // Four at a time, up to three past the last written into the
                // room; with the top bit set, trailing zeros stay defined
                // once t is 0, and a real edge there is found last anyway.
                for (int32* to = row + k; to < row + k + m; to += 4) {
                    to[0] = base + __builtin_ctzll(t | uint64(1) << 63);
                    t &= t - 1;
                    to[1] = base + __builtin_ctzll(t | uint64(1) << 63);
                    t &= t - 1;
                    to[2] = base + __builtin_ctzll(t | uint64(1) << 63);
                    t &= t - 1;
                    to[3] = base + __builtin_ctzll(t | uint64(1) << 63);
                    t &= t - 1;
                }
                k += m;
            }
            if (k & 1) row[k++] = sx;  // a run that ends the row
            row[k] = row[k + 1] = NONE;
            const long end = at + k / 2;
            long p = above;
            for (long i = at; i < end; i++) {
                const int32 x1 = e[2 * i], x2 = e[2 * i + 1];
                while (e[2 * p + 1] <= x1) p++;
                int32 set;
                if (e[2 * p] < x2) {
                    set = find(up, s[p]);
                    for (long q = p + 1; e[2 * q] < x2; q++) set = join(up, set, s[q]);
                } else {
                    set = n++;
                    up[set] = set;
                }
                s[i] = set;
            }
            above = at;
            at = end + 1;
        }
        nsets = n;
    }

    // Numbers the regions in the order of their roots: as a set's parent
    // comes before it, one pass in order gives every set its region.
    void number() {
        int32* up = parent.p.get();
        int32 n = 0;
        for (int32 i = 0; i < nsets; i++) {
            const int32 p = up[i];
            const bool root = p == i;
            up[i] = root ? n : up[p];
            n += root;
        }
        nregions = n;
    }

    // The sums of the columns below each x and of their products formed in
    // 32 bits (as cell-by-cell sums would add them).
    void make_sums(int32 sx) {
        if (sums_for == sx) return;
        int64* s1 = sum_x.at_least(size_t(sx) + 1);
        int64* s2 = sum_xx.at_least(size_t(sx) + 1);
        s1[0] = s2[0] = 0;
        for (int32 x = 0; x < sx; x++) {
            s1[x + 1] = s1[x] + x;
            s2[x + 1] = s2[x] + prod32(x, x);
        }
        sums_for = sx;
    }

    // Writes the label of each run's region into out (a copy of in), the
    // regions from `labelled` on keeping their 1s; with `sums`, adds each run
    // to its region's sums. `closed`: no product of a row and a column wraps
    // in 32 bits, so a run's sum of them is its row times its sum of columns.
    template <bool sums, bool closed, class T> __attribute__((noinline)) void relabel(const T* in, T* out, int32 sy, int32 sx, int32 labelled) {
        const int32* e = edges.p.get();
        const int32* s = sets.p.get();
        const int32* region = parent.p.get();
        const int64* s1 = sum_x.p.get();
        const int64* s2 = sum_xx.p.get();
        Stats* st = stats.data();
        const int32 last = sx - RUN_BLOCK;  // the last column a block may start at
        const int32* run = e + 2;
        const int32* set = s + 1;
        for (int32 y = 0; y < sy; y++, run += 2, set++) {
            T* row = out + long(y) * sx;
            const T* src = in + long(y) * sx;
            const int64 yy = prod32(y, y);
            for (; run[0] != NONE; run += 2, set++) {
                const int32 x1 = run[0], x2 = run[1], r = region[*set];
                const T lab = r < labelled ? T(2 + int64(r)) : T(1);
                if (x2 - x1 <= RUN_BLOCK && x2 <= last) {
                    // Most runs of a busy picture are short: a block of
                    // labels, then the cells after the run as they came (the
                    // runs further on are labelled later). Read from the
                    // picture that came, not from what was just written.
                    put_block(row + x1, lab);
                    copy_block(row + x2, src + x2);
                } else {
                    std::fill(row + x1, row + x2, lab);
                }
                if (!sums) continue;
                Stats& t = st[r];
                const int64 n = x2 - x1, dx = s1[x2] - s1[x1];
                t.area += n;
                t.y += n * y;
                t.x += dx;
                t.yy += n * yy;
                t.xx += s2[x2] - s2[x1];
                if (closed) {
                    t.yx += y * dx;
                } else {
                    for (int32 x = x1; x < x2; x++) t.yx += prod32(y, x);
                }
            }
        }
    }
};

// The first label that a grid of T cannot hold: it would read 1 (a cell
// still to label), or lies past the int32 range.
template <class T> constexpr int64 label_end() {
    return std::is_integral<T>::value && sizeof(T) < 4 ? (int64(1) << (8 * sizeof(T))) + 1 : int64(INT32_MAX) + 1;
}

}  // namespace

struct GridLabelling : FObject {
    int32 form_val = 0;
    // A form set while a picture is under way applies from the next one, and
    // so does the outlet count that goes with it: the outlets change once the
    // picture has ended, never under a report being sent on them.
    bool outlets_due = false;
    // The buffers of a picture, kept from picture to picture; a picture
    // that arrives while one is reported makes its own.
    struct Scratch {
        RegionTable table;
        Room<unsigned char> picture;  // the labelled picture
    };
    Scratch spare;

    void constructor(int32 form) {
        // as the form message: a box of another form would be neither
        if (form != 0 && form != 1) RAISE("form must be 0 or 1, not %d", form);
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
    template <class T> bool label_runs(T* work, int32 sy, int32 sx, int64& label);
    void report_region(Figures& f, const Dim& pair, const Dim& square);
    void report_run(const RunExtent& r, const Dim& square);
    // Only outlets that exist: form_val can say 0 on an object with two, and a
    // receiver of a report may change the form.
    bool has(int outlet) const { return outlet < noutlets; }
    bool picture_under_way() const { return !in.empty() && in[0] && in[0]->busy(); }
    // Whether anything is connected there: a report nobody receives is not
    // made (most patches take only the labelled picture). A receiver of a
    // report may wire or unwire an outlet, or delete the box (its host parts
    // are gone then): asked again after every report that was made.
    bool heard(int outlet) const {
        t_outlet* o = nullptr;
        return !gone && has(outlet) && obj_starttraverseoutlet(&bself->te, &o, outlet) != nullptr;
    }
};

template <class T> void GridLabelling::label_all(int form, int32 sy, int32 sx, long n, const T* data) {
    Scratch sc = std::move(spare);
    struct GiveBack {
        Scratch &from, &to;
        ~GiveBack() { to = std::move(from); }
    } give_back{sc, spare};
    T* work = reinterpret_cast<T*>(sc.picture.at_least(size_t(n) * sizeof(T)));
    int64 label = 2;
    bool stopped = false;
    if (form == 0) {
        RegionTable& t = sc.table;
        // Nothing runs between here and the first report: if none would be
        // heard now, none is made, and the sums need not be formed.
        const bool reports = heard(1) || heard(2) || heard(3);
        t.scan(data, work, sy, sx);
        t.number();
        int32 count = t.nregions;
        if (count > label_end<T>() - 2) {
            // A label stored as 1 would look like a cell still to label: the
            // regions from the first such label on stay 1s, unreported.
            count = int32(label_end<T>() - 2);
            stopped = true;
            label = label_end<T>();
        }
        const bool closed = sy <= 46340 && sx <= 46340;
        if (reports) {
            t.stats.assign(size_t(t.nregions), Stats{});
            t.make_sums(sx);
            if (closed) t.relabel<true, true>(data, work, sy, sx, count);
            else t.relabel<true, false>(data, work, sy, sx, count);
            const Dim pair(2), square(2, 2);
            t.figures.resize(size_t(count));
            for (int32 i = 0; i < count; i++) t.figures[size_t(i)] = figures_of(t.stats[size_t(i)]);
            for (int32 i = 0; i < count && !gone; i++) report_region(t.figures[size_t(i)], pair, square);
        } else {
            t.relabel<false, true>(data, work, sy, sx, count);
        }
    } else {
        std::copy(data, data + n, work);
        stopped = label_runs(work, sy, sx, label);
    }
    if (!gone) begin_grid(this, 0, Dim(sy, sx, 1), NumberTypeOf<T>::e)->send(n, work);
    if (stopped)
        RAISE("too many regions for %s labels: cells from label %lld on were left unlabelled",
              number_type_name(NumberTypeOf<T>::e), (long long)label);
}

// Form 1: each run of 1s gets its own label, in raster order, and is
// reported as it is found; whether the labels ran out.
template <class T> bool GridLabelling::label_runs(T* work, int32 sy, int32 sx, int64& label) {
    const Dim square(2, 2);
    for (int32 y = 0; y < sy; y++) {
        T* row = work + long(y) * sx;
        for (int32 x = 0; x < sx; x++) {
            if (!is_one(row[x])) continue;
            // A label stored as 1 would look like a cell still to label.
            if (T(label) == T(1) || label > INT32_MAX) return true;
            const T lab = T(label);
            int32 x2 = x + 1;
            while (x2 < sx && is_one(row[x2])) x2++;
            for (int32 a = x; a < x2; a++) row[a] = lab;
            report_run(RunExtent{y, x, x2}, square);
            label++;
        }
    }
    return false;
}

void GridLabelling::report_region(Figures& f, const Dim& pair, const Dim& square) {
    if (heard(3)) {
        t_atom a;
        SETFLOAT(&a, f.area);
        out[3](1, &a);
    }
    if (heard(2)) begin_grid(this, 2, pair, int32_e)->send(2, f.centroid);
    if (heard(1)) begin_grid(this, 1, square, int32_e)->send(4, f.covariance);
}

void GridLabelling::report_run(const RunExtent& r, const Dim& square) {
    int32 v[4] = {report_figure(float32(r.y)), report_figure(float32(r.x1)), report_figure(float32(r.y)),
                  report_figure(float32(r.x2))};
    if (!gone && has(1)) begin_grid(this, 1, square, int32_e)->send(4, v);
}

VX_CLASS(GridLabelling, FObject, image, GridMoment) {
    c.constructor<&GridLabelling::constructor>(int32(0));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridLabelling::form_val>("form");
    c.attr<&GridLabelling::form_val>("form_val");
    c.method<&GridLabelling::_0_form>(0, "form");
    c.install("#labelling", 1, 4);
    c.creator("#labeling");
}
}  // namespace vexa
