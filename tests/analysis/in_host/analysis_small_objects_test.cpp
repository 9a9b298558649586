// #grade, #compress, #pack, #unpack and #noise_gate_yuvs in the host.
#include "analysis_support.hpp"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using namespace vxtest;

namespace {

// Most tests here are tables of cases passed to run, with refused for the error paths. Tests with
// several outputs or a change partway through drive the objects directly.
class Small : public AnalysisPatch {
protected:
    struct Case {
        const char* box;
        int inlet;      // where msg goes first (a right grid), or -1
        const char* first;
        const char* msg;  // to inlet 0
        const char* dims;
        Values out;
    };
    // Builds a new object for each case, so no right grid carries over. The console is emptied
    // too, so the text shown on a failure belongs to that case.
    void run(const Case& c) {
        kept.clear();
        con.clear();
        t_object* o = kept_box(c.box);
        if (c.inlet >= 0) p.send(o, c.inlet, c.first);
        p.send(o, 0, c.msg);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.box << " <- " << c.msg << "\n" << con.text;
        EXPECT_EQ(g.values, c.out) << c.box << " <- " << c.msg;
    }
    void refused(const std::string& box_text, int inlet, const std::string& msg, const std::string& error) {
        expect_refusals({{box_text.c_str(), inlet, msg.c_str(), error.c_str()}});
    }
};

}  // namespace

// Equal values may come out in either order, so no exact index list is expected. Each row must
// instead be a permutation of its positions and visit the values in non-decreasing order.
TEST_F(Small, GradeSortsEveryRowOfEveryType) {
    std::mt19937 rng(9);
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        bool u8 = std::string(type) == "uint8";
        std::uniform_int_distribution<int> d(u8 ? 0 : -500, u8 ? 255 : 500);
        const int rows = 4, m = 37;
        Values v;
        for (int i = 0; i < rows * m; i++) v.push_back(std::string(type) == "float32" ? d(rng) / 3.0 : d(rng));
        std::ostringstream msg;
        msg << rows << " " << m << " " << type << " #";
        // The stream writes six significant digits, so thirds arrive rounded. Distinct values lie
        // at least a third apart, so their order is the same as in v.
        for (double x : v) msg << " " << x;
        t_object* o = kept_box("#grade");
        p.send(o, 0, msg.str());
        KeptGrid g = take();
        EXPECT_EQ(g.type(), "int32");
        ASSERT_EQ(g.values.size(), v.size());
        for (int r = 0; r < rows; r++) {
            std::vector<int> seen;
            for (int j = 0; j < m; j++) seen.push_back(int(g.values[size_t(r * m + j)]));
            std::vector<int> all(m);
            std::iota(all.begin(), all.end(), 0);
            std::vector<int> sorted = seen;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, all) << type << ": a permutation";
            for (int j = 1; j < m; j++)
                EXPECT_LE(v[size_t(r * m + seen[size_t(j - 1)])], v[size_t(r * m + seen[size_t(j)])]) << type;
        }
    }
    // The output lists positions in sorted order, not the rank of each cell: for 30 10 20 the
    // smallest is at 1, then 2, then 0. The case with -2147483648 and 2000000000 has a difference
    // beyond 32 bits, which a comparison by subtraction would get wrong.
    const Case cases[] = {
        {"#grade", -1, "", "3 # 30 10 20", "Dim[3]", {1, 2, 0}},
        {"@grade", -1, "", "2 3 # 3 1 2 9 8 7", "Dim[2,3]", {1, 2, 0, 2, 1, 0}},
        {"#grade", -1, "", "3 f # 0.5 -2 7", "Dim[3]", {1, 0, 2}},
        {"#grade", -1, "", "3 1 # 5 6 7", "Dim[3,1]", {0, 0, 0}},
        {"#grade", -1, "", "3 # -2147483648 2000000000 0", "Dim[3]", {0, 2, 1}},
        {"#grade", -1, "", "3 0 #", "Dim[3,0]", {}},
        {"#grade", -1, "", "0 4 #", "Dim[0,4]", {}},
    };
    for (const Case& c : cases) run(c);
    refused("#grade", 0, "float 3", "minimum 1 dimension");
}

TEST_F(Small, GradeWithNaNsStaysAPermutation) {
    // NaN compares equal to everything: wherever the NaNs go, the numbers
    // around them keep their order and every position comes once
    t_object* nan = box("# log");
    t_object* o = kept_box("#grade");
    p.connect(nan, 0, o, 0);
    std::ostringstream msg;
    msg << "200 f #";
    // Every third number is -1, whose logarithm is NaN. The others lie between 1 and 101, with
    // repeats.
    for (int i = 0; i < 200; i++) msg << " " << (i % 3 ? (i * 37) % 101 + 1 : -1);
    p.send(nan, 0, msg.str());
    KeptGrid g = take();
    std::vector<double> s = g.values;
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, iota(200));
    // Below every expected logarithm, the smallest being log(1) = 0.
    double last = -1;
    for (double pos : g.values) {
        int i = int(pos);
        if (i % 3 == 0) continue;
        double v = std::log(double((i * 37) % 101 + 1));
        // The slack covers the gap between the float32 values that were sorted and the double
        // logarithms recomputed here.
        EXPECT_LE(last, v + 1e-6);
        last = v;
    }
}

