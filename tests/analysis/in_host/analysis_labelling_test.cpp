// #labelling in the host: labels and region reports against a plain
// breadth-first fill, the worked shapes, runs, label overflow and large
// regions.
#include "analysis_support.hpp"
#include <deque>
#include <random>

using namespace vxtest;

namespace {

// One region's expected report, all whole numbers held as doubles so that they compare directly
// with the grids received: cell count, mean row and column, then the three distinct entries of the
// symmetric 2 by 2 covariance.
struct Region {
    double area, cy, cx, vyy, vyx, vxx;
};

// Labels 4-connected regions of 1s in raster order, as a queue-based fill.
std::vector<Region> reference(int H, int W, std::vector<double>& pic) {
    std::vector<Region> out;
    // Labels start at 2 because 1 is the mark of a cell not yet reached. Being a double, the label
    // does not wrap as a narrow cell type would.
    double label = 2;
    for (int y0 = 0; y0 < H; y0++)
        for (int x0 = 0; x0 < W; x0++) {
            // Skips background, any other value, and cells an earlier fill has relabelled, so each
            // region is started once, from its first cell in raster order.
            if (pic[size_t(y0 * W + x0)] != 1) continue;
            // The sums are integers so that every division below truncates towards zero. Doubles
            // here would give fractional means and different covariances.
            int64_t n = 0, sy = 0, sx = 0, syy = 0, syx = 0, sxx = 0;
            std::deque<std::pair<int, int>> q{{y0, x0}};
            // A cell is relabelled when it is queued, not when it is taken out. Otherwise two
            // neighbours could both queue it and its area and sums would count twice.
            pic[size_t(y0 * W + x0)] = label;
            while (!q.empty()) {
                auto [y, x] = q.front();
                q.pop_front();
                n++, sy += y, sx += x, syy += y * y, syx += y * x, sxx += x * x;
                const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (auto& s : d) {
                    int yy = y + s[0], xx = x + s[1];
                    // The bounds come before the read, and the column test also stops a step left
                    // of column 0 from landing on the end of the previous row.
                    if (yy < 0 || yy >= H || xx < 0 || xx >= W || pic[size_t(yy * W + xx)] != 1) continue;
                    pic[size_t(yy * W + xx)] = label;
                    q.push_back({yy, xx});
                }
            }
            // The square of the sum is divided by n first, and the difference is divided again.
            // Both truncations are part of the expected value, so the expression cannot be
            // rearranged.
            out.push_back(Region{double(n), double(sy / n), double(sx / n), double((syy - sy * sy / n) / n),
                                 double((syx - sy * sx / n) / n), double((sxx - sx * sx / n) / n)});
            label++;
        }
    return out;
}

class Labelling : public AnalysisPatch {
protected:
    t_object* o = nullptr;
    // Starts a fresh object with empty logs, so one test can call it repeatedly. Outlet 0 is kept
    // under the default name, outlet 1 as "one", the centroids as "two" and the areas as "area".
    void make(const std::string& text) {
        kept.clear();
        records.clear();
        o = kept_box(text);
        p.connect(o, 1, box("vxtest/gkeep one"), 0);
        // Form 1 has only two outlets, so there is nothing to connect at 2 and 3. The form is read
        // from the box text, which must be spelled in one of these two ways to be recognised.
        if (text.find("form 1") == std::string::npos && text != "#labelling 1") {
            p.connect(o, 2, box("vxtest/gkeep two"), 0);
            p.connect(o, 3, box("vxtest/record area"), 0);
        }
    }
};

}  // namespace

