// #lop_space in the host: every type, dimension and direction against a
// per-element reference, rounding of halves, weights per position, refusals.
#include "analysis_support.hpp"
#include <cmath>
#include <random>

using namespace vxtest;

namespace {

// Element by element in row-major order: the predecessor along dimension k
// lies S back (S ahead reversed), 0 at the start of each run.
Values reference(const std::vector<int>& d, int k, bool reverse, const Values& x, const Values& w, bool fl,
                 int bits) {
    // S is the distance between neighbours along dimension k and L the length of a run that the
    // filter treats on its own. For dimensions 2, 3, 4 and k = 1, S is 4 and L is 12.
    long S = 1, L;
    for (size_t i = size_t(k) + 1; i < d.size(); i++) S *= d[i];
    L = S * d[size_t(k)];
    long n = long(x.size());
    Values out(x.size());
    for (long s0 = 0; s0 < n; s0 += L)
        for (long jj = 0; jj < L; jj++) {
            // A reversed pass walks each run from its end, because an element needs the finished
            // output of its predecessor, which then lies ahead.
            long j = reverse ? L - 1 - jj : jj;
            bool first = reverse ? j + S >= L : j < S;
            double p = first ? 0 : out[size_t(s0 + (reverse ? j + S : j - S))];
            // A single weight serves every position. Several are repeated along the run, and the
            // index j restarts with each run, so a run whose length is no multiple of their number
            // does not shift the next one.
            double xv = x[size_t(s0 + j)], wv = w.size() == 1 ? w[0] : w[size_t(j % long(w.size()))];
            // Weights are in 256ths. Adding 128 before the floor rounds halves up: from 75 towards
            // 100 with weight 128, (19200 + 3200 + 128) / 256 is exactly 88.
            double v = fl ? float(p + (xv - p) * wv / 256) : std::floor((p * 256 + (xv - p) * wv + 128) / 256);
            // The result is wrapped to the cell type before it is stored, so the next element
            // starts from the wrapped value.
            if (!fl && bits == 8) v = double(uint8(int64_t(v)));
            if (!fl && bits == 16) v = double(int16(int64_t(v)));
            out[size_t(s0 + j)] = v;
        }
    return out;
}

}  // namespace

class LopSpace : public AnalysisPatch {};

TEST_F(LopSpace, MatchesTheRecurrenceOnEveryTypeDimensionAndDirection) {
    std::mt19937 rng(3);
    // The last shape has a dimension of length 1, along which every element is the first of its
    // run.
    const std::vector<std::vector<int>> shapes = {{4, 5}, {2, 3, 4}, {3, 1, 2}};
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        bool fl = t == float32_e;
        int bits = t == uint8_e ? 8 : t == int16_e ? 16 : 32;
        for (const auto& d : shapes) {
            long n = 1;
            for (int x : d) n *= x;
            Values x;
            // Both ranges fit uint8, so the same draws serve all the types.
            std::uniform_int_distribution<int> v(0, 200), wd(0, 255);
            // Quarters are exact in float32, so the reference and the object start from the same
            // numbers.
            for (long i = 0; i < n; i++) x.push_back(fl ? v(rng) / 4.0 : v(rng));
            // Negative numbers count back from the last dimension: -1 is the last and -size the
            // first.
            for (int k = -int(d.size()); k < int(d.size()); k++)
                for (bool rev : {false, true})
                    for (int nw : {1, 3}) {
                        Values w;
                        for (int i = 0; i < nw; i++) w.push_back(wd(rng));
                        int kk = k < 0 ? k + int(d.size()) : k;
                        t_object* o = kept_box("#lop_space " + std::to_string(k) + " , reverse " + std::to_string(rev));
                        p.send(o, 1, grid_msg({nw}, type, w));
                        p.send(o, 0, grid_msg(d, type, x));
                        KeptGrid g = take();
                        Values want = reference(d, kk, rev, x, w, fl, bits);
                        ASSERT_EQ(g.values.size(), want.size());
                        // Integer results must match exactly. Float results get a small tolerance,
                        // since the reference mixes double and float steps.
                        for (size_t i = 0; i < want.size(); i++)
                            ASSERT_NEAR(g.values[i], want[i], fl ? 1e-4 : 0)
                                << type << " k=" << k << " rev=" << rev << " nw=" << nw << " at " << i;
                    }
        }
    }
    expect_quiet();
}

TEST_F(LopSpace, Examples) {
    struct Case {
        const char* box;
        const char* right;  // to inlet 1, or ""
        const char* left;
        Values out;
    };
    // In the first case the output moves halfway to 100 each time: 50, 75, then 87.5 rounded to
    // 88. With weight 255 on uint8, 200 is first reached only as 199, from 51128 / 256.
    const Case cases[] = {
        {"#lop_space 0 128", "", "3 1 # 100 100 100", {50, 75, 88}},
        {"#lop_space 0 128 , reverse", "", "3 1 # 100 100 100", {88, 75, 50}},
        {"#lop_space 1 128", "", "1 2 # 1 1", {1, 1}},    // 0.5 rounds up
        {"#lop_space 1 128", "", "1 2 # -1 -1", {0, 0}},  // -0.5 as well
        {"#lop_space", "list f # 128", "2 1 f # 1 1", {0.5, 0.75}},
        {"#lop_space", "list b # 255", "2 1 b # 200 200", {199, 200}},
        // the default weight 256 passes int32 values through
        {"#lop_space", "", "2 2 # -8388608 8388607 5 -5", {-8388608, 8388607, 5, -5}},
        {"#lop_space", "", "2 0 #", {}},
    };
    for (const Case& c : cases) {
        kept.clear();
        t_object* o = kept_box(c.box);
        if (*c.right) p.send(o, 1, c.right);
        p.send(o, 0, c.left);
        EXPECT_EQ(take().values, c.out) << c.box << " <- " << c.left << "\n" << con.text;
    }
}

TEST_F(LopSpace, RefusalsAndAttributes) {
    expect_refusals(
        {
            {"#lop_space", 0, "2 2 f # 1 2 3 4", "same type please (in has float32; r has int32)"},
            {"#lop_space", 0, "float 3", "at least 2 dimensions"},
            {"#lop_space 3", 0, "2 3 4 # 1", "dim number 3 does not exist on 3-dimensional grids"},
            {"#lop_space -4", 0, "2 3 4 # 1", "dim number -4 does not exist on 3-dimensional grids"},
            {"#lop_space 1", 0, "reverse 3", "value 3.000000 is out of range"},
        });
    // an empty weight grid is refused when a grid comes to be filtered
    t_object* o = kept_box("#lop_space 1");
    p.send(o, 1, "0 #");
    // Drops whatever the console holds from the weight grid, so that the refusal found next comes
    // from the picture.
    con.clear();
    p.send(o, 0, "2 2 # 1 2 3 4");
    expect_error("r has no elements");
    EXPECT_TRUE(got_nothing());

    t_object* q = box("#lop_space -1");
    p.connect(q, 0, box("vxtest/record r"), 0);
    p.send(q, 0, "get r");
    // A negative dimension reads back as it was given, not as a position, since the position
    // depends on the grid that arrives.
    p.send(q, 0, "get which_dim");
    p.send(q, 1, "float 200");
    p.send(q, 0, "get r");
    p.send(q, 0, "get reverse");
    EXPECT_EQ(records_of(), (Lines{"r 0", "which_dim -1", "r 1", "reverse 0"}));
    EXPECT_FALSE(p.obj("#lop_space 1 2 3"));
    EXPECT_TRUE(con.has("got 3 args instead of at least 0, at most 2")) << con.text;
}