TEST_F(Small, Compress) {
    // Any nonzero mask cell keeps its element, negative ones included. A float mask in the box
    // text is cut to integers, so 0.5 drops its element while 2 and -1 keep theirs; a float grid
    // sent to inlet 1 is refused instead.
    const Case cases[] = {
        {"#compress", 1, "4 # 1 0 -3 0", "4 # 10 20 30 40", "Dim[2]", {10, 30}},
        {"#compress", 1, "3 # 0 7 0", "3 f # 0.5 1.5 2.5", "Dim[1]", {1.5}},
        {"#compress", 1, "list 0 0 0", "3 b # 1 2 3", "Dim[0]", {}},
        {"#compress", -1, "", "0 #", "Dim[0]", {}},
        {"#compress (3 # 1 1 0)", -1, "", "3 s # -1 -2 -3", "Dim[2]", {-1, -2}},
        {"#compress (3 f # 0.5 2 -1)", -1, "", "3 # 4 5 6", "Dim[2]", {5, 6}},
    };
    for (const Case& c : cases) run(c);
    refused("#compress", 0, "3 # 1 2 3", "left dimension needs to be the same as right dimension");
    refused("#compress", 0, "2 2 # 1 2 3 4", "need 1 dimension");
    refused("#compress", 0, "float 1", "need 1 dimension");
    refused("#compress", 1, "2 3 # 1", "expecting Dim[n], got Dim[2,3]");
    refused("#compress", 1, "float 1", "expecting Dim[n], got Dim[]");
    refused("#compress", 1, "2 f # 1 1", "number type float32 not supported here");
    EXPECT_FALSE(p.obj("#compress (2 2 # 1)"));
    EXPECT_TRUE(con.has("expecting Dim[n], got Dim[2,2]")) << con.text;
    // a refused mask leaves the one held
    t_object* o = kept_box("#compress");
    p.send(o, 1, "2 # 0 1");
    p.send(o, 1, "2 2 # 1");
    kept.clear();
    // The mask 0 1 is still the one in use, so only the second element passes.
    p.send(o, 0, "2 # 8 9");
    EXPECT_EQ(take().values, (Values{9}));
}

TEST_F(Small, Pack) {
    t_object* o = kept_box("#pack");
    EXPECT_EQ(obj_ninlets(o), 2);
    // The right inlet triggers output as well, and the default integer type cuts 3.7 to 3.
    p.send(o, 1, "float 3.7");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2]");
    EXPECT_EQ(g.type(), "int32");
    EXPECT_EQ(g.values, (Values{0, 3}));
    // Stores the value without sending a grid. The bang that follows shows it next to the 3 still
    // held by the other inlet.
    p.send(o, 0, "set 5");
    EXPECT_TRUE(got_nothing());
    p.send(o, 0, "bang");
    EXPECT_EQ(take().values, (Values{5, 3.0}));

    t_object* q = kept_box("#pack (2 3) f", "q");
    EXPECT_EQ(obj_ninlets(q), 6);
    // Inlets follow row-major order, so inlet 4 of a 2 by 3 grid is row 1, column 1.
    p.send(q, 4, "float 1.5");
    g = take("q");
    EXPECT_EQ(g.dims(), "Dim[2,3]");
    EXPECT_EQ(g.values, (Values{0, 0, 0, 0, 1.5, 0}));

    t_object* three = kept_box("#pack 3", "three");
    // A list on the first inlet is spread over the inlets from right to left, and each value sends
    // a grid, so the list gives three grids and only the last is complete.
    p.send(three, 0, "1 2 3");
    std::vector<KeptGrid>& got = kept["three"];
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].values, (Values{0, 0, 3}));
    EXPECT_EQ(got[1].values, (Values{0, 2, 3}));
    EXPECT_EQ(got[2].values, (Values{1, 2, 3}));

    t_object* none = kept_box("#pack ()", "none");
    // A grid without dimensions still has one cell, hence one inlet.
    EXPECT_EQ(obj_ninlets(none), 1);
    p.send(none, 0, "float 4");
    EXPECT_EQ(take("none").dims(), "Dim[]");

    EXPECT_TRUE(p.obj("#pack 64"));
    struct Bad {
        const char* box;
        const char* error;
    };
    // The limit applies to the product of the dimensions, as with 8 * 9 = 72, and 64 above is the
    // largest size taken. A refused size, type or argument count must leave no box behind.
    const Bad bad[] = {
        {"#pack 65", "don't you think that 65 is too many inlets?"},
        {"#pack (8 9)", "don't you think that 72 is too many inlets?"},
        {"#pack (2 0)", "size is not positive ??"},
        {"#pack -1", "Dim: negative dimension"},
        {"#pack 0", "ninlets_set: n=0 must be at least 1"},
        {"#pack 2 x", "unknown number type \"x\""},
        {"#pack 2 3", "expected number-type, got 3"},
        {"#pack x", "expected float, got x"},
        {"#pack 1 i 3", "got 3 args instead of at least 0, at most 2"},
    };
    for (const Bad& b : bad) {
        con.clear();
        EXPECT_FALSE(p.obj(b.box)) << b.box;
        EXPECT_TRUE(con.has(b.error)) << b.box << ": " << con.text;
    }
    con.clear();
    t_object* r = box("#pack 2 f");
    p.connect(r, 0, box("vxtest/record r"), 0);
    p.send(r, 0, "get cast");
    EXPECT_EQ(records_of(), (Lines{"cast 4"}));
    p.send(r, 1, "set 1 2");
    expect_error("got 2 args instead of 1");
}