TEST_F(Labelling, MatchesABreadthFirstFillOnEveryType) {
    std::mt19937 rng(7);
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        for (double density : {0.3, 0.55, 0.8}) {
            // 221 cells hold at most 111 separate regions, so the labels stay at or below 112 and
            // fit uint8 too.
            const int H = 13, W = 17;
            std::vector<double> pic;
            std::bernoulli_distribution one(density);
            // Some of the cells that are not 1 become 5, to show that values other than 0 and 1
            // neither join a region nor change.
            for (int i = 0; i < H * W; i++) pic.push_back(one(rng) ? 1 : (i % 11 == 0 ? 5 : 0));
            std::vector<double> labelled = pic;
            std::vector<Region> want = reference(H, W, labelled);
            make("#labelling");
            p.send(o, 0, grid_msg({H, W}, type, pic));
            KeptGrid g = take();
            EXPECT_EQ(g.dims(), "Dim[13,17,1]");
            EXPECT_EQ(g.type(), type);
            EXPECT_EQ(g.values, labelled) << type << " " << density;
            Lines areas = records_of("area");
            // The counts are asserted, not just expected, because the loop below indexes all three
            // logs by region.
            ASSERT_EQ(areas.size(), want.size());
            ASSERT_EQ(kept["two"].size(), want.size());
            ASSERT_EQ(kept["one"].size(), want.size());
            for (size_t i = 0; i < want.size(); i++) {
                const Region& r = want[i];
                EXPECT_EQ(areas[i], "list " + std::to_string(int(r.area)));
                EXPECT_EQ(kept["two"][i].values, (Values{r.cy, r.cx})) << i;
                // The off-diagonal entry appears twice because the grid is the full symmetric
                // matrix in row-major order.
                EXPECT_EQ(kept["one"][i].values, (Values{r.vyy, r.vyx, r.vyx, r.vxx})) << i;
                EXPECT_EQ(kept["one"][i].dims(), "Dim[2,2]");
            }
        }
    }
    expect_quiet();
}

// Rows of 64 columns and more, whose cells are looked at 64 at a time: runs
// across a word's edge, ending on one, a row of one word exactly.
TEST_F(Labelling, MatchesTheFillAcrossWordsOfColumns) {
    std::mt19937 rng(11);
    // 63 leaves a word one column short, 64 fills it, 65 puts a single column in a second word,
    // and 130 needs two full words and two columns more.
    for (int W : {63, 64, 65, 130}) {
        const int H = 9;
        std::vector<double> pic;
        std::bernoulli_distribution one(0.6);
        for (int i = 0; i < H * W; i++) pic.push_back(one(rng) ? 1 : 0);
        for (int y = 0; y < H; y++) pic[size_t(y * W + W - 1)] = 1;  // runs that end the row
        std::vector<double> labelled = pic;
        std::vector<Region> want = reference(H, W, labelled);
        make("#labelling");
        p.send(o, 0, grid_msg({H, W}, "int32", pic));
        KeptGrid g = take();
        EXPECT_EQ(g.values, labelled) << W;
        Lines areas = records_of("area");
        ASSERT_EQ(areas.size(), want.size()) << W;
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(areas[i], "list " + std::to_string(int(want[i].area))) << W;
            EXPECT_EQ(kept["one"][i].values, (Values{want[i].vyy, want[i].vyx, want[i].vyx, want[i].vxx})) << W;
        }
    }
    expect_quiet();
}

