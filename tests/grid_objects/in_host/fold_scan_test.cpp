// #fold and #scan in the host: the reduced dimension chosen by the seed,
// empty runs, the begin checks in their order, every type against a naive
// reference.
#include "grid_objects_support.hpp"
#include <functional>

using namespace vxtest;

namespace {

// One grid sent through one box: the result is compared as a shape in text and as a flat list of
// values in row order.
struct Case {
    const char* box;
    const char* seed;  // a seed message, or ""
    const char* in;
    const char* dims;
    Values out;
};

class Reduce : public GridObjects {
protected:
    // Makes a new box for each case, so no operator or seed carries over, and empties the kept
    // grids first so that the one taken belongs to this case.
    void run(const Case& c) {
        kept.clear();
        // seeds come as comma groups of the box, where parentheses make grids
        t_object* o = kept_box(*c.seed ? std::string(c.box) + " , " + c.seed : std::string(c.box));
        p.send(o, 0, c.in);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.box << " " << c.seed << " <- " << c.in;
        EXPECT_EQ(g.values, c.out) << c.box << " " << c.seed << " <- " << c.in;
    }
    // The error an input gets, with nothing sent.
    void refused(const std::string& box_text, const std::string& seed, const std::string& in, const std::string& msg) {
        // Both the kept grids and the console are emptied, since text left by an earlier refusal
        // could satisfy the search for the message below.
        kept.clear();
        con.clear();
        t_object* o = kept_box(seed.empty() ? box_text : box_text + " , " + seed);
        p.send(o, 0, in);
        EXPECT_TRUE(got_nothing()) << box_text << " <- " << in;
        EXPECT_TRUE(con.has(msg)) << box_text << " <- " << in << ": wanted " << msg << "\n" << con.text;
    }
};

}  // namespace

