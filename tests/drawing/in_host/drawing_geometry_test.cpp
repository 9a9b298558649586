// #border, #join, #transpose, #reverse and #perspective: grids rearranged as
// they stream, against index-by-index references in every element type.
#include "drawing_support.hpp"

using namespace vxtest;

namespace {

typedef std::vector<int> Sizes;

// The product over no sizes is 1, so a grid without dimensions counts as one element, while a
// single size of 0 makes the whole count 0.
long count(const Sizes& d) {
    long n = 1;
    for (int s : d) n *= s;
    return n;
}
// The index vector of element k of a grid of sizes d, and back.
Sizes index_of(long k, const Sizes& d) {
    Sizes i(d.size());
    // Peels off the last dimension first, since it varies fastest. Element 17 of {2, 3, 4} gives
    // 17 % 4 = 1, then 4 % 3 = 1, then 1 % 2 = 1, so the index is {1, 1, 1}. A size of 0 would
    // divide by zero; the loops here run k below count(d), so such a grid never gets this far.
    for (size_t j = d.size(); j-- > 0;) i[j] = int(k % d[j]), k /= d[j];
    return i;
}
long offset_of(const Sizes& i, const Sizes& d) {
    long k = 0;
    // The inverse of index_of, built up from the first dimension: {1, 1, 1} in {2, 3, 4} goes 1,
    // then 1 * 3 + 1 = 4, then 4 * 4 + 1 = 17.
    for (size_t j = 0; j < d.size(); j++) k = k * d[j] + i[j];
    return k;
}
// Values that differ in every element and stay exact in every type.
Values distinct(long n, const TypeCase& t) {
    Values v;
    // Floats start at -3 and rise by 0.5, which binary floating point holds exactly. Signed
    // integers cycle from -100 to 99 and the remaining types from 0 to 255, so the values need no
    // more than 8 bits.
    for (long i = 0; i < n; i++) v.push_back(t.alias[0] == 'f' ? i * 0.5 - 3 : t.lo < 0 ? i % 200 - 100 : i % 256);
    return v;
}

}  // namespace

// Adds nothing to DrawingTest; it gives these tests a suite name of their own.
struct GeometryTest : DrawingTest {};

// The reference scatters: the index of input element k has two entries swapped, and its value goes
// to the offset of that index in the output sizes. With {2, 3, 4} and dimensions 0 and 1, element
// 6 has index {0, 1, 2}, which becomes {1, 0, 2}, and in the output sizes {3, 2, 4} that is offset
// 10.
TEST_F(GeometryTest, TransposeAgainstIndexSwap) {
    const struct {
        Sizes dims;
        // A negative number counts from the end, so -1 on three dimensions names dimension 2. The
        // pair 2 2 names one dimension twice and must give the input back.
        int d1, d2;
    } cases[] = {
        {{2, 3, 4}, 0, 1}, {{2, 3, 4}, -1, 0}, {{2, 3, 4}, 1, 2}, {{3, 2, 4, 5}, 0, 2},
        {{3, 2, 4, 5}, 3, 1}, {{5, 7}, 0, 1}, {{2, 3, 4}, 2, 2}, {{2, 3, 4}, -1, 2},
        // Past a tile of the moves and its vector blocks, with tails both ways.
        {{37, 41}, 0, 1}, {{35, 2, 33, 3}, 0, 2}, {{3, 34, 5, 4}, 1, 3},
    };
    for (const TypeCase& t : streamed_types())
        for (const auto& c : cases) {
            // A new box for each pair of type and case, so the dimensions come from the creation
            // arguments and not from an earlier message.
            make("#transpose " + std::to_string(c.d1) + " " + std::to_string(c.d2));
            long n = count(c.dims);
            Values in = distinct(n, t);
            KeptGrid g = run(t.alias, c.dims, in, "7 31");
            // The reference needs plain indices, so negative numbers are resolved against this
            // case's dimension count: -1 + 3 = 2.
            int a = c.d1 < 0 ? c.d1 + int(c.dims.size()) : c.d1, b = c.d2 < 0 ? c.d2 + int(c.dims.size()) : c.d2;
            Sizes od = c.dims;
            // The output has the same element count as the input, with two sizes exchanged; only
            // the offsets change.
            std::swap(od[size_t(a)], od[size_t(b)]);
            // Sized in full beforehand because the loop writes its elements out of order.
            Values want(static_cast<size_t>(n), 0.0);
            for (long k = 0; k < n; k++) {
                Sizes i = index_of(k, c.dims);
                std::swap(i[size_t(a)], i[size_t(b)]);
                want[size_t(offset_of(i, od))] = in[size_t(k)];
            }
            EXPECT_EQ(g.values, want) << t.name << " " << words(c.dims) << " swap " << c.d1 << " " << c.d2;
            // Values alone can't tell {2, 3} from {3, 2}, so the shape is compared too, in its
            // text form.
            EXPECT_EQ(g.dims(), Dim(int(od.size()), od.data()).to_s());
        }
    expect_quiet();
}