TEST_F(Labelling, WorkedShapes) {
    struct Case {
        int H, W;
        std::vector<double> pic;
        const char* area;
        Values centroid, cov;
    };
    // The full square shows the arithmetic: its row sum is 24 over 16 cells, so the mean truncates
    // from 1.5 to 1, and with squares summing to 56 the variance is (56 - 576/16)/16 = 20/16,
    // which gives 1.
    const Case cases[] = {
        // a staircase: its covariance (14 - 144/7)/7 truncates to 0, not -1
        {4, 4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0}, "list 7", {1, 1}, {1, 0, 0, 1}},
        {4, 4, std::vector<double>(16, 1), "list 16", {1, 1}, {1, 0, 0, 1}},
        {5, 6, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
         "list 5", {2, 5}, {2, 0, 0, 0}},
        // a U whose arms meet only at the bottom is one region
        {3, 3, {1, 0, 1, 1, 0, 1, 1, 1, 1}, "list 7", {1, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        make("#labelling");
        p.send(o, 0, grid_msg({c.H, c.W}, "int32", c.pic));
        EXPECT_EQ(records_of("area"), (Lines{c.area}));
        EXPECT_EQ(take("two").values, c.centroid);
        EXPECT_EQ(take("one").values, c.cov);
        take();
    }
    make("#labelling");
    // Cells that touch only at a corner are not connected, so the diagonal gives two regions,
    // labelled 2 and 3.
    p.send(o, 0, "2 2 # 1 0 0 1");
    EXPECT_EQ(take().values, (Values{2, 0, 0, 3}));
    EXPECT_EQ(records_of("area"), (Lines{"list 1", "list 1"}));
}

TEST_F(Labelling, RunsInFormOne) {
    make("#labelling 1");
    p.send(o, 0, "2 3 # 1 1 1 1 1 1");
    std::vector<KeptGrid>& runs = kept["one"];
    ASSERT_EQ(runs.size(), 2u);
    // A run is reported as row, first column, row, and the column just past its end: 0 to 3 for
    // three cells.
    EXPECT_EQ(runs[0].values, (Values{0, 0, 0, 3}));
    EXPECT_EQ(runs[1].values, (Values{1, 0, 1, 3}));
    // Each run takes its own label in this form, even though the two rows touch.
    EXPECT_EQ(take().values, (Values{2, 2, 2, 3, 3, 3}));
    // the form message switches the outlets; get answers on the last one
    p.connect(o, 1, box("vxtest/record r"), 0);
    // The query must come before the switch to form 0: the recorder sits on outlet 1, which is the
    // last outlet only while there are two.
    p.send(o, 0, "get form");
    p.send(o, 0, "form 0");
    EXPECT_EQ(obj_noutlets(o), 4);
    p.send(o, 0, "form 2");
    expect_error("form must be 0 or 1, not 2");
    EXPECT_EQ(obj_noutlets(o), 4);
    EXPECT_EQ(records_of(), (Lines{"form 1"}));
    // the box refuses that form as the message does
    EXPECT_FALSE(p.obj("#labelling 2"));
    expect_error("form must be 0 or 1, not 2");
}

TEST_F(Labelling, FormValZeroOnTwoOutletsSendsOnlyWhereThereIsAnOutlet) {
    make("#labelling 1");
    // Sets the form but leaves the two outlets of form 1 in place, so the centroid and area of
    // form 0 have nowhere to go.
    p.send(o, 0, "form_val 0");
    p.send(o, 0, "2 2 # 1 1 0 1");
    EXPECT_EQ(take("one").values, (Values{0, 0, 0, 0}));  // the covariance
    EXPECT_EQ(take().values, (Values{2, 2, 0, 2}));
    expect_quiet();
}

TEST_F(Labelling, RefusedShapesAndNonOneCells) {
    make("#labelling");
    p.send(o, 0, "2 2 3 # 1");
    expect_error("requires dim (y,x) or (y,x,1)");
    p.send(o, 0, "float 1");
    expect_error("requires dim (y,x) or (y,x,1)");
    p.send(o, 0, "1 3 1 1 f # 0.5 1 2");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[1,3,1]");
    // Only the cell equal to 1 is labelled. The final 2 was in the input and merely coincides with
    // the first label.
    EXPECT_EQ(g.values, (Values{0.5, 2, 2}));
    p.send(o, 0, "0 3 # ");
    EXPECT_TRUE(got_nothing());
    EXPECT_FALSE(p.obj("#labelling 1 2"));
    EXPECT_TRUE(con.has("got 2 args instead of at least 0, at most 1")) << con.text;
}

TEST_F(Labelling, Uint8LabelsStopBeforeOneComesBack) {
    // 300 single cells in a row: label 256 reads 0, label 257 would read 1
    std::vector<double> pic;
    for (int i = 0; i < 600; i++) pic.push_back(i % 2 ? 0 : 1);
    make("#labelling");
    p.send(o, 0, grid_msg({1, 600}, "uint8", pic));
    // The regions reported are those labelled 2 to 256, which makes 255. The last one counts
    // although its label reads 0 in the picture.
    EXPECT_EQ(records_of("area").size(), 255u);
    KeptGrid g = take();
    ASSERT_EQ(g.values.size(), 600u);
    EXPECT_EQ(g.values[0], 2);
    // The cell at 2 * i belongs to region i and has label i + 2, so i = 253 is the last label that
    // uint8 can hold.
    EXPECT_EQ(g.values[2 * 253], 255);
    EXPECT_EQ(g.values[2 * 254], 0);  // label 256
    EXPECT_EQ(g.values[2 * 255], 1);  // left as it was
    expect_error("too many regions for uint8 labels");
}

TEST_F(Labelling, ARegionAsLargeAsThePictureAndAComb) {
    t_object* src = box("vxtest/gsrc");
    make("#labelling");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "values 1");
    p.send(src, 0, "send 600 700");
    EXPECT_EQ(records_of("area"), (Lines{"list 420000"}));
    take();
    // teeth hanging from a top bar: every tooth is a run of its own below it
    p.send(src, 0, "values 1 0 1 0 1 0 1 0 1 1 1 1 1 1 1 1 1 1 1 1");  // rows of 20 cells
    kept.clear();
    records.clear();
    // At a width of 10 the 20 values make two rows, one of separate teeth and one full. Every
    // tooth touches a full row, so all 200 rows form one region.
    p.send(src, 0, "send 200 10");
    EXPECT_EQ(records_of("area").size(), 1u);
    expect_quiet();
}