TEST_F(Reduce, FoldExamples) {
    // The seed's dimensions are matched with the input's last ones, and the dimension just before
    // them is reduced. For Dim[2,3], a single number sums each row, 10 + 1 + 2 + 3 = 16, while a
    // seed of Dim[3] sums each column, 1 + 4 = 5. Without a seed a run starts from its own first
    // element, 5 - 3 - 1 = 1. An empty run gives the operator's neutral value, 0 or 1, even where
    // the seed is 10. The uint8 sum 301 wraps to 45.
    const Case cases[] = {
        {"#fold +", "", "2 3 # 1 2 3 4 5 6", "Dim[2]", {6, 15}},
        {"#fold +", "seed 10", "2 3 # 1 2 3 4 5 6", "Dim[2]", {16, 25}},
        {"#fold +", "seed (3 # 0 0 0)", "2 3 # 1 2 3 4 5 6", "Dim[3]", {5, 7, 9}},
        {"#fold -", "", "3 # 5 3 1", "Dim[]", {1}},
        {"#fold +", "", "3 0 # 1", "Dim[3]", {0, 0, 0}},
        {"#fold *", "", "3 0 # 1", "Dim[3]", {1, 1, 1}},
        {"#fold +", "seed 10", "2 0 # 1", "Dim[2]", {0, 0}},
        {"#fold +", "", "0 3 # 1", "Dim[0]", {}},
        {"#fold max", "", "4 1 # 3 -1 7 2", "Dim[4]", {3, -1, 7, 2}},
        {"#fold +", "", "list 1 2 3", "Dim[]", {6}},
        {"#fold + , seed 100", "", "2 # 1 2", "Dim[]", {103}},
        {"#fold +", "", "3 b # 200 100 1", "Dim[]", {45}},
        {"#fold +", "seed (2 2 # 0)", "3 2 2 # 1 2 3 4 5 6 7 8 9 10 11 12", "Dim[2,2]", {15, 18, 21, 24}},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Reduce, ScanExamples) {
    // A scan keeps the input's shape and holds every intermediate result, starting again from the
    // seed at each run: 11, 13, 16 and then 14, 19, 25. Without a seed it starts from the neutral
    // value, unlike the fold: 5 3 1 under subtraction gives 0 - 5 = -5, then -8 and -9, where the
    // fold gives 1.
    const Case cases[] = {
        {"#scan +", "", "2 3 # 1 2 3 4 5 6", "Dim[2,3]", {1, 3, 6, 4, 9, 15}},
        {"#scan +", "seed 10", "2 3 # 1 2 3 4 5 6", "Dim[2,3]", {11, 13, 16, 14, 19, 25}},
        {"#scan +", "seed (3 # 0 0 0)", "2 3 # 1 2 3 4 5 6", "Dim[2,3]", {1, 2, 3, 5, 7, 9}},
        {"#scan -", "", "3 # 5 3 1", "Dim[3]", {-5, -8, -9}},
        {"#scan *", "", "4 # 1 2 3 4", "Dim[4]", {1, 2, 6, 24}},
        {"#scan +", "", "4 1 # 3 -1 7 2", "Dim[4,1]", {3, -1, 7, 2}},
        {"#scan -", "", "4 1 # 3 -1 7 2", "Dim[4,1]", {-3, 1, -7, -2}},
        {"#scan +", "", "0 3 # 1", "Dim[0,3]", {}},
        {"#scan max", "", "5 f # 1 -2 3.5 0 9", "Dim[5]", {1, 1, 3.5, 3.5, 9}},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Reduce, BeginChecksInTheirOrder) {
    // The input needs one dimension more than the seed, the one to reduce. With no seed set the
    // count is still compared with 0, so a single number is refused.
    refused("#fold +", "", "float 3", "minimum 1 more dimension than the seed (0 vs 0)");
    refused("#scan +", "", "float 3", "minimum 1 more dimension than the right hand");
    refused("#fold +", "seed (2 # 1 2)", "2 # 1 2", "minimum 1 more dimension than the seed (1 vs 1)");
    refused("#scan +", "seed (2 # 1 2)", "2 # 1 2", "minimum 1 more dimension than the right hand");
    // the type comes first, before the count of dimensions
    refused("#fold +", "seed 0", "2 f # 1 2", "same type please (in has float32; seed has int32)");
    refused("#scan +", "seed 0", "list f # 1", "same type please (in has float32; seed has int32)");
    // A seed of Dim[3] leaves dimension 0 to be reduced and must match dimension 1, which is 4
    // here.
    refused("#fold +", "seed (3 # 0 0 0)", "2 4 # 1", "mismatch: left dim #1 is 4, right dim #0 is 3");
    refused("#scan +", "seed (3 # 0 0 0)", "2 4 # 1", "mismatch: left dim #1 is 4, right dim #0 is 3");
    // An operator may lack the loop altogether, as == does, or lack it only for some types, as gcd
    // does for float32; the two get different messages.
    refused("#fold ==", "", "2 # 1 2", "operator == does not support fold");
    refused("#scan ==", "", "2 # 1 2", "operator == does not support scan");
    refused("#fold gcd", "", "2 f # 1 2", "operator gcd does not support type float32");
    refused("#scan gcd", "", "2 f # 1 2", "operator gcd does not support type float32");
    refused("#fold C.*", "", "3 # 1 2 3", "operator C.* works on groups of 2 numbers; items here have 1");
}

TEST_F(Reduce, CreationAttributesAndSeedErrors) {
    for (const char* name : {"#fold", "#scan"}) {
        con.clear();
        EXPECT_FALSE(p.obj(name));
        EXPECT_TRUE(con.has("got 0 args instead of 1")) << con.text;
        // sqrt is a known name but takes one argument, so it gets another error than a name that
        // is not known at all.
        EXPECT_FALSE(p.obj(std::string(name) + " sqrt"));
        EXPECT_TRUE(con.has("this Numop doesn't have two arguments")) << con.text;
        EXPECT_FALSE(p.obj(std::string(name) + " nosuch"));
        EXPECT_TRUE(con.has("expected numop name, not 'nosuch'")) << con.text;

        records.clear();
        t_object* o = box(std::string(name) + " +");
        t_object* rec = box("vxtest/record a");
        p.connect(o, 0, rec, 0);
        p.send(o, 0, "get seed");
        p.send(o, 0, "seed foo");
        p.send(o, 0, "get seed");
        p.send(o, 0, "seed 5");
        p.send(o, 0, "get seed");
        p.send(o, 0, "op *");
        p.send(o, 0, "get op");
        p.send(o, 0, "op abs");
        p.send(o, 0, "get op");
        // The seed reads back as 0 or 1 and not as its value: it turns to 1 once 5 is set. The
        // seed foo and the operator abs are both refused, and each leaves the earlier setting as
        // it was.
        EXPECT_EQ(records, (std::vector<std::string>{"a: seed 0", "a: seed 0", "a: seed 1", "a: op *", "a: op *"}))
            << name;
        EXPECT_TRUE(con.has("can't convert to grid: foo")) << con.text;
    }
}

TEST_F(Reduce, EveryTypeMatchesANaiveReference) {
    // 3 runs of 50 items of 4 elements, seeded and not, in odd packet sizes
    struct Op {
        const char* name;
        std::function<double(NumberTypeE, double, double)> f;
    };
    // Brings a result computed in double back to what the type holds: integers keep their low
    // bits, so 256 becomes 0 and -1 becomes 255 in uint8, and float32 rounds. It must be applied
    // after every step, as the boxes store each intermediate result in that type.
    auto wrap = [](NumberTypeE t, double v) {
        switch (t) {
        case uint8_e: return double(uint8(int64(v) & 255));
        case int16_e: return double(int16(uint16(int64(v) & 0xffff)));
        case int32_e: return double(int32(uint32(int64(v) & 0xffffffff)));
        default: return double(float32(v));
        }
    };
    // The maximum needs no wrapping, since it returns one of two values that already fit the type.
    const Op ops[] = {
        {"+", [&](NumberTypeE t, double x, double y) { return wrap(t, x + y); }},
        {"*", [&](NumberTypeE t, double x, double y) { return wrap(t, x * y); }},
        {"max", [](NumberTypeE, double x, double y) { return std::max(x, y); }},
    };
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        for (const Op& op : ops) {
            for (bool seeded : {false, true}) {
                kept.clear();
                t_object* src = box("vxtest/gsrc");
                // The seed names its type because a seed of another type than the input is
                // refused. Having one dimension of 4, it moves the reduction from the last
                // dimension to dimension 1.
                std::string seed_group = seeded ? std::string(" , seed (4 ") + type + " # 1 2 0 3)" : "";
                t_object* fold = kept_box(std::string("#fold ") + op.name + seed_group, "fold");
                t_object* scan = kept_box(std::string("#scan ") + op.name + seed_group, "scan");
                p.connect(src, 0, fold, 0);
                p.connect(src, 0, scan, 0);
                // Neither 7 nor 300 nor 1 fits the runs evenly: 7 and 1 cut through items of 4,
                // and 300 through the runs of 200 elements. The state of a run has to survive from
                // one packet to the next.
                p.send(src, 0, "packets 7 300 1");
                p.send(src, 0, std::string("outtype ") + type);
                p.send(src, 0, std::string("datatype ") + type);
                // Nine values repeat over the 600 elements. As 200 leaves 2 when divided by 9, the
                // three seeded runs start at different places in the cycle and a mix-up between
                // them shows.
                p.send(src, 0, "values 1 3 2 5 -1 4 0 2 7");
                std::vector<double> seed = {1, 2, 0, 3};
                p.send(src, 0, "send 3 50 4");
                KeptGrid f = take("fold"), s = take("scan");
                const double vals[] = {1, 3, 2, 5, -1, 4, 0, 2, 7};
                // The source's values pass through the type as well, so -1 enters the uint8
                // reference as 255.
                auto in = [&](long i) { return wrap(t, vals[i % 9]); };
                Values fr, sr;
                if (seeded) {
                    // runs over dimension 1 of Dim[3,50,4]; items of 4
                    for (long run = 0; run < 3; run++) {
                        double acc[4];
                        for (int j = 0; j < 4; j++) acc[j] = seed[size_t(j)];
                        for (long i = 0; i < 50; i++)
                            for (int j = 0; j < 4; j++) {
                                // One run is 50 items of 4, or 200 elements, and each of the four
                                // columns is reduced on its own. The scan records every step, the
                                // fold just the last state.
                                acc[j] = op.f(t, acc[j], in(run * 200 + i * 4 + j));
                                sr.push_back(acc[j]);
                            }
                        fr.insert(fr.end(), acc, acc + 4);
                    }
                } else {
                    // runs over the last dimension, of 4 single elements
                    double e = op.name[0] == '+' ? 0 : op.name[0] == '*' ? 1 : (t == uint8_e ? 0 : -1e30);
                    for (long run = 0; run < 150; run++) {
                        // The fold's reference starts from the first element and the scan's from
                        // the neutral value e. For max, e is 0 in uint8 and -1e30 elsewhere, below
                        // every value sent, so the first element wins.
                        double acc = in(run * 4), sacc = op.f(t, e, acc);
                        sr.push_back(sacc);
                        for (int j = 1; j < 4; j++) {
                            acc = op.f(t, acc, in(run * 4 + j));
                            sacc = op.f(t, sacc, in(run * 4 + j));
                            sr.push_back(sacc);
                        }
                        fr.push_back(acc);
                    }
                }
                EXPECT_EQ(f.values, fr) << type << " " << op.name << (seeded ? " seeded" : "");
                EXPECT_EQ(s.values, sr) << type << " " << op.name << (seeded ? " seeded" : "");
                EXPECT_EQ(f.dims(), seeded ? "Dim[3,4]" : "Dim[3,50]");
                EXPECT_EQ(s.dims(), "Dim[3,50,4]");
            }
        }
    }
    // The console is never cleared in this test, so this covers every combination of type,
    // operator and seed above.
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(Reduce, PairOperatorsFoldWholePairs) {
    // complex products along dimension 0: (1+2i)(3+4i) = -5+10i, (0+1i)(0+1i) = -1
    Case c{"#fold C.*", "seed (2 2 # 1 0 1 0)", "2 2 2 # 1 2 0 1 3 4 0 1", "Dim[2,2]", {-5, 10, -1, 0}};
    run(c);
    // The seed 1 + 0i leaves the first pair as it is; the second is the running product,
    // (1+2i)(3+4i) = -5 + 10i.
    Case s{"#scan C.*", "seed (2 # 1 0)", "2 2 # 1 2 3 4", "Dim[2,2]", {1, 2, -5, 10}};
    run(s);
    // nothing to reduce: each pair is the neutral 1 + 0i
    Case e{"#fold C.*", "seed (2 # 5 5)", "3 0 2 #", "Dim[3,2]", {1, 0, 1, 0, 1, 0}};
    run(e);
    Case sn{"#scan C.*", "seed (2 # 1 0)", "0 2 #", "Dim[0,2]", {}};
    run(sn);
    // without a seed the items are single numbers, which a pair cannot be
    refused("#scan C.*", "", "2 2 # 1 2 3 4", "operator C.* works on groups of 2 numbers; items here have 1");
}

// The operator and the seed are taken at the begin of a grid: a message in
// the middle of one applies from the next grid on.
TEST_F(Reduce, OpAndSeedMessagesDuringAGridApplyFromTheNext) {
    struct Midway {
        const char* box;
        const char* message;
        Values now, next;  // the grid under way, then a grid of 0..5
        const char* refusal;  // what the next grid gets instead, or ""
    };
    // Every grid is 0 to 5 in Dim[2,3]. Sums of rows give 3 and 12, products 0 and 60, and a seed
    // of 100 makes the sums 103 and 112. The last case has a seed of Dim[3], so it sums columns: 0
    // + 3, 1 + 4, 2 + 5.
    const Midway cases[] = {
        // a seed where there was none: other runs
        {"#fold +", "seed 100", {3, 12}, {103, 112}, ""},
        {"#scan +", "seed 100", {0, 1, 3, 3, 7, 12}, {100, 101, 103, 103, 107, 112}, ""},
        {"#fold +", "op *", {3, 12}, {0, 60}, ""},
        {"#scan +", "op *", {0, 1, 3, 3, 7, 12}, {0, 0, 0, 3, 12, 60}, ""},
        // an operator without the loop: this grid still completes
        {"#fold +", "op ==", {3, 12}, {}, "operator == does not support fold"},
        {"#scan +", "op ==", {0, 1, 3, 3, 7, 12}, {}, "operator == does not support scan"},
        // pairs where there were single numbers
        {"#fold + , seed (3 # 0 0 0)", "op C.*", {3, 5, 7}, {}, "operator C.* works on groups of 2 numbers"},
    };
    for (const Midway& c : cases) {
        kept.clear();
        con.clear();
        t_object* src = box("vxtest/gsrc");
        t_object* o = kept_box(c.box);
        p.connect(src, 0, o, 0);
        p.send(src, 0, "packets 3");
        // Three of the six elements go out before the message and three after it. A box that
        // looked up its operator or seed again for the second half would give 60 or 112 in place
        // of 12.
        p.send(src, 0, "partial 3 2 3");
        p.send(o, 0, c.message);
        p.send(src, 0, "more 3");
        EXPECT_EQ(take().values, c.now) << c.box << " / " << c.message << "\n" << con.text;
        // An operator that cannot fold or scan must not be reported yet; the refusal belongs to
        // the begin of the next grid.
        EXPECT_FALSE(con.has("error")) << con.text;
        p.send(src, 0, "send 2 3");
        if (*c.refusal) {
            EXPECT_TRUE(got_nothing()) << c.box << " / " << c.message;
            EXPECT_TRUE(con.has(c.refusal)) << c.box << " / " << c.message << "\n" << con.text;
        } else {
            EXPECT_EQ(take().values, c.next) << c.box << " / " << c.message;
        }
    }
}

// A picture's rows and columns summed and maximised, against plain loops.
TEST_F(Reduce, PictureFoldsMatchAReference) {
    // These sizes are repeated as text in the seeds and in the send message below, and must be
    // changed together with them.
    const int H = 480, W = 640, C = 3;
    std::vector<int> cycle;  // a cycle of 1031 values, prime to every size here
    uint32 x = 12345;
    for (int i = 0; i < 1031; i++) {
        // The unsigned multiplication wraps by definition, so the sequence is the same everywhere;
        // bits 16 to 23 give values from 0 to 255.
        x = x * 1103515245u + 12345u;
        cycle.push_back(int((x >> 16) & 255));
    }
    std::string values = "values";
    for (int v : cycle) values += " " + std::to_string(v);
    auto pixel = [&](long i) { return cycle[size_t(i % 1031)]; };
    struct Fold {
        const char* box;
        bool rows;  // each row to one pixel, else all rows to one row
        bool sum;   // else max
    };
    // A seed of Dim[3] reduces the width and leaves Dim[480,3]; one of Dim[640,3] reduces the
    // height and leaves Dim[640,3]. The b makes the seed uint8 like the picture.
    const Fold folds[] = {
        {"#fold + , seed (3 b # 0)", true, true},
        {"#fold max , seed (3 b # 0)", true, false},
        {"#fold + , seed (640 3 b # 0)", false, true},
        {"#fold max , seed (640 3 b # 0)", false, false},
    };
    for (const Fold& f : folds) {
        kept.clear();
        t_object* src = box("vxtest/gsrc");
        t_object* o = kept_box(f.box);
        p.connect(src, 0, o, 0);
        p.send(src, 0, "outtype uint8");
        p.send(src, 0, "datatype uint8");
        p.send(src, 0, values);
        p.send(src, 0, "send 480 640 3");
        KeptGrid g = take();
        // Zero is the boxes' seed, and as no pixel is below it, it also serves as the start of a
        // maximum.
        std::vector<int> want(f.rows ? size_t(H * C) : size_t(W * C), 0);
        for (long y = 0; y < H; y++)
            for (long xx = 0; xx < W; xx++)
                for (long c = 0; c < C; c++) {
                    int& acc = want[size_t(f.rows ? y * C + c : xx * C + c)];
                    int v = pixel((y * W + xx) * C + c);
                    // Cutting the sum to 8 bits at each step gives the same as cutting it once at
                    // the end, which is how a uint8 sum wraps: 200 + 100 becomes 44.
                    acc = f.sum ? (acc + v) & 255 : std::max(acc, v);
                }
        EXPECT_EQ(g.dims(), f.rows ? "Dim[480,3]" : "Dim[640,3]") << f.box;
        EXPECT_EQ(g.type(), "uint8");
        // This has to stop the test on a difference, since the loop below indexes both lists by
        // the reference's size.
        ASSERT_EQ(g.values.size(), want.size()) << f.box;
        long bad = 0;
        // Every mismatch is counted but just the first three are printed, so a wholly wrong
        // picture does not flood the output.
        for (size_t i = 0; i < want.size(); i++)
            if (g.values[i] != want[i] && bad++ < 3) ADD_FAILURE() << f.box << " at " << i << ": " << g.values[i];
        EXPECT_EQ(bad, 0) << f.box;
    }
    EXPECT_FALSE(con.has("error")) << con.text;
}
