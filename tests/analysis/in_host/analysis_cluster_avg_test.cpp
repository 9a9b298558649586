// #cluster_avg in the host: counts and means against a plain per-cluster
// sum over every type, the worked cases, order of the outlets, refusals.
#include "analysis_support.hpp"
#include <random>

using namespace vxtest;

namespace {

// Feeds rows of values and one label per row to a clustering box, then checks how many rows each
// cluster got and the mean of each column. Values enter at inlet 2 and are held; labels at inlet 0
// start the computation; inlet 1 changes the number of clusters. make() puts a separate keeper
// behind each outlet, means on 0 and counts on 1. One test derives its expected numbers with the
// arithmetic of each type, the others use fixed cases, bad input and a grid interrupted halfway.
class ClusterAvg : public AnalysisPatch {
protected:
    t_object* make(const std::string& text) {
        // Boxes from earlier calls stay in the patch under the same keeper names, so their results
        // are dropped first.
        kept.clear();
        t_object* o = kept_box(text, "means");
        p.connect(o, 1, box("vxtest/gkeep counts"), 0);
        return o;
    }
};

}  // namespace

TEST_F(ClusterAvg, MatchesPlainSumsOnEveryType) {
    std::mt19937 rng(5);
    const int nc = 4, n = 23, k = 3;
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        std::string t = type;
        std::uniform_int_distribution<int> lab(0, nc - 1), val(t == "uint8" ? 0 : -60, 60);
        std::vector<int> labels;
        Values vals;
        // The draw is 0..3 and % 3 folds 3 onto 0, leaving labels 0..2; the first label is fixed
        // so that cluster 0 has at least one row.
        for (int i = 0; i < n; i++) labels.push_back(i == 0 ? 0 : lab(rng) % (nc - 1));  // cluster 3 stays empty
        // Float values are multiples of 1/8, which binary floats hold exactly, so the sums carry
        // no rounding.
        for (int i = 0; i < n * k; i++) vals.push_back(t == "float32" ? val(rng) / 8.0 : val(rng));
        std::ostringstream right, left;
        right << n << " " << k << " " << type << " #";
        for (double v : vals) right << " " << v;
        left << n << " 1 #";
        for (int l : labels) left << " " << l;
        Values counts(nc, 0), means(nc * k, 0);
        for (int i = 0; i < n; i++) {
            counts[size_t(labels[size_t(i)])]++;
            // Row i adds to the row of its cluster, column by column: label 2 and j = 1 go to
            // index 2 * 3 + 1 = 7.
            for (int j = 0; j < k; j++) means[size_t(labels[size_t(i)] * k + j)] += vals[size_t(i * k + j)];
        }
        for (int c = 0; c < nc; c++)
            for (int j = 0; j < k; j++) {
                double& m = means[size_t(c * k + j)];
                // The wrap comes before the division: a sum of 350 over 7 rows becomes 94, and the
                // mean is 13, not 50.
                if (t == "uint8") m = double(uint8_t(int(m)));  // sums wrap at 256
                // An empty cluster gives 0 and avoids a division by zero. Integer means drop the
                // fraction toward zero, so -3 / 2 is -1.
                if (!counts[size_t(c)]) m = 0;
                else if (t == "float32") m = double(float(m) / float(counts[size_t(c)]));
                else m = double(int64_t(m) / int64_t(counts[size_t(c)]));
            }
        t_object* o = make("#cluster_avg " + std::to_string(nc));
        // The values have to be stored before the labels arrive, since the labels trigger the
        // output.
        p.send(o, 2, right.str());
        p.send(o, 0, left.str());
        KeptGrid g = take("means");
        EXPECT_EQ(g.dims(), "Dim[4,3]");
        EXPECT_EQ(g.type(), type);
        // The tolerance is for float division; integer results differ by at least 1 when wrong, so
        // they are still checked exactly.
        for (size_t i = 0; i < means.size(); i++) EXPECT_NEAR(g.values[i], means[i], 1e-5) << type << " " << i;
        EXPECT_EQ(take("counts").values, counts);
    }
    expect_quiet();
}

