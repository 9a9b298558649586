// A grid class written with nothing but its declaration, the state of its
// transfer and its sends (the guide's #threshold, registered for the tests):
// everything else a transfer needs the runtime provides.
#include "analysis_support.hpp"
#include "vexa/grid_helpers.hpp"

using namespace vxtest;

namespace vxtest {

struct GridThreshold : FObject {
    float32 level = 0;
    std::vector<uint64> buf;

    void constructor(float32 l) { level = l; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            // The level of this grid: a new one waits for the next.
            in.begin_out(0, in.dim, in.nt, level);
            return;
        }
        if (!grid_data(n)) return;
        T* o = scratch_of<T>(buf, n);
        const float32 t = in.kept<float32>();
        for (long i = 0; i < n; i++) o[i] = float32(data[i]) > t ? T(1) : T(0);
        in.output()->send(n, o);
    }
};
VX_CLASS(GridThreshold) {
    c.constructor<&GridThreshold::constructor>(0.f);
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridThreshold::level>("level");
    c.install("vxtest/threshold", 1, 1);
}

static void threshold_startup() { fclass_install(&ciGridThreshold, &ciFObject); }
VX_TEST_STARTUP(threshold_startup);

}  // namespace vxtest

namespace {

class ThresholdClass : public AnalysisPatch {};

TEST_F(ThresholdClass, ThresholdsEachTypeItIsGiven) {
    for (const char* type : {"b", "s", "i", "f"}) {
        kept.clear();
        t_object* t = kept_box("vxtest/threshold 4");
        p.send(t, 0, std::string("2 3 ") + type + " # 1 5 3 7 2 9");
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), "Dim[2,3]") << type;
        EXPECT_EQ(g.values, (Values{0, 1, 0, 1, 0, 1})) << type;
    }
    expect_quiet();
}

// A level sent back into the object between two packets of a grid waits for
// the next grid (which takes it), and the output ends with its input.
TEST_F(ThresholdClass, ALevelSentMidGridWaitsForTheNext) {
    t_object* t = kept_box("vxtest/threshold 4");
    t_object* k = box("vxtest/gpoke data level 100");
    p.connect(t, 0, k, 0);
    p.connect(k, 0, t, 0);
    p.send(t, 0, "3 300 # 5");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[3,300]");
    EXPECT_EQ(g.values, Values(900, 1));
    kept.clear();
    p.send(t, 0, "2 # 5 200");
    EXPECT_EQ(take().values, (Values{0, 1}));
    expect_quiet();
}

}  // namespace