TEST_F(Small, Unpack) {
    t_object* o = box("#unpack 3");
    EXPECT_EQ(obj_noutlets(o), 3);
    for (int i = 0; i < 3; i++) p.connect(o, i, box("vxtest/record o" + std::to_string(i)), 0);
    // Only the total number of values matters, not the shape.
    p.send(o, 0, "1 3 # 7 8 9");
    // Outlets fire from right to left, so the value at outlet 0 arrives when the others are
    // already out.
    EXPECT_EQ(records, (Lines{"o2: float 9", "o1: float 8", "o0: float 7"}));
    con.clear();
    p.send(o, 0, "4 # 1 2 3 4");
    expect_error("expect a grid containing a total of 3 values (got 4)");
    t_object* one = box("#unpack 1");
    p.connect(one, 0, box("vxtest/record one"), 0);
    records.clear();
    p.send(one, 0, "float 2.7");
    // The record shows six digits, so this checks the magnitude of the large integer, not its last
    // unit.
    p.send(one, 0, "1 # 16777217");
    EXPECT_EQ(records, (Lines{"one: float 2", "one: float 1.67772e+07"}));
    for (const char* b : {"#unpack 0", "#unpack 33", "#unpack x", "#unpack 1 2"}) EXPECT_FALSE(p.obj(b)) << b;
    EXPECT_TRUE(con.has("n=0 must be at least 1")) << con.text;
    EXPECT_TRUE(con.has("n=33 is too many?")) << con.text;
    EXPECT_TRUE(p.obj("#unpack 32"));
}

TEST_F(Small, NoiseGate) {
    // A pixel whose first channel is at or below the threshold is zeroed in all three channels; a
    // higher one passes unchanged. With an int16 picture the threshold 20.6 acts as 21, so 21 is
    // cut and 22 stays. A threshold of -1 lets even 0 through.
    const Case cases[] = {
        {"#noise_gate_yuvs", -1, "", "1 2 3 b # 0 200 100 1 200 100", "Dim[1,2,3]", {0, 0, 0, 1, 200, 100}},
        {"#noise_gate_yuvs 16", -1, "", "1 2 3 # 16 5 5 17 5 5", "Dim[1,2,3]", {0, 0, 0, 17, 5, 5}},
        {"#noise_gate_yuvs -1", -1, "", "1 1 3 b # 0 1 2", "Dim[1,1,3]", {0, 1, 2}},
        {"#noise_gate_yuvs", 1, "float 20.6", "1 2 3 s # 22 1 1 21 1 1", "Dim[1,2,3]", {22, 1, 1, 0, 0, 0}},
        {"#noise_gate_yuvs 2", -1, "", "1 2 3 f # 2.5 1 1 2 1 1", "Dim[1,2,3]", {2.5, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) run(c);
    refused("#noise_gate_yuvs", 0, "240 320 4 # 1", "requires 3 channels");
    refused("#noise_gate_yuvs", 0, "240 320 # 1", "requires 3 dimensions: dim(y,x,3)");
    refused("#noise_gate_yuvs", 0, "float 1", "requires 3 dimensions: dim(y,x,3)");
    // packets of whole pixels leave as they come
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#noise_gate_yuvs 5", "s");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "packets 4 2");
    p.send(src, 0, "send 2 3 3");
    KeptGrid g = take("s");
    // The first channels are 0, 3, 6 and so on, so with a threshold of 5 only the first two pixels
    // are cleared.
    EXPECT_EQ(g.values, (Values{0, 0, 0, 0, 0, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(Small, CompressKeepsTheMaskItBeganWith) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#compress");
    p.connect(src, 0, o, 0);
    p.send(o, 1, "4 # 1 0 1 1");
    // Sends two cells of a four-cell grid, which leaves it open while the mask changes.
    p.send(src, 0, "partial 2 4");
    p.send(o, 1, "1 # 0");  // a shorter mask meanwhile
    p.send(src, 0, "more 2");
    // The cells 0 1 2 3 go through the first mask, 1 0 1 1. The new one has a different length and
    // would not fit this grid.
    EXPECT_EQ(take().values, (Values{0, 2, 3}));
    expect_quiet();
}
