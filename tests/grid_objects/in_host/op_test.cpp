// # in the host: operands, cycling right grids, pending right grids,
// vector operators and failures.
#include "grid_objects_support.hpp"
#include <cmath>

using namespace vxtest;

namespace {

// [vxtest/gsrc] -> box -> [vxtest/gkeep out]; the source sends with count
// elements per packet.
struct Chain {
    t_object* src;
    t_object* obj;
};

class GridOpTest : public GridObjects {
protected:
    // Sets the packet sizes before anything is sent. A string of several numbers, such as 3 1 5,
    // gives packets of different sizes.
    Chain chain(const std::string& text, const std::string& packets = "4096") {
        Chain c{box("vxtest/gsrc"), kept_box(text)};
        p.connect(c.src, 0, c.obj, 0);
        p.send(c.src, 0, "packets " + packets);
        return c;
    }
};

// "a - b" on T, the way the element type computes it.
double sub_as(NumberTypeE t, double a, double b) {
    switch (t) {
    // The operands are promoted to int, so the outer cast does the wrapping: 0-3 gives 253.
    case uint8_e: return double(uint8(uint8(a) - uint8(b)));
    case int16_e: return double(int16(int16(a) - int16(b)));
    // Subtracting as uint32 wraps, where a signed overflow would be undefined.
    case int32_e: return double(int32(uint32(int32(a)) - uint32(int32(b))));
    default: return double(float32(a) - float32(b));
    }
}

}  // namespace

TEST_F(GridOpTest, WithoutArgumentsPassesIntGridsAndWantsSameTypes) {
    // Without arguments the right operand is an int32 zero, and the default operator hands the
    // left elements through.
    t_object* o = kept_box("#");
    p.send(o, 0, "2 2 # 5 -6 7 8");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2,2]");
    EXPECT_EQ(g.values, (Values{5, -6, 7, 8}));

    p.send(o, 0, "2 f # 1.5 2");
    EXPECT_TRUE(got_nothing());
    EXPECT_TRUE(con.has("[#] inlet 0 method list: same type please (in has float32; r has int32)")) << con.text;

    // A float32 right grid is enough to let float32 left grids in; its value does not show in the
    // result.
    p.send(o, 1, "list f # 0");
    p.send(o, 0, "2 f # 1.5 2");
    EXPECT_EQ(take().values, (Values{1.5, 2}));
}

TEST_F(GridOpTest, ScalarAndCyclicRightOperands) {
    struct Case {
        const char* box;
        const char* right;  // message to the right inlet, or ""
        const char* left;
        Values out;
    };
    // The right grid is read flat and starts over when it runs out, whatever its shape: with 4
    // elements against 6, the last two are 5+10 and 6+20. A float sent to the right inlet is cut
    // to an integer, 2.7 to 2. An empty right grid replaces the 5 and leaves the left elements as
    // they are. The unary abs takes no notice of the right operand, not even of its type.
    const Case cases[] = {
        {"# + 3", "", "2 3 # 1 2 3 4 5 6", {4, 5, 6, 7, 8, 9}},
        {"@ + 3", "float 2.7", "3 # 1 2 3", {3, 4, 5}},
        {"# + (3 # 10 20 30)", "", "2 3 # 1 2 3 4 5 6", {11, 22, 33, 14, 25, 36}},
        {"# +", "4 # 10 20 30 40", "2 3 # 1 2 3 4 5 6", {11, 22, 33, 44, 15, 26}},
        {"# + 5", "0 # 7", "3 # 1 2 3", {1, 2, 3}},
        {"# - 5", "", "2 # 1 2", {-4, -3}},
        {"# abs 5", "3 f # 1 2 3", "3 # -1 2 -3", {1, 2, 3}},
        {"# * (2 2 # 1 2 3 4)", "", "3 # 1 1 1", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        t_object* o = kept_box(c.box);
        if (*c.right) p.send(o, 1, c.right);
        p.send(o, 0, c.left);
        EXPECT_EQ(take().values, c.out) << c.box << " <- " << c.left << "\n" << con.text;
    }
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(GridOpTest, LargePacketsMatchANaiveReferenceInEveryType) {
    // right grids of 7 elements: the cycle never lines up with the stretches
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        // One run sends the whole grid as a single packet, the other mixes very small and large
        // ones; the result must not depend on it.
        for (const char* packets : {"10000", "1 300 4100"}) {
            kept.clear();
            Chain c = chain("# -", packets);
            p.send(c.src, 0, std::string("outtype ") + type);
            p.send(c.src, 0, std::string("datatype ") + type);
            p.send(c.obj, 1, std::string("7 ") + type + " # 3 1 100 7 0 2 50");
            p.send(c.src, 0, "send 10 1000");
            KeptGrid g = take();
            ASSERT_EQ(g.values.size(), 10000u);
            const double right[] = {3, 1, 100, 7, 0, 2, 50};
            long bad = 0;
            for (long i = 0; i < 10000; i++) {
                // The source counts up in the element type. Up to 9999 this changes nothing for
                // int16, but uint8 starts over at 256.
                double a = t == uint8_e ? double(uint8(i)) : t == int16_e ? double(int16(i)) : double(i);
                double want = sub_as(t, a, t == uint8_e ? double(uint8(int(right[i % 7]))) : right[i % 7]);
                // Each wrong element is counted, but only the first three are printed, so that a
                // broken kernel doesn't flood the log with 10000 lines.
                if (g.values[size_t(i)] != want && bad++ < 3)
                    ADD_FAILURE() << type << " packets " << packets << " at " << i << ": " << g.values[size_t(i)]
                                  << " != " << want;
            }
            EXPECT_EQ(bad, 0);
            EXPECT_EQ(g.type(), type);
            const long most = GridOut::MAX_PACKET_SIZE;
            // However large the incoming packets are, those going out keep to the limit of the
            // output.
            for (long n : g.packets) EXPECT_LE(n, most);
        }
    }
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(GridOpTest, ARightGridWaitsForTheNextLeftGrid) {
    Chain c = chain("# +", "4");
    // two right grids before a left one: the second counts
    p.send(c.obj, 1, "3 # 100 100 100");
    p.send(c.obj, 1, "3 # 10 20 30");
    p.send(c.src, 0, "send 6");
    // The place in the right grid carries over from one packet to the next: element 4 opens the
    // second packet and takes 20, not 10.
    EXPECT_EQ(take().values, (Values{10, 21, 32, 13, 24, 35}));

    // one that comes while a left grid streams applies from the next grid
    p.send(c.src, 0, "partial 4 6");
    p.send(c.obj, 1, "3 # 1000 2000 3000");
    p.send(c.src, 0, "more 2");
    // The last two elements came after the new right grid and still use the old one.
    EXPECT_EQ(take().values, (Values{10, 21, 32, 13, 24, 35}));
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{1000, 2001, 3002}));
}