// Same scatter as for the transpose, but the sizes stay as they are and one index entry is
// mirrored. In {2, 3, 3} with dimension 1, element 1 has index {0, 0, 1}, which becomes {0, 2, 1},
// and that is offset 7.
TEST_F(GeometryTest, ReverseAgainstIndexMirror) {
    const struct {
        Sizes dims;
        int d;
    } cases[] = {{{2, 3, 3}, 0}, {{2, 3, 3}, 1}, {{2, 3, 3}, -1}, {{4, 1, 3}, 1}, {{3, 4, 2, 5}, 2}, {{9}, 0},
                 // Rows of pixels long enough for the vector forms, with tails.
                 {{3, 37, 4}, 1}, {{2, 41, 3}, 1}, {{2, 70}, 1}, {{2, 3, 23, 2}, 2}};
    for (const TypeCase& t : streamed_types())
        for (const auto& c : cases) {
            make("#reverse " + std::to_string(c.d));
            long n = count(c.dims);
            Values in = distinct(n, t);
            KeptGrid g = run(t.alias, c.dims, in, "5 13");
            int a = c.d < 0 ? c.d + int(c.dims.size()) : c.d;
            Values want(static_cast<size_t>(n), 0.0);
            for (long k = 0; k < n; k++) {
                Sizes i = index_of(k, c.dims);
                // Index i of a dimension of size n moves to n - 1 - i: in the list of 9, position
                // 2 goes to 6. With size 1, as in {4, 1, 3}, the index maps to itself and the grid
                // comes back unchanged.
                i[size_t(a)] = c.dims[size_t(a)] - 1 - i[size_t(a)];
                want[size_t(offset_of(i, c.dims))] = in[size_t(k)];
            }
            EXPECT_EQ(g.values, want) << t.name << " " << words(c.dims) << " reverse " << c.d;
            EXPECT_EQ(g.dims(), Dim(int(c.dims.size()), c.dims.data()).to_s());
        }
    expect_quiet();
}

