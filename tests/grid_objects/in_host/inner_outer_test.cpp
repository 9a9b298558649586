// #inner and #outer in the host: products against naive references, the
// sum-of-products path and the general one, begin checks, block sizes.
#include "grid_objects_support.hpp"
#include <cmath>

using namespace vxtest;

namespace {

// One run of a box: the right message goes to inlet 1 unless it is empty, then the left one to
// inlet 0. The dims are compared as text, such as Dim[2,2], and out holds the elements flat, row
// after row.
struct Case {
    const char* box;  // with comma groups for the attributes
    const char* right;  // message to the right inlet, or ""
    const char* left;
    const char* dims;
    Values out;
};

// Both helpers build a fresh box on each call and drop what earlier boxes left in kept, so a case
// can't pass on an older grid.
class Products : public GridObjects {
protected:
    void run(const Case& c) {
        kept.clear();
        t_object* o = kept_box(c.box);
        // The right operand has to be in place first, because the left grid is what sets off the
        // product.
        if (*c.right) p.send(o, 1, c.right);
        p.send(o, 0, c.left);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.box << " | " << c.right << " <- " << c.left;
        EXPECT_EQ(g.values, c.out) << c.box << " | " << c.right << " <- " << c.left;
    }
    // Expects a refusal before anything is announced: no grid comes out at all, and msg is on the
    // console. The console is emptied first, so msg has to come from this box.
    void refused(const std::string& box_text, const std::string& right, const std::string& left,
                 const std::string& msg) {
        kept.clear();
        con.clear();
        t_object* o = kept_box(box_text);
        if (!right.empty()) p.send(o, 1, right);
        p.send(o, 0, left);
        EXPECT_TRUE(got_nothing()) << box_text << " <- " << left;
        EXPECT_TRUE(con.has(msg)) << box_text << " <- " << left << ": wanted " << msg << "\n" << con.text;
    }
};

}  // namespace

