// The analysis objects under hostile input: messages that reach an object
// while its own output is under way (a receiver wired back into it), and
// weights and offsets at the ends of the int32 range.
#include "analysis_support.hpp"

using namespace vxtest;

namespace vxtest {

// [vxtest/gpoke EVENT atoms...]: on every begin, data or end call of its
// grid inlet (EVENT), sends that message (a list when it starts with a
// number) on outlet 0. Wired back into
// the object it listens to, it changes that object in the middle of a grid.
struct GPoke : FObject {
    std::string when;
    std::vector<t_atom> msg;
    void constructor(int argc, t_atom2* argv) {
        if (argc < 2 || argv[0].a_type != A_SYMBOL) RAISE("usage: vxtest/gpoke begin|data|end atoms...");
        when = argv[0].a_w.w_symbol->s_name;
        msg.assign(argv + 1, argv + argc);
    }
    template <class T> void grin_0(GridInlet&, long n, T*) {
        const char* ev = n == GRID_BEGIN ? "begin" : n == GRID_END ? "end" : "data";
        if (when != ev) return;
        if (msg[0].a_type == A_SYMBOL) out[0](msg[0].a_w.w_symbol, int(msg.size()) - 1, msg.data() + 1);
        else out[0](int(msg.size()), msg.data());
    }
};
VX_CLASS(GPoke) {
    c.constructor<&GPoke::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/gpoke", 1, 1);
}

static void analysis_reentry_startup() { fclass_install(&ciGPoke, &ciFObject); }
VX_TEST_STARTUP(analysis_reentry_startup);

}  // namespace vxtest

namespace {

class Reentry : public AnalysisPatch {
protected:
    // o's outlet 0 into a new [vxtest/gpoke text] whose message goes back
    // into inlet `inlet` of o.
    void poke_back(t_object* o, const std::string& text, int inlet) {
        t_object* k = box("vxtest/gpoke " + text);
        p.connect(o, 0, k, 0);
        p.connect(k, 0, o, inlet);
    }
};

}  // namespace

// Rows of more than 256 numbers leave one data call each, so the poke lands
// between two rows of the same picture. The operators of the picture under
// way stay those it began its rows with; an operator on pairs of numbers
// would walk past the end of a row.
TEST_F(Reentry, ConvolveKeepsItsOperatorsForTheWholePicture) {
    for (const char* poke : {"data op C.*", "data fold C.*"}) {
        kept.clear();
        t_object* c = kept_box("#convolve (1 1 # 1)");
        p.send(c, 0, "op +");
        poke_back(c, poke, 0);
        p.send(c, 0, "3 300 # 5");
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), "Dim[3,300]") << poke;
        EXPECT_EQ(g.values, Values(900, 6)) << poke;
    }
    expect_quiet();
}