TEST_F(ClusterAvg, WorkedCasesAndOutletOrder) {
    struct Case {
        const char* box;
        const char* right;
        const char* left;
        Values counts, means;
    };
    // In the first case rows 0 and 2 share label 0: (1 + 5) / 2 = 3 and (2 + 6) / 2 = 4. A flat
    // grid of three numbers counts as one row. Without a right grid the counts still come out, but
    // the means are empty.
    const Case cases[] = {
        {"#cluster_avg 3", "4 2 # 1 2 3 4 5 6 7 8", "4 1 # 0 1 0 2", {2, 1, 1}, {3, 4, 3, 4, 7, 8}},
        {"#cluster_avg 3", "4 2 # 1 2 3 4 5 6 7 8", "4 1 # 0 0 0 0", {4, 0, 0}, {4, 5, 0, 0, 0, 0}},
        {"#cluster_avg 1", "2 1 # -1 -2", "2 1 # 0 0", {2}, {-1}},
        {"#cluster_avg 1", "2 1 f # -1 -2", "2 1 # 0 0", {2}, {-1.5}},
        {"#cluster_avg 2", "3 # 4 5 6", "1 # 1", {0, 1}, {0, 0, 0, 4, 5, 6}},
        {"#cluster_avg 2", "", "1 # 1", {0, 1}, {}},
    };
    for (const Case& c : cases) {
        t_object* o = make(c.box);
        // Both outlets write to one log under the same name, so its first entry shows which outlet
        // sent first: the counts.
        p.connect(o, 1, box("vxtest/gsink order"), 0);
        p.connect(o, 0, box("vxtest/gsink order"), 0);
        grid_log.clear();
        if (*c.right) p.send(o, 2, c.right);
        p.send(o, 0, c.left);
        EXPECT_EQ(take("counts").values, c.counts) << c.box << " " << c.right;
        EXPECT_EQ(take("means").values, c.means) << c.box << " " << c.right;
        ASSERT_FALSE(grid_log.empty());
        // The 23 characters cover the text up to "int3" only while the cluster count has one
        // digit.
        EXPECT_EQ(grid_log[0].substr(0, 23), "order begin Dim[" + std::to_string(c.counts.size()) + "] int3");
    }
    // a left grid of no labels sends nothing
    t_object* o = make("#cluster_avg 2");
    p.send(o, 2, "0 3 #");
    p.send(o, 0, "0 1 #");
    EXPECT_TRUE(got_nothing("means"));
    EXPECT_TRUE(got_nothing("counts"));
    expect_quiet();
}

TEST_F(ClusterAvg, RefusalsAndAttributes) {
    expect_refusals(
        {
            {"#cluster_avg 3", 0, "4 1 # 0 1 3 0", "value out of range in left grid"},
            {"#cluster_avg 3", 0, "4 1 # 0 -1 0 0", "value out of range in left grid"},
            {"#cluster_avg 0", 0, "4 1 # 0 0 0 0", "value out of range in left grid"},
            {"#cluster_avg 3", 0, "4 # 0 0 0 0", "left Dim[4] must be equal to right Dim[4,2] except last dimension should be 1"},
            {"#cluster_avg 3", 0, "float 0", "left Dim[] must be equal to right Dim[4,2]"},
            {"#cluster_avg 3", 0, "4 1 f # 0 0 0 0", "number type float32 not supported here"},
            {"#cluster_avg -1", 0, "4 1 # 0 0 0 0", "Dim: negative dimension"},
            {"#cluster_avg 3", 2, "float 3", "expecting at least one dimension, got Dim[]"},
            {"#cluster_avg 3", 0, "r 3", "expecting at least one dimension, got Dim[]"},
        },
        [this](t_object* o, const Refusal&) {
            p.connect(o, 1, box("vxtest/gkeep counts"), 0);
            // The four stored rows give the label grids something to be measured against; the
            // shape errors quote this Dim[4,2].
            p.send(o, 2, "4 2 # 1 2 3 4 5 6 7 8");
        },
        [this](t_object*, const Refusal& c) { EXPECT_TRUE(got_nothing("counts")) << c.box << " <- " << c.msg; });
    for (const char* bad : {"#cluster_avg", "#cluster_avg 1 2", "#cluster_avg x"}) EXPECT_FALSE(p.obj(bad)) << bad;
    t_object* o = box("#cluster_avg 2");
    p.connect(o, 1, box("vxtest/record r"), 0);
    // sums reads 0 before the first label grid and 1 after it, even with no values stored.
    // numClusters follows the number sent to the middle inlet.
    p.send(o, 0, "get numClusters");
    p.send(o, 0, "get sums");
    p.send(o, 1, "float 1");
    p.send(o, 0, "1 # 0");
    p.send(o, 0, "get sums");
    p.send(o, 0, "get numClusters");
    EXPECT_EQ(records_of(), (Lines{"numClusters 2", "sums 0", "sums 1", "numClusters 1"}));
}

TEST_F(ClusterAvg, ARightGridArrivingDuringTheLabelsWaitsForTheNext) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = make("#cluster_avg 2");
    p.connect(src, 0, o, 0);
    p.send(o, 2, "2 2 # 1 2 3 4");
    p.send(src, 0, "values 1 0");
    // Only the first of the two labels goes out here, so the computation is left open while the
    // right grid and the cluster count change.
    p.send(src, 0, "partial 1 2 1");
    p.send(o, 2, "1 5 f # 1 2 3 4 5");  // smaller, and of another type
    p.send(o, 1, "float 9");
    p.send(src, 0, "more 1");
    EXPECT_EQ(take("counts").values, (Values{1, 1}));
    // Label 1 took row 1 2 and label 0 took row 3 4 from the old grid, still with two clusters
    // rather than 9.
    EXPECT_EQ(take("means").values, (Values{3, 4, 1, 2}));
    expect_quiet();
}