TEST_F(Products, InnerExamples) {
    // The last dimension of the left grid is summed against the first of the right: 1*1+2*3+3*5 =
    // 22 and 1*2+2*4+3*6 = 28. In type b, 16*16 = 256 wraps to 0. A plain float32 sum would lose
    // the 1 next to 100000000 and give 0 where 1 is wanted. The seed takes part in the fold, so
    // max over -1 and -2 gives the default seed 0. With op - and fold +, (10-1)+(20-3) = 26. When
    // the shared dimension is 0, each output element is just the seed.
    const Case cases[] = {
        {"#inner", "3 2 # 1 2 3 4 5 6", "3 # 1 2 3", "Dim[2]", {22, 28}},
        {"#inner (3 2 # 1 2 3 4 5 6)", "", "2 3 # 1 2 3 4 5 6", "Dim[2,2]", {22, 28, 49, 64}},
        {"#inner", "4 # 1 2 3 4", "4 # 5 6 7 8", "Dim[]", {70}},
        {"#inner", "1 b # 16", "1 b # 16", "Dim[]", {0}},
        {"#inner", "3 f # 1 1 1", "3 f # 100000000 1 -100000000", "Dim[]", {1}},
        {"#inner , fold max", "2 # 1 1", "2 # -1 -2", "Dim[]", {0}},
        {"#inner , seed 0", "2 2 # 1 2 3 4", "2 # 1 1", "Dim[2]", {4, 6}},
        {"#inner , seed 5", "2 2 # 1 2 3 4", "2 # 1 1", "Dim[2]", {9, 11}},
        {"#inner , op - , fold +", "2 2 # 1 2 3 4", "2 # 10 20", "Dim[2]", {26, 24}},
        {"#inner", "3 2 # 1", "0 3 # 1", "Dim[0,2]", {}},
        {"#inner", "0 2 # 1", "3 0 # 1", "Dim[3,2]", {0, 0, 0, 0, 0, 0}},
        {"#inner , seed 7 , op max", "0 2 # 1", "1 0 # 1", "Dim[1,2]", {7, 7}},
        {"#inner", "3 0 # 1", "2 3 # 1", "Dim[2,0]", {}},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

TEST_F(Products, InnerMatchesANaiveReferenceOnBothPaths) {
    // sizes around the fixed kernels, every type; seed 0 keeps the fast
    // path, seed 1 goes the general way: they must agree up to that 1. The
    // general path takes blocks of rows, fewer than the left grid's (600
    // rows of 3) or all of them.
    const int sizes[][3] = {{1, 1, 37}, {2, 3, 37}, {3, 3, 37}, {3, 3, 600}, {4, 4, 37},
                            {4, 7, 37}, {5, 2, 37}, {9, 11, 37}, {3, 2000, 37}};
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        for (auto& s : sizes) {
            int sj = s[0], sk = s[1], rows = s[2];
            for (int seed : {0, 1}) {
                kept.clear();
                t_object* src = box("vxtest/gsrc");
                // The seed is written with its type, since a seed of another type than the left
                // grid is refused.
                t_object* o = kept_box("#inner , seed (" + std::string(type) + " # " + std::to_string(seed) + ")");
                p.connect(src, 0, o, 0);
                p.send(src, 0, std::string("outtype ") + type);
                p.send(src, 0, std::string("datatype ") + type);
                p.send(src, 0, "values 3 1 4 1 5 9 2 6 5 3 5");
                // Packets of 100 and 7 elements end in the middle of a row of 3, so the box has to
                // put rows together across packets.
                p.send(src, 0, "packets 100 7");
                // the right grid, from the same source with other values
                t_object* rsrc = box("vxtest/gsrc");
                p.connect(rsrc, 0, o, 1);
                p.send(rsrc, 0, std::string("outtype ") + type);
                p.send(rsrc, 0, std::string("datatype ") + type);
                p.send(rsrc, 0, "values 2 7 1 8 2 8 1");
                // The whole right grid, sj by sk, arrives before the left one of rows by sj
                // begins.
                p.send(rsrc, 0, "send " + std::to_string(sj) + " " + std::to_string(sk));
                p.send(src, 0, "send " + std::to_string(rows) + " " + std::to_string(sj));
                KeptGrid g = take();
                // These repeat the two values lists sent above, 11 numbers for the left and 7 for
                // the right. Change a list and its length in the modulo below together with the
                // message.
                const double av[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}, bv[] = {2, 7, 1, 8, 2, 8, 1};
                Values want;
                for (int i = 0; i < rows; i++)
                    for (int c = 0; c < sk; c++) {
                        double sum = seed;
                        // Both grids cycle through their lists in flat order: left element (i, j)
                        // is number i*sj+j and right element (j, c) is number j*sk+c.
                        for (int j = 0; j < sj; j++) sum += av[(i * sj + j) % 11] * bv[(j * sk + c) % 7];
                        // Reducing once at the end gives the same as wrapping at each step,
                        // because sums and products agree modulo 256.
                        if (t == uint8_e) sum = double(int64(sum) & 255);
                        // The sums here stay at or below 9*9*8+1 = 649, so int16 doesn't wrap and
                        // float32 holds them exactly. That is why a plain equality check will do
                        // for it.
                        if (t == int16_e) sum = double(int16(int64(sum) & 0xffff));
                        want.push_back(sum);
                    }
                EXPECT_EQ(g.dims(), "Dim[" + std::to_string(rows) + "," + std::to_string(sk) + "]");
                EXPECT_EQ(g.values, want) << type << " sj " << sj << " sk " << sk << " rows " << rows << " seed " << seed;
            }
        }
    }
    // The console is not cleared between the runs, so this covers all types, sizes and seeds.
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(Products, InnerSendsInBlocksOfRows) {
    t_object* o = kept_box("#inner");
    p.send(o, 1, "3 2000 # 1");
    p.send(o, 0, "5 3 # 1");
    // Each output row has 2000 elements and leaves as a packet of its own, one for each of the 5
    // left rows.
    EXPECT_EQ(take().packets, std::vector<long>(5, 2000));
    p.send(o, 1, "3 4 # 1");
    p.send(o, 0, "100 3 # 1");
    // Short rows are gathered instead: 100 rows of 4 leave in a single packet of 400.
    EXPECT_EQ(take().packets, std::vector<long>{400});
}

TEST_F(Products, InnerRefusals) {
    refused("#inner", "3 2 # 1", "2 4 # 1", "mismatch: left dim #1 is 4, right dim #0 is 3");
    refused("#inner", "4 2 # 1", "2 3 # 1", "mismatch: left dim #1 is 3, right dim #0 is 4");
    // No right grid was sent, so the box still has its default right operand, an int32 scalar
    // without a dimension to sum over.
    refused("#inner", "", "3 # 1 2 3", "b: minimum 1 dimension");
    // The default right operand has both the wrong type and no dimension; the type is what gets
    // reported.
    refused("#inner", "", "3 f # 1 2 3", "same type please (in has float32; r has int32)");
    // Both operands are scalars here, and the left one is reported first.
    refused("#inner", "", "float 3", "a: minimum 1 dimension");
    refused("#inner", "3 # 1 2 3", "float 3", "a: minimum 1 dimension");
    refused("#inner , seed 1", "3 f # 1 2 3", "3 f # 1 2 3", "same type please (in has float32; seed has int32)");
    refused("#inner , seed (2 # 1 1)", "3 # 1 2 3", "3 # 1 2 3", "seed must be a scalar");
    // The shared dimension drops out of each side, which leaves 8+8 = 16 dimensions for the
    // result.
    refused("#inner", "9 1 1 1 1 1 1 1 1 # 1", "1 1 1 1 1 1 1 1 9 # 1", "too many dimensions");
    // the general path's operators lack float32: every packet fails, nothing is sent
    con.clear();
    kept.clear();
    t_object* o = kept_box("#inner , op gcd");
    p.send(o, 1, "2 f # 1 2");
    p.send(o, 0, "2 f # 1 2");
    EXPECT_TRUE(con.has("operator gcd does not support type float32")) << con.text;
    // Unlike the refusals above, the grid was announced before its packets failed, so one entry is
    // there without values. The assert keeps the index below from reading an empty list.
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_TRUE(kept["out"][0].values.empty());
    refused("#inner , op C.*", "2 # 1 2", "2 # 1 2", "operator C.* works on groups of 2 numbers");

    EXPECT_FALSE(p.obj("#inner 1 2"));
    EXPECT_TRUE(con.has("got 2 args instead of at least 0, at most 1")) << con.text;
    records.clear();
    t_object* q = box("#inner");
    t_object* rec = box("vxtest/record a");
    p.connect(q, 0, rec, 0);
    p.send(q, 0, "get seed");
    p.send(q, 0, "get op");
    p.send(q, 0, "get fold");
    p.send(q, 0, "seed 3");
    // A fold needs an operator of two arguments. The unary sqrt is turned down and fold stays +,
    // as the last record shows.
    p.send(q, 0, "fold sqrt");
    p.send(q, 0, "get seed");
    p.send(q, 0, "get fold");
    EXPECT_EQ(records, (std::vector<std::string>{"a: seed 0", "a: op *", "a: fold +", "a: seed 1", "a: fold +"}));
    EXPECT_TRUE(con.has("this Numop doesn't have two arguments")) << con.text;
}

TEST_F(Products, OuterExamples) {
    // The result has the left dimensions followed by the right ones, and each left element meets
    // the whole right grid: 10-1, 10-2, 10-3, then 20-1 and so on. Without a right grid the
    // operand is a scalar 0, which adds no dimension. A float message is cut towards zero, 3.7 to
    // 3 and -3.7 to -3. A right grid of one element still adds a dimension of 1, and an empty one
    // or a bang adds a 0.
    const Case cases[] = {
        {"#outer -", "3 # 1 2 3", "2 # 10 20", "Dim[2,3]", {9, 8, 7, 19, 18, 17}},
        {"@outer + (2 # 1 2)", "", "2 # 10 20", "Dim[2,2]", {11, 12, 21, 22}},
        {"#outer +", "", "2 2 # 1 2 3 4", "Dim[2,2]", {1, 2, 3, 4}},
        {"#outer +", "", "float 3.7", "Dim[]", {3}},
        {"#outer +", "", "float -3.7", "Dim[]", {-3}},
        {"#outer +", "1 # 5", "2 # 1 2", "Dim[2,1]", {6, 7}},
        {"#outer +", "0 # 5", "2 # 1 2", "Dim[2,0]", {}},
        {"#outer +", "3 # 1 2 3", "float 1", "Dim[3]", {2, 3, 4}},
        {"#outer *", "bang", "2 # 1 2", "Dim[2,0]", {}},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(Products, OuterPathsAgreeWithANaiveReference) {
    // right grids of 1 to 7 elements (both paths), left packets across blocks
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        for (int b = 1; b <= 7; b++) {
            kept.clear();
            t_object* src = box("vxtest/gsrc");
            t_object* o = kept_box("#outer *");
            p.connect(src, 0, o, 0);
            p.send(src, 0, std::string("outtype ") + type);
            p.send(src, 0, std::string("datatype ") + type);
            p.send(src, 0, "packets 500 3");
            // The right grid names its type, as it has to match that of the left grid.
            std::string right = std::to_string(b) + " " + type + " #";
            for (int j = 0; j < b; j++) right += " " + std::to_string(j + 3);
            p.send(o, 1, right);
            p.send(src, 0, "send 1003");
            KeptGrid g = take();
            Values want;
            for (int i = 0; i < 1003; i++)
                for (int j = 0; j < b; j++) {
                    // The source sends the index of each element in the element type, so for uint8
                    // element 256 is 0 again.
                    double a = t == uint8_e ? double(uint8(i)) : t == int16_e ? double(int16(i)) : double(i);
                    double v = a * (j + 3);
                    // Only uint8 needs wrapping: the largest product is 1002*9 = 9018, which fits
                    // int16. For example 100*3 = 300 becomes 44.
                    if (t == uint8_e) v = double(int64(v) & 255);
                    want.push_back(v);
                }
            EXPECT_EQ(g.dims(), "Dim[1003," + std::to_string(b) + "]");
            EXPECT_EQ(g.values, want) << type << " b " << b;
        }
    }
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(Products, OuterRefusalsAndRightGridsMidway) {
    refused("#outer +", "", "2 f # 1 2", "same type please (in has float32; r has int32)");
    // A float message enters as an int32 scalar, so here it is the right grid that has the odd
    // type.
    refused("#outer +", "list f # 1", "float 2", "same type please (in has int32; r has float32)");
    // 10 left and 6 right dimensions would make 16.
    refused("#outer +", "1 1 1 1 1 1 # 2", "1 1 1 1 1 1 1 1 1 1 # 1", "too many dimensions");
    refused("#outer C.*", "2 # 1 2", "2 # 1 2", "operator C.* works on groups of 2 numbers");
    con.clear();
    // The operator is a required argument here, while #inner does without one.
    EXPECT_FALSE(p.obj("#outer"));
    EXPECT_TRUE(con.has("got 0 args instead of at least 1, at most 2")) << con.text;
    EXPECT_FALSE(p.obj("#outer sqrt"));
    EXPECT_TRUE(con.has("this Numop doesn't have two arguments")) << con.text;

    kept.clear();
    t_object* o = kept_box("#outer gcd");
    p.send(o, 1, "list f # 2");
    p.send(o, 0, "2 f # 4 6");
    EXPECT_TRUE(con.has("operator gcd does not support type float32")) << con.text;
    // As with #inner, a missing element type shows only when the packets are computed, after the
    // announcement.
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_TRUE(kept["out"][0].values.empty());

    // a right grid that comes while a left grid streams applies from the next one
    kept.clear();
    t_object* src = box("vxtest/gsrc");
    t_object* q = kept_box("#outer +");
    p.connect(src, 0, q, 0);
    p.send(src, 0, "packets 2");
    p.send(q, 1, "2 # 100 200");
    p.send(src, 0, "partial 2 4");
    // Both the type and the size differ from the grid in use, so applying this one too early would
    // give an error or other values.
    p.send(q, 1, "3 f # 1 2 3");
    p.send(src, 0, "more 2");
    EXPECT_EQ(take().values, (Values{100, 200, 101, 201, 102, 202, 103, 203}));

    records.clear();
    t_object* rec = box("vxtest/record a");
    p.connect(q, 0, rec, 0);
    p.send(q, 0, "get op");
    p.send(q, 0, "get r");
    // The right operand is not an attribute: asking for it records nothing and leaves a message on
    // the console.
    EXPECT_EQ(records, (std::vector<std::string>{"a: op +"}));
    EXPECT_TRUE(con.has("unknown attr r")) << con.text;
}

TEST_F(Products, InnerKeepsItsRightGridUntilTheLeftGridEnds) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#inner");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "packets 2");
    // The identity matrix, so the left elements 0 1 2 3 must come out unchanged.
    p.send(o, 1, "2 2 # 1 0 0 1");
    p.send(src, 0, "partial 2 2 2");
    p.send(o, 1, "3 5 # 7");  // another shape altogether
    p.send(src, 0, "more 2");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2,2]");
    EXPECT_EQ(g.values, (Values{0, 1, 2, 3}));
    p.send(src, 0, "send 1 3");
    // Now the 3 by 5 grid of sevens is in use: (0+1+2)*7 = 21 in each of the 5 columns.
    EXPECT_EQ(take().values, (Values{21, 21, 21, 21, 21}));
}

// The receiver of the output's announcement sets another operator: the grid
// under way keeps the operators it began with, the next one takes the new.
TEST_F(Products, OperatorsSentOnTheAnnouncementWaitForTheNextGrid) {
    struct Loop {
        const char* box;
        const char* right;
        const char* setting;
        const char* left;
        Values first, second;
    };
    // The first result uses the operators from the box text, the second the changed ones. For op +
    // it is (10+1)+(20+3) = 34; for fold max it is the largest of the seed 0, 10-1 and 20-3, so
    // 17.
    const Loop cases[] = {
        {"#inner , op - , fold +", "2 2 # 1 2 3 4", "op +", "2 # 10 20", {26, 24}, {34, 36}},
        {"#inner , op - , fold +", "2 2 # 1 2 3 4", "fold max", "2 # 10 20", {26, 24}, {17, 16}},
        {"#outer -", "3 # 1 2 3", "op +", "2 # 10 20", {9, 8, 7, 19, 18, 17}, {11, 12, 13, 21, 22, 23}},
    };
    for (const Loop& c : cases) {
        kept.clear();
        t_object* o = kept_box(c.box);
        p.send(o, 1, c.right);
        // The outlet's announcement becomes a bang, which makes the setting message and sends it
        // back to the left inlet while the box is still inside its own output call. The list trim
        // takes off the list selector, so that the box sees op or fold as the message name.
        t_object* t = box("t a b");
        t_object* setting = box(std::string("list append ") + c.setting);
        t_object* trim = box("list trim");
        p.connect(o, 0, t, 0);
        p.connect(t, 1, setting, 0);
        p.connect(setting, 0, trim, 0);
        p.connect(trim, 0, o, 0);
        p.send(o, 0, c.left);
        EXPECT_EQ(take().values, c.first) << c.box << " <- " << c.setting;
        // The right grid is still stored, so only the left one is sent again.
        p.send(o, 0, c.left);
        EXPECT_EQ(take().values, c.second) << c.box << " <- " << c.setting;
    }
    EXPECT_TRUE(con.text.empty()) << con.text;
}