// The announcement of the output reaches the poke before the weight table is
// built; the table is built from the weights the grid was checked against.
TEST_F(Reentry, LopSpaceBuildsItsTableFromTheCheckedWeights) {
    t_object* l = kept_box("#lop_space 1");
    p.send(l, 1, "10 f # 256 128 256 128 256 128 256 128 256 128");
    poke_back(l, "begin 1", 1);
    p.send(l, 0, "1 10 f # 2 2 2 2 2 2 2 2 2 2");
    KeptGrid g = take();
    EXPECT_EQ(g.type(), "float32");
    EXPECT_EQ(g.values, (Values{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    expect_quiet();
}

// Sums that leave the 64-bit range wrap instead of overflowing: an offset at
// the int32 end makes each term of the second moments near 2^63, and a tall
// or wide picture of the largest weights does the same to the sums of
// positions. What the results are is open; that they come, cleanly, is not.
TEST_F(Reentry, MomentSumsAtTheEndsOfTheRange) {
    t_object* m = kept_box("#moment 2", "m");
    p.send(m, 1, "2 # -2147483648 -2147483648");
    p.send(m, 0, "1 1 1 # 2147483520");
    EXPECT_EQ(take("m").dims(), "Dim[2,2]");
    t_object* c = kept_box("#centroid", "c");
    t_object* m1 = kept_box("#moment", "m1");
    for (const char* pic : {"150000 1 1 # 2147483520", "1 150000 1 # 2147483520"})
        for (t_object* o : {c, m1}) p.send(o, 0, pic);
    EXPECT_EQ(kept["c"].size(), 2u);
    EXPECT_EQ(kept["m1"].size(), 2u);
    expect_quiet();
}

// An order set while a picture arrives (here by the receiver of its
// announcement) applies from the next picture: the sums of this one match
// the shape it was announced with.
TEST_F(Reentry, MomentKeepsTheOrderItAnnounced) {
    t_object* m = kept_box("#moment");
    poke_back(m, "begin order 2", 0);
    Values v(12, 0);
    v[0] = 1;
    v[11] = 3;
    p.send(m, 0, grid_msg({3, 4, 1}, "int32", v));
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2]");
    EXPECT_EQ(g.values, (Values{1, 2}));
    expect_quiet();
}

// A receiver of a region's report that changes the form: the outlets it is
// being sent on stay until the picture's reports are out, and the count
// follows the form once they are.
TEST_F(Reentry, LabellingFormChangedByAReportWaitsForThePicture) {
    t_object* l = kept_box("#labelling");
    t_object* pre = box("list prepend form");
    t_object* trim = box("list trim");
    p.connect(l, 3, pre, 0);
    p.connect(pre, 0, trim, 0);
    p.connect(trim, 0, l, 0);
    recorder(l, 3, "area");
    p.send(l, 0, "2 2 # 1 0 0 1");  // two regions of area 1: the report says "form 1"
    EXPECT_EQ(take().values, (Values{2, 0, 0, 3}));
    EXPECT_EQ(records_of("area"), (Lines{"list 1", "list 1"}));
    EXPECT_EQ(obj_noutlets(l), 2);
    expect_quiet();
}

// A form sent while a picture arrives (here on its first packet, by a poke
// listening to the same source) applies from the next picture, outlets and
// all: this one is labelled and reported in the form it began with.
TEST_F(Reentry, LabellingFormSentMidPictureWaitsForTheNext) {
    t_object* src = box("#redim (100 100)");
    t_object* l = kept_box("#labelling");
    t_object* k = box("vxtest/gpoke data form 1");
    p.connect(src, 0, l, 0);
    p.connect(src, 0, k, 0);
    p.connect(k, 0, l, 0);
    recorder(l, 3, "area");
    p.send(src, 0, "1");  // 10000 cells of 1 in several packets: one region
    EXPECT_EQ(records_of("area"), (Lines{"list 10000"}));
    EXPECT_EQ(take().values, Values(10000, 2));
    EXPECT_EQ(obj_noutlets(l), 2);
    p.send(src, 0, "1");  // now one run per row
    Values rows(10000);
    for (size_t i = 0; i < rows.size(); i++) rows[i] = double(2 + i / 100);
    EXPECT_EQ(take().values, rows);
    expect_quiet();
}

// A setting sent by the receiver of the output's announcement applies from
// the next picture: the picture under way is the one it would be without it.
TEST_F(Reentry, SettingsSentOnTheAnnouncementWaitForTheNextPicture) {
    struct Case {
        const char* box;
        const char* setup;  // to inlet 1 first, or null
        const char* poke;   // "begin ..." into `inlet`
        int inlet;
        const char* picture;
    };
    const Case cases[] = {
        {"#moment 2", "2 # 1 1", "begin 5 7", 1, "3 3 1 # 1 2 3 4 5 6 7 8 9"},
        {"#noise_gate_yuvs 2", nullptr, "begin 6", 1, "2 2 3 # 1 1 1 3 3 3 5 5 5 7 7 7"},
        {"#convolve (1 2 # 1 2)", nullptr, "begin op +", 0, "2 3 # 1 2 3 4 5 6"},
        {"#convolve (1 2 # 1 2)", nullptr, "begin fold max", 0, "2 3 # 1 2 3 4 5 6"},
        {"#convolve (1 2 # 1 2)", nullptr, "begin anti 0", 0, "2 3 # 1 2 3 4 5 6"},
        {"#lop_space 1", "1 # 128", "begin reverse 1", 0, "2 4 # 0 100 0 100 50 0 50 0"},
    };
    for (const Case& c : cases) {
        auto pictures = [&](bool poke) {
            kept.clear();
            t_object* o = kept_box(c.box);
            if (c.setup) p.send(o, 1, c.setup);
            if (poke) poke_back(o, c.poke, c.inlet);
            p.send(o, 0, c.picture);
            KeptGrid first = take();
            p.send(o, 0, c.picture);
            return std::make_pair(first, take());
        };
        auto want = pictures(false);
        auto got = pictures(true);
        EXPECT_EQ(got.first.dims(), want.first.dims()) << c.box << " " << c.poke;
        EXPECT_EQ(got.first.values, want.first.values) << c.box << " " << c.poke;
        EXPECT_NE(got.second.values, want.second.values) << c.box << " " << c.poke << ": the setting did arrive";
    }
    expect_quiet();
}
