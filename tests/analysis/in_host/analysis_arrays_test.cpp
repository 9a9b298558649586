// #tabread and #tabwrite on host arrays: clamped indices of every type,
// cyclic values, arrays that appear, vanish or are empty, refused grids.
#include "grid_patch_support.hpp"

using namespace vxtest;

namespace {

// Drives table-reading and table-writing boxes through messages and checks them against host
// arrays, which the fixture looks up by name at each call. fill() seeds an array with values that
// reveal their index and array() reads the elements back as plain floats. Reading tests compare
// the grid kept behind the outlet, while writing tests compare the whole array after a
// right-then-left pair of messages. Refusals are recognised by the console text.
class Arrays : public GridPatch {
protected:
    // The words of the array bound to name, or an empty vector when none.
    std::vector<float> array(const char* name) {
        t_garray* a = reinterpret_cast<t_garray*>(pd_findbyclass(gensym(name), garray_class));
        int n = 0;
        t_word* w = nullptr;
        // An array that exists but has no elements also gives an empty vector, so a caller cannot
        // tell the two cases apart.
        if (!a || !garray_getfloatwords(a, &n, &w)) return {};
        std::vector<float> v;
        for (int i = 0; i < n; i++) v.push_back(w[i].w_float);
        return v;
    }
    void fill(const char* name, bool zero = false) {
        t_garray* a = reinterpret_cast<t_garray*>(pd_findbyclass(gensym(name), garray_class));
        int n = 0;
        t_word* w = nullptr;
        // A failed ASSERT returns from fill() only; the calling test goes on with the array
        // unfilled.
        ASSERT_TRUE(a && garray_getfloatwords(a, &n, &w));
        // Element i becomes 10 * i + 1, so a value of 41 can only come from index 4, and no filled
        // element is 0.
        for (int i = 0; i < n; i++) w[i].w_float = zero ? 0.f : float(10 * i + 1);
    }
};

}  // namespace

TEST_F(Arrays, TabreadClampsIndicesOfEveryType) {
    box("array define vxa_r 10");
    fill("vxa_r");
    t_object* o = kept_box("#tabread vxa_r");
    struct Case {
        const char* msg;
        Values out;
    };
    // Fractions drop toward zero and the result is held to 0..9: -3 reads element 0 (1), 4.7 reads
    // element 4 (41), 25 reads element 9 (91).
    const Case cases[] = {
        {"5 f # -3 0 4.7 9 25", {1, 1, 41, 91, 91}},
        {"2 f # -0.5 2.9", {1, 21}},
        {"3 b # 0 3 255", {1, 31, 91}},
        {"3 s # -5 7 300", {1, 71, 91}},
        {"2 2 # -100000 1 2 2000000000", {1, 11, 21, 91}},
        {"float 3.9", {31}},
    };
    for (const Case& c : cases) {
        p.send(o, 0, c.msg);
        KeptGrid g = take();
        EXPECT_EQ(g.type(), "float32");
        EXPECT_EQ(g.values, c.out) << c.msg;
    }
    // The output takes the shape of the index grid, here two by two.
    p.send(o, 0, "2 2 # 1 2 3 4");
    EXPECT_EQ(take().dims(), "Dim[2,2]");
    // NaN and numbers past the int32 range are held to the array too
    t_object* nan = box("# log");
    p.connect(nan, 0, o, 0);
    p.send(nan, 0, "1 f # -1");
    EXPECT_EQ(take().values, (Values{1}));
    // The products are 1e30 and -1e30, which must land on the last and the first element, 91 and
    // 1.
    t_object* huge = box("# * (f # 1e30)");
    p.connect(huge, 0, o, 0);
    p.send(huge, 0, "2 f # 1 -1");
    EXPECT_EQ(take().values, (Values{91, 1}));
    expect_quiet();
}

TEST_F(Arrays, TabreadFindsTheArrayAtEveryUse) {
    t_object* o = kept_box("#tabread");
    p.send(o, 0, "2 # 0 1");
    // With no name given, the text before the colon is empty.
    expect_error(": no such array");
    p.send(o, 0, "set vxa_late");
    p.send(o, 0, "2 # 0 1");
    expect_error("vxa_late: no such array");
    {
        // The array belongs to this inner patch, so it exists only until the closing brace.
        Patch q;
        q.obj("array define vxa_late 3");
        fill("vxa_late");
        kept.clear();
        // Three elements hold 1, 11, 21, and index 7 is held to the last one.
        p.send(o, 0, "2 # 0 7");
        EXPECT_EQ(take().values, (Values{1, 21}));
    }
    p.send(o, 0, "2 # 0 1");  // gone again with its patch
    expect_error("vxa_late: no such array");
    kept.clear();
    box("array define vxa_empty 0");
    p.send(o, 0, "set vxa_empty");
    kept.clear();
    p.send(o, 0, "3 # 0 1 2");
    EXPECT_EQ(take().values, (Values{0, 0, 0}));
}

TEST_F(Arrays, TabwriteCyclesValuesOverTheIndices) {
    box("array define vxa_w 10");
    t_object* o = box("#tabwrite vxa_w");
    struct Case {
        const char* right;
        const char* left;
        std::vector<float> after;  // elements 0..9
    };
    // Right holds the indices, left the values. Repeated indices are written in order, so 9 9 with
    // 1 2 leaves 2; -4 and 100 go to elements 0 and 9; surplus values are ignored; an empty grid
    // on either side changes nothing.
    const Case cases[] = {
        {"4 # 0 1 2 3", "2 # 5 6", {5, 6, 5, 6, 0, 0, 0, 0, 0, 0}},
        {"2 # 9 9", "2 # 1 2", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"2 # -4 100", "2 f # 1.5 2.5", {1.5, 0, 0, 0, 0, 0, 0, 0, 0, 2.5}},
        {"3 # 1 2 3", "float 2.7", {0, 2, 2, 2, 0, 0, 0, 0, 0, 0}},
        {"3 # 4 5 6", "5 b # 200 201 202 203 204", {0, 0, 0, 0, 200, 201, 202, 0, 0, 0}},
        {"0 #", "2 # 7 7", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"2 # 0 1", "0 #", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Zeros beforehand make each element that was not written show up as 0.
        fill("vxa_w", true);
        // The indices must be in place first, because the left grid is what starts the write.
        p.send(o, 1, c.right);
        p.send(o, 0, c.left);
        EXPECT_EQ(array("vxa_w"), c.after) << c.right << " <- " << c.left;
    }
    expect_quiet();
}

TEST_F(Arrays, TabwriteRefusals) {
    t_object* o = box("#tabwrite vxa_none");
    p.send(o, 0, "2 # 1 2");
    expect_error("need right-hand grid first !");
    p.send(o, 1, "2 f # 1 2");
    expect_error("number type float32 not supported here");
    // Only with indices stored does the left grid get as far as looking for the array.
    p.send(o, 1, "2 # 0 1");
    p.send(o, 0, "2 # 1 2");
    expect_error("vxa_none: no such array");
    EXPECT_FALSE(p.obj("#tabwrite a b"));
    EXPECT_TRUE(con.has("got 2 args instead of at least 0, at most 1")) << con.text;
    EXPECT_FALSE(p.obj("#tabread 3"));
    EXPECT_TRUE(con.has("expected symbol, got 3")) << con.text;
}
