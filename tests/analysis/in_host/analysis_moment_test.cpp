// #moment and #centroid in the host: the sums' formulas over random
// pictures of every accepted type, the worked cases, announcement at begin,
// refusals.
#include "analysis_support.hpp"
#include <random>

using namespace vxtest;

namespace {

// Truncates towards zero, as in -1 / 2 = 0, and gives 0 for a zero total. That happens with empty
// pictures and when signed cells cancel out.
int64_t tdiv(int64_t a, int64_t b) { return b ? a / b : 0; }

class Moment : public AnalysisPatch {};

}  // namespace

TEST_F(Moment, MatchesTheFormulasOnEveryType) {
    std::mt19937 rng(11);
    for (const char* type : {"uint8", "int16", "int32"}) {
        bool u8 = std::string(type) == "uint8";
        // The signed types include negative cells, so the total weight can be zero or negative as
        // well as positive.
        std::uniform_int_distribution<int> d(u8 ? 0 : -30, u8 ? 255 : 100);
        for (int H : {1, 6, 9})
            for (int W : {1, 7}) {
                Values v;
                for (int i = 0; i < H * W; i++) v.push_back(d(rng));
                // The offset (2, -1) is the one sent to m2 below, row first. The two must be
                // changed together.
                int64_t s = 0, sy = 0, sx = 0, oy = 2, ox = -1, myy = 0, mxy = 0, mxx = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        int64_t w = int64_t(v[size_t(y * W + x)]);
                        s += w, sy += y * w, sx += x * w;
                        // Second moments are taken about the given offset, not about the centroid.
                        myy += (y - oy) * (y - oy) * w, mxy += (x - ox) * (y - oy) * w, mxx += (x - ox) * (x - ox) * w;
                    }
                // Result grids have the picture's type and keep only its low bits. In uint8 a
                // second moment often passes 255, so the expected value is wrapped the same way.
                auto as_type = [&](int64_t r) {
                    return u8 ? double(uint8_t(r)) : std::string(type) == "int16" ? double(int16_t(r)) : double(int32_t(r));
                };
                // The names c, m1 and m2 are reused by new boxes in each round, so grids left from
                // the round before must go.
                kept.clear();
                records.clear();
                t_object* c = kept_box("#centroid", "c");
                p.connect(c, 1, box("vxtest/record y"), 0);
                p.connect(c, 2, box("vxtest/record x"), 0);
                t_object* m1 = kept_box("#moment", "m1");
                t_object* m2 = kept_box("#moment 2", "m2");
                p.send(m2, 1, "2 # 2 -1");
                std::string pic = grid_msg({H, W, 1}, type, v);
                for (t_object* o : {c, m1, m2}) p.send(o, 0, pic);
                Values mean{as_type(tdiv(sy, s)), as_type(tdiv(sx, s))};
                EXPECT_EQ(take("c").values, mean) << type << " " << H << "x" << W;
                EXPECT_EQ(take("m1").values, mean);
                KeptGrid g2 = take("m2");
                EXPECT_EQ(g2.dims(), "Dim[2,2]");
                EXPECT_EQ(g2.type(), type);
                EXPECT_EQ(g2.values, (Values{as_type(tdiv(myy, s)), as_type(tdiv(mxy, s)), as_type(tdiv(mxy, s)),
                                             as_type(tdiv(mxx, s))}));
                // The outlets beside the grid send the mean before it is narrowed to the cell
                // type, hence no as_type here.
                EXPECT_EQ(records_of("y"), (Lines{"float " + std::to_string(tdiv(sy, s))}));
                EXPECT_EQ(records_of("x"), (Lines{"float " + std::to_string(tdiv(sx, s))}));
            }
    }
    expect_quiet();
}

