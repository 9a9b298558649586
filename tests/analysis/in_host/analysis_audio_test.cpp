// #to~ and #from~ in the host with the audio computation on, run one block
// at a time: grids played into a recorder and recorded back, ring sizes,
// overflow, underrun and refused grids.
#include "grid_patch_support.hpp"
extern "C" {
#include <s_stuff.h>
}

using namespace vxtest;

namespace {

class Audio : public GridPatch {
protected:
    int was = 0;
    void SetUp() override {
        GridPatch::SetUp();
        was = canvas_suspend_dsp();
        canvas_resume_dsp(1);
    }
    void TearDown() override {
        canvas_suspend_dsp();
        canvas_resume_dsp(was);
        GridPatch::TearDown();
    }
    // Blocks of the audio computation, each after the clocks that are due.
    void blocks(int n) {
        for (int i = 0; i < n; i++) sched_tick();
    }
    // [#to~ args] -> [#from~ args2] -> [gkeep out]
    t_object* chain(const std::string& to, const std::string& from, int chans) {
        t_object* t = box(to);
        t_object* f = kept_box(from);
        for (int j = 0; j < chans; j++) p.connect(t, j, f, j);
        return t;
    }
};

std::string column(int n, double from, int chans = 1) {
    std::ostringstream os;
    os << n << " " << chans << " f #";
    for (int i = 0; i < n * chans; i++) os << " " << from + i;
    return os.str();
}

}  // namespace

TEST_F(Audio, BlockSizedRingsCarryWhatIsPlayed) {
    ASSERT_EQ(sys_getblksize(), 64);
    t_object* t = chain("#to~ 2", "#from~ 2", 2);
    p.send(t, 0, column(10, 1, 2));
    blocks(2);  // the second block's clocks send what the first recorded
    std::vector<KeptGrid>& got = kept["out"];
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].dims(), "Dim[64,2]");
    EXPECT_EQ(got[0].type(), "float32");
    Values want = iota(20, 1);
    want.resize(128, 0);  // then silence
    EXPECT_EQ(got[0].values, want);
    expect_quiet();
}

TEST_F(Audio, LargerAndSmallerRingsThanTheBlock) {
    t_object* t = chain("#to~", "#from~ 1 256", 1);
    t_object* small = kept_box("#from~ 1 16", "small");
    p.connect(t, 0, small, 0);
    p.send(t, 0, column(300, 0));
    blocks(5);
    // every fourth block fills the large ring, row 0 the oldest sample
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_EQ(kept["out"][0].dims(), "Dim[256,1]");
    EXPECT_EQ(kept["out"][0].values, iota(256));
    // the small one is sent after every block, with the block's last 16
    ASSERT_EQ(kept["small"].size(), 4u);
    EXPECT_EQ(kept["small"][0].values, iota(16, 48));
    EXPECT_EQ(kept["small"][3].values, iota(16, 240));
    blocks(4);
    Values rest = iota(44, 256);
    rest.resize(256, 0);
    ASSERT_EQ(kept["out"].size(), 2u);
    EXPECT_EQ(kept["out"][1].values, rest);
}

TEST_F(Audio, PacketsThatSplitFramesStillPlayWholeFrames) {
    t_object* src = box("vxtest/gsrc");
    t_object* t = chain("#to~ 2", "#from~ 2", 2);
    p.connect(src, 0, t, 0);
    for (const char* m : {"outtype float32", "datatype float32", "packets 3 1 5", "send 10 2"}) p.send(src, 0, m);
    blocks(2);
    ASSERT_GE(kept["out"].size(), 1u);
    Values want = iota(20);
    want.resize(128, 0);
    EXPECT_EQ(kept["out"][0].values, want);
}

TEST_F(Audio, AFullRingDropsWhatDoesNotFit) {
    t_object* t = chain("#to~ 1 64", "#from~ 1 128", 1);
    p.send(t, 0, column(40, 0));
    p.send(t, 0, column(40, 100));
    EXPECT_TRUE(con.has("[#to~] buffer full: dropping 16 samples.")) << con.text;
    con.clear();
    blocks(3);
    ASSERT_EQ(kept["out"].size(), 1u);
    Values want = iota(40);
    for (int i = 0; i < 24; i++) want.push_back(100 + i);
    want.resize(128, 0);
    EXPECT_EQ(kept["out"][0].values, want);
    // the default ring holds 16384 frames
    t_object* big = box("#to~");
    p.send(big, 0, column(20000, 0));
    EXPECT_TRUE(con.has("[#to~] buffer full: dropping 3616 samples.")) << con.text;
}

TEST_F(Audio, RefusedGridsAndArguments) {
    t_object* t = box("#to~ 2");
    struct Case {
        const char* msg;
        const char* error;
    };
    const Case cases[] = {
        {"2 2 2 f # 1", "expecting two dimensions: signal samples, signal channels"},
        {"4 3 f # 1", "grid has 3 channels, but this object has 2 outlets"},
        {"4 2 # 1", "number type int32 not supported here"},
        {"float 1", "number type int32 not supported here"},
    };
    for (const Case& c : cases) {
        con.clear();
        p.send(t, 0, c.msg);
        EXPECT_TRUE(con.has(c.error)) << c.msg << ": " << con.text;
    }
    const Case creations[] = {
        {"#to~ 2 100", "capacity must be a power of two"},
        {"#to~ 1 0", "capacity must be at least 1"},
        {"#to~ -1", "need nonnegative number of channels"},
        {"#to~ 1 2 3", "got 3 args instead of at least 0, at most 2"},
        {"#from~ 1 12", "capacity must be a power of two (or zero for auto)"},
        {"#from~ -1", "need nonnegative number of channels"},
    };
    for (const Case& c : creations) {
        con.clear();
        EXPECT_FALSE(p.obj(c.msg)) << c.msg;
        EXPECT_TRUE(con.has(c.error)) << c.msg << ": " << con.text;
    }
    // no channels: nothing joins the audio chain, nothing breaks
    con.clear();
    t_object* none = box("#to~ 0");
    box("#from~ 0");
    EXPECT_EQ(obj_nsigoutlets(none), 0);
    p.send(none, 0, "3 0 f #");
    blocks(2);
    expect_quiet();
}

TEST_F(Audio, SignalCounts) {
    t_object* t = box("#to~");
    EXPECT_EQ(obj_nsigoutlets(t), 1);
    t_object* f = box("#from~ 3");
    EXPECT_EQ(obj_nsiginlets(f), 3);
    EXPECT_EQ(obj_noutlets(f), 1);
}