TEST_F(GridOpTest, VectorOperatorsWantWholeVectorsOnBothSides) {
    t_object* o = kept_box("# C.* (2 # 0 1)");  // times i
    p.send(o, 0, "3 2 # 1 2 3 4 5 6");
    KeptGrid g = take();
    // Each pair is one complex number: (1+2i)*i = -2+1i.
    EXPECT_EQ(g.values, (Values{-2, 1, -4, 3, -6, 5}));

    // The last dimension is 3, so the rows don't split into pairs, and the grid is refused before
    // any output.
    p.send(o, 0, "5 3 # 1");
    EXPECT_TRUE(got_nothing());
    EXPECT_TRUE(con.has("using C.* requires Dim(...,2) in both inlets but got: left=Dim[5,3] right=Dim[2]"))
        << con.text;
    con.clear();
    p.send(o, 0, "float 3");
    EXPECT_TRUE(con.has("using C.* requires Dim(...,2) in both inlets but got: left=Dim[] right=Dim[2]"));

    // odd packet sizes from the source still meet whole vectors
    Chain c = chain("# C.* (2 # 0 1)", "3 1 5");
    p.send(c.src, 0, "send 6 2");
    g = take();
    Values want;
    // The source counts up, so pair i, i+1 times i gives -(i+1), i: the first is -1 0, the second
    // -3 2.
    for (int i = 0; i < 12; i += 2) want.insert(want.end(), {double(-(i + 1)), double(i)});
    EXPECT_EQ(g.values, want);
}

TEST_F(GridOpTest, EmptyGridsPassAtOnce) {
    t_object* o = kept_box("# + 1");
    p.send(o, 0, "0 3 # 1");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[0,3]");
    EXPECT_TRUE(g.values.empty());
    // The grid is announced with its dimensions, but no packet follows, not even an empty one.
    EXPECT_TRUE(g.packets.empty());
}

// An operator that lacks the element type is refused before anything is
// announced, so nothing downstream waits for a grid that cannot come.
TEST_F(GridOpTest, MissingTypeIsRefusedAtBegin) {
    Chain c = chain("# gcd (f # 2)", "3");
    p.send(c.src, 0, "outtype float32");
    p.send(c.src, 0, "datatype float32");
    p.send(c.src, 0, "send 6");
    // This differs from #inner and #outer, which announce the grid and then fail on its packets.
    EXPECT_TRUE(got_nothing());
    EXPECT_TRUE(con.has("[# gcd (f # 2)] inlet 0 method grid: operator gcd does not support type float32"))
        << con.text;
    EXPECT_FALSE(con.has("incomplete")) << con.text;
    // The same box must work again after the refusal. Its right operand is still the float32 2, so
    // 0 to 5 become 2 2 2 3 4 5.
    p.send(c.obj, 0, "op max");
    p.send(c.src, 0, "send 6");
    EXPECT_EQ(take().values, (Values{2, 2, 2, 3, 4, 5}));
}

