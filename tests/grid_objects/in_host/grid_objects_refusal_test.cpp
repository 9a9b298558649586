// A grid refused at its begin announces nothing: what is downstream never
// waits for it, and the next grid goes through as usual.
#include "grid_objects_support.hpp"

using namespace vxtest;

TEST_F(GridObjects, AfterARefusedGridTheNextGoesThrough) {
    struct Case {
        const char* box;
        const char* bad_type;  // the element type of the refused grid
        const char* bad_dims;
        const char* error;
        const char* good_dims;  // an int32 grid of 0, 1, 2, ...
        Values out;
    };
    // The outputs follow from the input 0, 1, 2, and so on. C.* multiplies by i, the pair 0 1:
    // 0+1i becomes -1+0i and 2+3i becomes -3+2i. Fold adds each row, 0+1+2 = 3 and 3+4+5 = 12, but
    // with a seed of three numbers it adds the rows to each other, giving 3, 5 and 7.
    const Case cases[] = {
        {"#", "float32", "3", "same type please (in has float32; r has int32)", "3", {0, 1, 2}},
        {"# C.* (2 # 0 1)", "int32", "5 3", "using C.* requires Dim(...,2) in both inlets", "2 2", {-1, 0, -3, 2}},
        {"#fold +", "int32", "", "minimum 1 more dimension than the seed (0 vs 0)", "2 3", {3, 12}},
        {"#fold + , seed (3 # 0 0 0)", "int32", "2 4", "mismatch: left dim #1 is 4, right dim #0 is 3", "2 3",
         {3, 5, 7}},
        {"#fold gcd", "float32", "2 3", "operator gcd does not support type float32", "2 2", {1, 1}},
        {"#scan +", "int32", "", "minimum 1 more dimension than the right hand", "3", {0, 1, 3}},
        {"#scan gcd", "float32", "2", "operator gcd does not support type float32", "3", {0, 1, 1}},
    };
    for (const Case& c : cases) {
        kept.clear();
        con.clear();
        t_object* src = box("vxtest/gsrc");
        t_object* o = kept_box(c.box);
        t_object* fin = box("#finished");
        t_object* rec = box("vxtest/record fin");
        p.connect(src, 0, o, 0);
        // #finished sends a bang at the end of a grid, so it shows whether the box under test ever
        // completed one.
        p.connect(o, 0, fin, 0);
        p.connect(fin, 0, rec, 0);
        records.clear();
        // Packets of 5 split the six elements of a 2 by 3 grid, so a row is cut between two
        // packets.
        p.send(src, 0, "packets 5");
        p.send(src, 0, std::string("outtype ") + c.bad_type);
        p.send(src, 0, std::string("datatype ") + c.bad_type);
        p.send(src, 0, std::string("send ") + c.bad_dims);
        EXPECT_TRUE(got_nothing()) << c.box;
        EXPECT_TRUE(records.empty()) << c.box;
        EXPECT_TRUE(con.has(c.error)) << c.box << ": wanted " << c.error << "\n" << con.text;
        // Removes the expected error, so that the last check sees only what the good grid prints.
        con.clear();
        p.send(src, 0, "outtype int32");
        p.send(src, 0, "datatype int32");
        p.send(src, 0, std::string("send ") + c.good_dims);
        EXPECT_EQ(take().values, c.out) << c.box;
        // Exactly one bang: the good grid ended once, and the refused one left nothing that would
        // end late.
        EXPECT_EQ(records, std::vector<std::string>{"fin: bang"}) << c.box;
        EXPECT_TRUE(con.text.empty()) << c.box << "\n" << con.text;
    }
}