// Covers what depends on settings and not on element type: dimensions the grid doesn't have, empty
// grids, changes while a grid streams, and creation arguments.
TEST_F(GeometryTest, TransposeAndReverseSettings) {
    struct Case {
        std::string box;
        std::string msg;  // a picture message to inlet 0
        std::string error;
    } cases[] = {
        {"#transpose 0 5", "2 2 2 # 0", "would swap dimensions 0 and 5 but this grid has only 3 dimensions"},
        {"#transpose -5 1", "2 2 2 # 0", "would swap dimensions -5 and 1 but this grid has only 3 dimensions"},
        {"#transpose", "float 1", "would swap dimensions 0 and 1 but this grid has only 0 dimensions"},
        {"#transpose", "1 2", "would swap dimensions 0 and 1 but this grid has only 1 dimensions"},
        {"#reverse 3", "2 2 2 # 0", "would reverse dimension 3 but this grid has only 3 dimensions"},
        {"#reverse -4", "2 2 2 # 0", "would reverse dimension -4 but this grid has only 3 dimensions"},
        {"#reverse", "float 1", "would reverse dimension 0 but this grid has only 0 dimensions"},
    };
    // The dimension numbers can only be checked against a grid, so the box is created normally and
    // the refusal comes when the grid arrives. -5 on three dimensions is still -2 after adding 3.
    // The message quotes the number as it was given, not the resolved one.
    for (const Case& c : cases) {
        make(c.box);
        p.send(obj, 0, c.msg);
        expect_error(c.error);
        // A refused grid must not leave a partial or empty grid at the outlet.
        EXPECT_TRUE(got_nothing());
    }
    // empty grids are announced and end at once
    make("#transpose");
    // Without arguments the box swaps dimensions 0 and 1, so {0, 3, 2} comes out as {3, 0, 2}
    // although no value ever flows.
    EXPECT_EQ(run("i", {0, 3, 2}, {}).dims(), "Dim[3,0,2]");
    make("#reverse");
    EXPECT_EQ(run("i", {2, 0}, {}).dims(), "Dim[2,0]");
    // a dimension changed while a grid streams applies from the next grid
    make("#transpose");
    // The source starts a 2 x 3 grid and stops after 3 of its 6 values. The two settings then
    // arrive in the middle of the grid, and "more 3" completes it.
    p.send(src, 0, "packets 6");
    p.send(src, 0, "partial 3 2 3");
    // Inlets 2 and 1 set the second and first dimension. With both at 0 the box swaps a dimension
    // with itself.
    p.send(obj, 2, "float 0");
    p.send(obj, 1, "float 0");
    p.send(src, 0, "more 3");
    // Still the transpose of the rows 0 1 2 and 3 4 5, because the grid under way keeps the
    // dimensions it started with.
    EXPECT_EQ(take().values, (Values{0, 3, 1, 4, 2, 5}));
    EXPECT_EQ(get("dim2"), "g: dim2 0");
    // Now the new setting holds and the grid passes unchanged. With no values given, the source
    // counts up from 0.
    EXPECT_EQ(run("i", {2, 3}, {}).values, iota(6));
    make("#reverse");
    p.send(src, 0, "packets 3");
    p.send(src, 0, "partial 3 2 3");
    p.send(obj, 1, "float 1");
    p.send(src, 0, "more 3");
    // The rows are exchanged, as dimension 0 demands, although dimension 1 was set halfway. The
    // next grid has its columns mirrored instead.
    EXPECT_EQ(take().values, (Values{3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(run("i", {2, 3}, {}).values, (Values{2, 1, 0, 5, 4, 3}));
    EXPECT_EQ(get("dim1"), "g: dim1 1");
    // Surplus or non-numeric creation arguments must prevent the object from being made at all.
    EXPECT_FALSE(p.obj("#transpose 1 2 3"));
    expect_error("got 3 args instead of at least 0, at most 2");
    EXPECT_FALSE(p.obj("#reverse 1 2"));
    expect_error("got 2 args instead of at least 0, at most 1");
    EXPECT_FALSE(p.obj("#reverse x"));
    expect_error("expected float, got x");
}

// By default one row or column of zeros is added on each side, so 2 x 3 becomes 4 x 5 and the
// picture sits in rows 1 to 2 and columns 1 to 3.
TEST_F(GeometryTest, BorderPadding) {
    for (const TypeCase& t : streamed_types()) {
        // (2, 3) picture of 1 channel and of 2 channels, with the defaults
        for (int e : {1, 2}) {
            make("#border");
            // One channel is sent as a grid of two dimensions, so both accepted picture shapes are
            // covered.
            Sizes dims = e == 1 ? Sizes{2, 3} : Sizes{2, 3, 2};
            Values in = distinct(6 * e, t);
            KeptGrid g = run(t.alias, dims, in, "4");
            Values want;
            // Walks the output in order. Inside the border the source pixel is (y - 1, x - 1), so
            // (2, 3) reads input pixel 1 * 3 + 2 = 5, the last one.
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 5; x++)
                    for (int c = 0; c < e; c++)
                        want.push_back(y >= 1 && y <= 2 && x >= 1 && x <= 3 ? in[size_t(((y - 1) * 3 + x - 1) * e + c)] : 0);
            EXPECT_EQ(g.values, want) << t.name << " " << e;
            EXPECT_EQ(g.type(), t.name);
        }
        // uneven padding, given as a uint8 grid
        make("#border");
        // Inlet 1 takes the padding before the picture, here 2 rows and 0 columns; inlet 2 takes
        // the padding after it, 0 rows and 3 columns. Two numbers leave out the channels, three
        // must end in 0.
        p.send(obj, 1, "2 b # 2 0");
        p.send(obj, 2, "3 # 0 3 0");
        KeptGrid g = run(t.alias, {1, 1, 1}, {distinct(1, t)[0]});
        // 2 + 1 + 0 = 3 rows and 0 + 1 + 3 = 4 columns. The single pixel lands in row 2, column 0,
        // which is element 2 * 4 + 0 = 8.
        EXPECT_EQ(g.dims(), "Dim[3,4,1]");
        Values want(12, 0);
        want[8] = distinct(1, t)[0];
        EXPECT_EQ(g.values, want) << t.name;
    }
    make("#border (0 0) (0 0)");
    KeptGrid same = run("i", {2, 3}, iota(6));
    EXPECT_EQ(same.values, iota(6));
    // With no padding the six values also have to arrive as one packet, not split by row.
    EXPECT_EQ(same.packets, (std::vector<long>{6}));
    // a picture with no rows still gets its border
    make("#border");
    // 0 + 2 rows by 2 + 2 columns gives 8 zeros, though the input delivers no values.
    EXPECT_EQ(run("i", {0, 2, 1}, {}).values, Values(8, 0));
    expect_quiet();
}

// How many padding numbers are right depends on the picture's dimensions, so several of these
// errors need a picture to bring them out.
TEST_F(GeometryTest, BorderRefusals) {
    struct Case {
        std::string box;
        int inlet;
        std::string msg;  // to the inlet, then a picture (2, 2, 1) unless the message refuses itself
        std::string error;
    } cases[] = {
        {"#border", 0, "1 2 3", "a picture has 2 or 3 dimensions, not 1"},
        {"#border", 0, "float 1", "a picture has 2 or 3 dimensions, not 0"},
        {"#border", 0, "1 1 1 1 # 0", "a picture has 2 or 3 dimensions, not 4"},
        {"#border", 1, "float 1", "border before has 1: a picture of 3 dimensions takes 2 or 3 numbers (rows columns channels)"},
        {"#border", 2, "1 1 1 1", "border after has 4: a picture of 3 dimensions takes 2 or 3 numbers (rows columns channels)"},
        {"#border", 1, "1 1 2", "the channel border must be 0: no channels are added"},
        {"#border", 2, "1 1 2", "the channel border must be 0: no channels are added"},
        {"#border (1 1 0)", 0, "", "border before has 3: a picture of 2 dimensions takes 2 numbers (rows columns)"},  // on a (2, 2) grid
        {"#border", 1, "2 f # 1 1", "number type float32 not supported here"},
        {"#border", 2, "1 -1", "Dim: negative dimension"},
    };
    for (const Case& c : cases) {
        make(c.box);
        if (!c.msg.empty()) p.send(obj, c.inlet, c.msg);
        // A message to inlet 0 is itself the picture. After a message to inlet 1 or 2 a picture is
        // still needed to trigger the checks that depend on it.
        if (c.inlet != 0) feed("i", {2, 2, 1}, {0});
        if (c.box != "#border") feed("i", {2, 2}, {0});
        expect_error(c.error);
    }
    // the old padding stays in force after a refused one
    make("#border");
    p.send(obj, 2, "1 -1");
    con.clear();
    // 1 + 1 + 1 = 3 both ways shows that the default padding survived the refused "1 -1".
    EXPECT_EQ(run("i", {1, 1, 1}, {5}).dims(), "Dim[3,3,1]");
    make("#border (1 1 0)");
    // Three numbers are accepted here because the picture has three dimensions; the table above
    // has the same box refusing a grid of two.
    EXPECT_EQ(run("i", {1, 1, 1}, {5}).dims(), "Dim[3,3,1]");
    EXPECT_FALSE(p.obj("#border 1 2 3"));
    expect_error("got 3 args instead of at least 0, at most 2");
}

// The reference gathers: it walks the output in order and fetches each value from the left or
// right grid, depending on where the index falls along the joined dimension.
TEST_F(GeometryTest, JoinAlongEachDimension) {
    const struct {
        int which;
        Sizes l, r, out;
    } cases[] = {
        {-1, {2, 2, 3}, {2, 2, 1}, {2, 2, 4}}, {0, {2, 3}, {1, 3}, {3, 3}},   {1, {2, 10}, {2, 10}, {2, 20}},
        {1, {2, 2}, {2, 3}, {2, 5}},           {2, {2, 3, 2}, {2, 3, 5}, {2, 3, 7}}, {-2, {3, 1, 2}, {3, 4, 2}, {3, 5, 2}},
        {0, {5}, {2}, {7}},
    };
    for (const TypeCase& t : streamed_types())
        for (const auto& c : cases) {
            make("#join " + std::to_string(c.which));
            long nl = count(c.l), nr = count(c.r);
            Values l = distinct(nl, t), r = distinct(nl + nr, t);
            // Drops the part of the sequence that the left grid uses, so the right grid carries on
            // where the left ends. For {5} and {2} in a signed type the left holds -100 to -96 and
            // the right -95 and -94, and mixed-up sides show.
            r.erase(r.begin(), r.begin() + nl);
            // The right grid has to be stored first, because the left one starts the output.
            right(1, c.r, t.alias, r);
            KeptGrid g = run(t.alias, c.l, l, "5 17");
            int w = c.which < 0 ? c.which + int(c.l.size()) : c.which;
            Values want;
            for (long k = 0; k < count(c.out); k++) {
                Sizes i = index_of(k, c.out);
                // Joining {2, 2} and {2, 3} along dimension 1, output index {1, 3} is past the
                // left's 2 columns, so it becomes {1, 1} in the right grid, element 1 * 3 + 1 = 4.
                if (i[size_t(w)] < c.l[size_t(w)]) {
                    want.push_back(l[size_t(offset_of(i, c.l))]);
                } else {
                    i[size_t(w)] -= c.l[size_t(w)];
                    want.push_back(r[size_t(offset_of(i, c.r))]);
                }
            }
            EXPECT_EQ(g.values, want) << t.name << " join " << c.which << " " << words(c.l) << " + " << words(c.r);
            EXPECT_EQ(g.dims(), Dim(int(c.out.size()), c.out.data()).to_s());
        }
    // lists, and a left grid with no rows
    make("#join");
    p.send(obj, 1, "4 5");
    p.send(obj, 0, "1 2 3");
    EXPECT_EQ(take().values, (Values{1, 2, 3, 4, 5}));
    make("#join 0");
    right(1, {2, 3}, "i", iota(6, 1));
    // The left grid brings no values, yet the right one must still come out whole, in 0 + 2 rows.
    KeptGrid e = run("i", {0, 3}, {});
    EXPECT_EQ(e.dims(), "Dim[2,3]");
    EXPECT_EQ(e.values, iota(6, 1));
    expect_quiet();
}

// Apart from the joined dimension the sizes must agree, as must the dimension counts and the
// number types. In the last case dimension 2 is joined, so 3 against 4 in dimension 1 is refused.
TEST_F(GeometryTest, JoinRefusals) {
    struct Case {
        std::string box, r, l, error;
    } cases[] = {
        {"#join", "", "1 2 3", "wrong number of dimensions"},
        {"#join", "", "float 1", "dim number -1 does not exist on 0-dimensional grids"},
        {"#join", "1 f # 0", "1 2 3", "same type please (in has int32; r has float32)"},
        {"#join 3", "2 2 2 # 0", "2 2 2 # 0", "dim number 3 does not exist on 3-dimensional grids"},
        {"#join -4", "2 2 2 # 0", "2 2 2 # 0", "dim number -4 does not exist on 3-dimensional grids"},
        {"#join", "2 4 1 # 0", "2 3 3 # 0", "dimensions mismatch: dim #1, left is 3, right is 4"},
    };
    for (const Case& c : cases) {
        make(c.box);
        // An empty r leaves the right grid the box was created with.
        if (!c.r.empty()) p.send(obj, 1, c.r);
        p.send(obj, 0, c.l);
        expect_error(c.error);
        EXPECT_TRUE(got_nothing()) << c.box;
    }
    make("#join 2");
    EXPECT_EQ(get("which_dim"), "g: which_dim 2");
    EXPECT_FALSE(p.obj("#join 1 2 3"));
    expect_error("got 3 args instead of at least 0, at most 2");
}

// Each vector along the last dimension is multiplied by z, 256 by default, and divided by its last
// element, which is dropped. {10, 20, 2} gives 10 * 256 / 2 = 1280 and 20 * 256 / 2 = 2560. A last
// element of 0 gives zeros, not a fault.
TEST_F(GeometryTest, PerspectiveDivision) {
    struct Case {
        std::string box, type;
        Sizes dims;
        // The results wrap in the element type. In uint8, 256 becomes 0, so both results are 0;
        // with z at 2, 200 * 2 = 400 wraps to 144, and 144 / 4 = 36. In int16, 65537 wraps to 1,
        // so {3, 1} gives 3.
        Values in, want;
    } cases[] = {
        {"#perspective", "i", {1, 3}, {10, 20, 2}, {1280, 2560}},
        {"#perspective", "f", {1, 3}, {1.5, 3, 2}, {192, 384}},
        {"#perspective", "b", {1, 3}, {200, 10, 4}, {0, 0}},
        {"#perspective 2", "b", {1, 3}, {200, 10, 4}, {36, 5}},
        {"#perspective", "s", {2, 2, 3}, {1, 2, 1, -3, 4, 0, 5, 6, -2, 0, 0, 7}, {256, 512, 0, 0, -640, -768, 0, 0}},
        {"#perspective", "f", {1, 3}, {1, 2, 0}, {0, 0}},
        {"#perspective 65537", "s", {1, 2}, {3, 1}, {3}},
        {"#perspective", "i", {4, 1}, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        make(c.box);
        KeptGrid g = run(c.type, c.dims, c.in, "4");
        EXPECT_EQ(g.values, c.want) << c.box << " " << c.type << " " << words(c.in);
        Sizes od = c.dims;
        // The divisor disappears from the output, so {4, 1} becomes {4, 0} and has no values.
        od.back()--;
        EXPECT_EQ(g.dims(), Dim(int(od.size()), od.data()).to_s());
    }
    // a list is one vector; the upstream packet is not written
    make("#perspective");
    // A second receiver on the same source sees the values the box was given; it would show them
    // altered if the box divided in place.
    t_object* other = box("vxtest/gkeep other");
    p.connect(src, 0, other, 0);
    EXPECT_EQ(run("i", {3}, {10, 20, 2}).values, (Values{1280, 2560}));
    EXPECT_EQ(take("other").values, (Values{10, 20, 2}));
    p.send(obj, 0, "z 1");
    EXPECT_EQ(get("z"), "g: z 1");
    // A last dimension of 0 has no divisor to drop, and its output size would be -1.
    feed("i", {2, 0}, {});
    expect_error("Dim: negative dimension");
    p.send(obj, 0, "float 3");
    expect_error("expecting at least one dimension");
    EXPECT_FALSE(p.obj("#perspective 1 2"));
    expect_error("got 2 args instead of at least 0, at most 1");
}