TEST_F(Moment, WorkedCases) {
    t_object* c = kept_box("#centroid", "c");
    p.connect(c, 1, box("vxtest/record y"), 0);
    t_object* m = kept_box("#moment 2", "m");
    p.send(m, 1, "2 # 1 1");
    Values v(12, 0);
    // Weight 1 at (0, 0) and 3 at (2, 3) total 4: the means are 6/4 and 9/4, truncated to 1 and 2.
    // About (1, 1) the second moments are 4/4, 7/4 and 13/4, giving 1, 1 and 3.
    v[0] = 1;
    v[11] = 3;
    std::string pic = grid_msg({3, 4, 1}, "int32", v);
    p.send(c, 0, pic);
    p.send(m, 0, pic);
    EXPECT_EQ(take("c").values, (Values{1, 2}));
    EXPECT_EQ(take("m").values, (Values{1, 1, 1, 3}));
    // negative total weight
    p.send(c, 0, "1 3 1 s # -2 0 1");
    // The total is -1 and the column sum 2, so the mean column is -2, outside the picture.
    EXPECT_EQ(take("c").values, (Values{0, -2}));
    // a mean row beyond uint8 is kept to 8 bits in the grid, not in the float
    records.clear();
    Values tall(301, 0);
    tall[300] = 1;
    p.send(c, 0, grid_msg({301, 1, 1}, "uint8", tall));
    // 300 - 256 = 44 is what remains of the mean row in 8 bits.
    EXPECT_EQ(take("c").values, (Values{44, 0}));
    EXPECT_EQ(records_of("y"), (Lines{"float 300"}));
    p.send(c, 0, "0 4 1 #");
    EXPECT_EQ(take("c").values, (Values{0, 0}));
    expect_quiet();
}

TEST_F(Moment, ResultIsAnnouncedWhenThePictureBegins) {
    t_object* src = box("vxtest/gsrc");
    t_object* m = box("#moment");
    t_object* sink = box("vxtest/gsink seen");
    p.connect(src, 0, m, 0);
    p.connect(m, 0, sink, 0);
    // Opens a 2 by 2 by 1 picture without sending a cell, so anything logged now came from the
    // beginning alone.
    p.send(src, 0, "partial 0 2 2 1");
    ASSERT_FALSE(grid_log.empty());
    EXPECT_EQ(grid_log[0], "seen begin Dim[2] int32");
    // The four cells complete the picture, and only then can the sums be divided and the result
    // finished.
    p.send(src, 0, "more 4");
    EXPECT_EQ(grid_log.back(), "seen end 2");
}

TEST_F(Moment, Refusals) {
    expect_refusals(
        {
            {"#moment", 0, "2 2 # 1 2 3 4", "expecting 3 dims"},
            {"#moment", 0, "2 2 3 # 1", "expecting 1 channel"},
            {"#centroid", 0, "2 2 # 1 2 3 4", "expecting 3 dims"},
            {"#centroid", 0, "2 2 2 # 1", "expecting 1 channel"},
            {"#moment", 0, "2 2 1 f # 1", "number type float32 not supported here"},
            {"#centroid", 0, "2 2 1 f # 1", "number type float32 not supported here"},
            {"#moment", 1, "float 3", "expecting only two numbers. Dim(2)"},
            {"#moment", 1, "3 # 1 2 3", "expecting only two numbers. Dim(2)"},
            {"#moment", 0, "offset 3", "expecting only two numbers. Dim(2)"},
            {"#moment , order 3", 0, "1 1 1 # 1", "supports only orders 1 and 2"},
        });
    EXPECT_FALSE(p.obj("#moment 3"));
    EXPECT_TRUE(con.has("supports only orders 1 and 2")) << con.text;
    EXPECT_FALSE(p.obj("#centroid 1"));
    EXPECT_TRUE(con.has("got 1 args instead of 0")) << con.text;
    // a refused offset leaves the one held; a uint8 pair sets it
    t_object* m = kept_box("#moment 2");
    p.send(m, 1, "2 b # 5 7");
    p.send(m, 1, "float 1");
    // The one cell, of weight 2 at (0, 0), cancels out of the mean and leaves the squares and
    // product of the offset: 25, 35 and 49. Had the refused number been taken, these would differ.
    p.send(m, 0, "1 1 1 # 2");
    EXPECT_EQ(take().values, (Values{25, 35, 35, 49}));
}

TEST_F(Moment, SumsOfLargePicturesDoNotOverflow) {
    // a 240 by 320 picture of 255s: its sum of y * v is beyond 32 bits
    t_object* src = box("vxtest/gsrc");
    t_object* c = kept_box("#centroid", "c");
    t_object* m = kept_box("#moment", "m");
    p.connect(src, 0, c, 0);
    p.connect(src, 0, m, 0);
    p.send(src, 0, "outtype int32");
    p.send(src, 0, "values 255");
    // The rows sum to 255 * 320 * 28680 = 2340288000, above the int32 maximum of 2147483647, and
    // the columns to 3123648000. The means, 119.5 and 159.5, truncate.
    p.send(src, 0, "send 240 320 1");
    EXPECT_EQ(take("c").values, (Values{119, 159}));
    EXPECT_EQ(take("m").values, (Values{119, 159}));
}