// A right grid is used only once it has arrived whole; until then the left
// grids take the last complete one.
// Right grids of one shape frame after frame: every left grid takes the last
// whole one, also when others arrive while it streams; a change of shape and
// back.
TEST_F(GridOpTest, RightGridsFrameAfterFrameEachApplyWhole) {
    Chain c = chain("# +", "4");
    for (int k = 1; k <= 5; k++) {
        const std::string v = std::to_string(k * 100);
        p.send(c.obj, 1, "3 # " + v + " " + v + " " + v);
        p.send(c.src, 0, "send 6");
        // The source sends 0 to 5, so each result is the right value of this frame plus the index;
        // a leftover from an earlier frame would be off by 100 or more.
        const double b = k * 100;
        EXPECT_EQ(take().values, (Values{b, b + 1, b + 2, b + 3, b + 4, b + 5})) << "frame " << k;
    }
    p.send(c.src, 0, "partial 4 6");
    p.send(c.obj, 1, "3 # 7 7 7");
    // Two grids arrive while one streams: the stream stays with 500, and the next left grid takes
    // this one, not the sevens.
    p.send(c.obj, 1, "3 # 8 8 8");
    p.send(c.src, 0, "more 2");
    EXPECT_EQ(take().values, (Values{500, 501, 502, 503, 504, 505}));
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{8, 9, 10}));
    p.send(c.obj, 1, "3 # 9 9 9");
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{9, 10, 11}));
    // A shorter grid has to change the cycle length too: 0+1, 1+2, 2+1, 3+2.
    p.send(c.obj, 1, "2 # 1 2");
    p.send(c.src, 0, "send 4");
    EXPECT_EQ(take().values, (Values{1, 3, 3, 5}));
    p.send(c.obj, 1, "3 # 5 5 5");
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{5, 6, 7}));
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(GridOpTest, ARightGridIsUsedOnlyWhenComplete) {
    Chain c = chain("# + 1", "4");
    t_object* right = box("vxtest/gsrc");
    p.connect(right, 0, c.obj, 1);
    p.send(right, 0, "values 10 20 30");
    // Two of the three elements are in, so the left grid below still adds the 1 from the box text.
    p.send(right, 0, "partial 2 3");
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{1, 2, 3}));
    // The third element completes the grid, and from here on it replaces the 1.
    p.send(right, 0, "more 1");
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{10, 21, 32}));
    // one that stops short is never used
    p.send(right, 0, "values 1000");
    p.send(right, 0, "partial 1 3");
    // The grid is given up after one of its three elements, so the operand stays 10 20 30 and the
    // 1000 must not turn up in it.
    p.send(right, 0, "drop");
    con.clear();
    p.send(c.src, 0, "send 3");
    EXPECT_EQ(take().values, (Values{10, 21, 32}));
}

TEST_F(GridOpTest, AnOpMessageDuringAGridAppliesFromTheNext) {
    Chain c = chain("# + 10", "2");
    p.send(c.src, 0, "partial 2 4");
    p.send(c.obj, 0, "op abs");  // unary: would ignore the right grid
    p.send(c.src, 0, "more 2");
    // All four elements are still sums with 10, also the two sent after the message.
    EXPECT_EQ(take().values, (Values{10, 11, 12, 13}));
    p.send(c.src, 0, "values -1 2");
    p.send(c.src, 0, "send 2");
    // With + 10 this would be 9 and 12, so 1 and 2 show that abs has taken over.
    EXPECT_EQ(take().values, (Values{1, 2}));
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(GridOpTest, CreationAndAttribute) {
    EXPECT_FALSE(p.obj("# + 1 2"));
    EXPECT_TRUE(con.has("got 3 args instead of at least 0, at most 2")) << con.text;
    EXPECT_FALSE(p.obj("# nosuchop"));
    EXPECT_TRUE(con.has("expected numop name, not 'nosuchop'")) << con.text;
    // The first argument has to be an operator name; a lone number is not taken as the right
    // operand.
    EXPECT_FALSE(p.obj("# 3"));
    EXPECT_TRUE(con.has("expected numop (as symbol)")) << con.text;
    EXPECT_FALSE(p.obj("# + foo"));
    EXPECT_TRUE(con.has("can't convert to grid")) << con.text;

    t_object* o = kept_box("# +");
    t_object* rec = box("vxtest/record op");
    p.connect(o, 0, rec, 0);
    p.send(o, 0, "get op");
    p.send(o, 0, "op *");
    p.send(o, 0, "get op");
    // An op message without a name and one with an unknown name are both turned down, and * stays
    // in place.
    p.send(o, 0, "op");
    p.send(o, 0, "op nosuchop");
    p.send(o, 0, "get op");
    EXPECT_EQ(records, (std::vector<std::string>{"op: op +", "op: op *", "op: op *"}));
    EXPECT_TRUE(con.has("got 0 args instead of 1")) << con.text;
    p.send(o, 1, "3");
    p.send(o, 0, "2 # 5 6");
    // The box still computes after the failed messages, with the * that was kept: 5*3 and 6*3.
    EXPECT_EQ(take().values, (Values{15, 18}));
}
