// #rotatificator and #draw_points, and the host names and attribute queries
// of every image class.
#include "drawing_support.hpp"

using namespace vxtest;

// Fixture for the rotation tests: obj is the box under test, and the right inlet holds the angle
// while the left one takes the scale.
struct RotatificatorTest : DrawingTest {
    // The matrix for an angle and a scale, as sent to the two inlets.
    Values matrix(const std::string& angle, const std::string& scale) {
        // The angle must go first: the scale on inlet 0 is what makes the matrix leave, so the
        // reverse order would compute with the previous angle.
        p.send(obj, 1, "float " + angle);
        p.send(obj, 0, "float " + scale);
        return take().values;
    }
};

TEST_F(RotatificatorTest, MatricesOfAnglesAndAxes) {
    // Angles are hundredths of a degree and results are rounded, listed row by row: 3000 with
    // scale 1000 gives 866 and 500, the cosine and sine of 30 degrees. The three axis numbers are
    // from, to and size, so "0 2 3" turns axes 0 and 2 of a 3 by 3 matrix and leaves axis 1 at the
    // plain scale. Swapped axes flip the signs of the sines; equal axes keep only the cosine, 71
    // for 45 degrees at scale 100.
    struct Case {
        std::string box, axis, angle, scale;
        Values want;
    } cases[] = {
        {"", "", "9000", "256", {0, -256, 256, 0}},
        {"", "", "3000", "1000", {866, -500, 500, 866}},
        {"", "", "4500", "256", {181, -181, 181, 181}},
        {"", "", "18000", "256", {-256, 0, 0, -256}},
        {"", "", "0", "256", {256, 0, 0, 256}},
        {"", "", "-4500", "256", {181, 181, -181, 181}},
        {"", "", "4500.4", "2.5", {2, -2, 2, 2}},
        {"", "", "0", "-2.5", {-3, 0, 0, -3}},
        {"", "0 2 3", "9000", "100", {0, 0, -100, 0, 100, 0, 100, 0, 0}},
        {"", "1 1 3", "4500", "100", {100, 0, 0, 0, 71, 0, 0, 0, 100}},
        {" 1 0 2", "", "9000", "256", {0, 256, -256, 0}},
        {" 0 0 1", "", "9000", "7", {0}},
    };
    // A new box for each case keeps the axes set by one from reaching the next.
    for (const Case& c : cases) {
        make("#rotatificator" + c.box);
        if (!c.axis.empty()) p.send(obj, 0, "axis " + c.axis);
        EXPECT_EQ(matrix(c.angle, c.scale), c.want) << c.box << " axis " << c.axis << " angle " << c.angle;
    }
    // a list spreads over the inlets: the angle first
    make("#rotatificator");
    p.send(obj, 0, "256 9000");
    EXPECT_EQ(take().values, (Values{0, -256, 256, 0}));
    expect_quiet();
}

TEST_F(RotatificatorTest, CastAxisChecksAndRefusals) {
    make("#rotatificator");
    // The query answers with a type number, not a name; after "cast b" below it is 0.
    EXPECT_EQ(get("cast"), "g: cast 2");
    p.send(obj, 0, "cast float32");
    // The comma operator runs both sends, angle first, before take() collects the grid.
    KeptGrid g = (p.send(obj, 1, "float 9000"), p.send(obj, 0, "float 256"), take());
    EXPECT_EQ(g.type(), "float32");
    EXPECT_EQ(g.values, (Values{0, -256, 256, 0}));
    p.send(obj, 0, "cast b");
    EXPECT_EQ(matrix("9000", "256"), (Values{0, 0, 0, 0}));  // float to uint8 keeps the low 8 bits
    // -100 wraps to 156 (256 - 100), while 100 fits unchanged.
    EXPECT_EQ(matrix("9000", "100"), (Values{0, 156, 100, 0}));
    EXPECT_EQ(get("cast"), "g: cast 0");
    expect_refusals({
        {0, "axis 0 3 3", "to-axis number incorrect"},  {0, "axis 0 0 0", "from-axis number incorrect"},
        {0, "axis 0 0 -1", "n-axis number incorrect"}, {0, "axis 0 1", "got 2 args instead of 3"},
        {0, "cast 5", "expected number-type, got 5"}, {0, "cast foo", "unknown number type \"foo\""},
        {0, "get from", "unknown attr from"},
    });
    p.send(obj, 0, "cast int32");
    // Four values show that none of the refused axis messages took effect: a size of 3 would have
    // given nine.
    EXPECT_EQ(matrix("0", "1"), (Values{1, 0, 0, 1}));  // the axes stayed
    p.send(obj, 0, "cast int64");
    p.send(obj, 0, "float 1");
    expect_error("type 'int64' not available here");
    EXPECT_FALSE(p.obj("#rotatificator 0 1 2 3"));
    expect_error("got 4 args instead of at least 0, at most 3");
    // Axes count from 0, so with size 2 the highest valid one is 1.
    EXPECT_FALSE(p.obj("#rotatificator 0 2 2"));
    expect_error("to-axis number incorrect");
    // a size whose matrix cannot be a grid is refused before anything is made
    make("#rotatificator 0 1 100000");
    // Axes 0 and 1 are valid for this size, so it is only the product, 10,000,000,000 values, that
    // is refused.
    p.send(obj, 0, "float 1");
    expect_error("grid too big: Dim[100000,100000]");
    EXPECT_TRUE(got_nothing());
}

struct DrawPointsTest : DrawingTest {};

// The checks are met one at a time: each picture gets past the previous refusal and stops at the
// next.
TEST_F(DrawPointsTest, ChecksAtTheBegin) {
    make("#draw_points");
    EXPECT_EQ(get("op"), "g: op put");
    EXPECT_EQ(get("color"), "g: color 1");
    feed("b", {2, 2, 3}, {0});
    expect_error("same type please (in has uint8; color has int32)");
    feed("i", {2, 2, 3}, {0});
    expect_error("points should be a 2-D grid");
    p.send(obj, 1, "1 2 3");
    p.send(obj, 2, "1 3 # 0 0 0");
    // Coordinates per point plus colour dimensions must equal the picture's dimensions; here 3 + 1
    // is 4 against 3.
    feed("i", {2, 2, 3}, {0});
    expect_error("wrong number of dimensions");
    expect_refusals({
        {1, "3 f # 1 2 3", "number type float32 not supported here"},
        {0, "op sqrt", "this Numop doesn't have two arguments"},
    });
    // The refused operator left the old one in place.
    EXPECT_EQ(get("op"), "g: op put");
    EXPECT_TRUE(got_nothing());
    EXPECT_FALSE(p.obj("#draw_points put 0 0 0"));
    expect_error("got 4 args instead of at least 0, at most 3");
}

// Each point names a cell of the leading dimensions, wrapped into the
// picture; the cell becomes op(cell, colour), the colour repeated over it.
TEST_F(DrawPointsTest, PointsDrawTheColourIntoTheirCells) {
    for (const TypeCase& t : streamed_types()) {
        make("#draw_points +");
        // The colour is sent in the picture's own type, since a mismatch is refused at the begin;
        // the points stay int32 throughout.
        send_nested("color", std::string("3 ") + t.alias + " # 1 2 3");
        // The last point, (-1, 5), wraps in a 2 by 3 picture to (1, 2), the cell the second point
        // already names.
        right(2, {3, 2}, "i", {0, 0, 1, 2, -1, 5});
        KeptGrid g = run(t.alias, {2, 3, 3}, {10}, "5");
        Values want(18, 10);
        // Cell (1, 2) starts at value (1 * 3 + 2) * 3 = 15 and is drawn twice, so 10 becomes 12,
        // 14 and 16 there, against 11, 12 and 13 in cell (0, 0).
        for (int c = 0; c < 3; c++) want[size_t(c)] += c + 1, want[size_t(15 + c)] += 2 * (c + 1);
        EXPECT_EQ(g.values, want) << t.name;
        EXPECT_EQ(g.type(), t.name);
    }
    // a colour of no dimensions, points over every dimension
    make("#draw_points put 9");
    right(2, {2, 3}, "i", {0, 1, 2, 1, 0, 0});
    // With three coordinates a point names a single value: (0, 1, 2) is index 5 and (1, 0, 0) is
    // index 6.
    EXPECT_EQ(run("i", {2, 2, 3}, {0}).values, (Values{0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0}));
    expect_quiet();
}

struct ImageClassesTest : DrawingTest {};

// Names in one row must lead to the same class record, not merely to classes that behave alike.
TEST_F(ImageClassesTest, EveryHostNameCreatesItsClass) {
    const std::vector<std::vector<const char*>> names = {
        {"#join", "@join"},         {"#transpose", "@transpose"},     {"#reverse"},
        {"#perspective", "@perspective"}, {"#border"},               {"#scale_by", "@scale_by"},
        {"#downscale_by", "@downscale_by"}, {"#layer", "@layer"},     {"#draw_polygon", "@draw_polygon"},
        {"#draw_image", "@draw_image"}, {"#draw_points"},           {"#rotatificator"},
    };
    for (const auto& twins : names) {
        FClass* first = nullptr;
        for (const char* n : twins) {
            t_object* o = p.obj(n);
            // Stops the test here, because the class lookup below needs a real object.
            ASSERT_TRUE(o) << n;
            FClass* fc = fclass_of(reinterpret_cast<BFObject*>(o));
            EXPECT_EQ(fc->super, &ciFObject) << n;
            if (!first) first = fc;
            EXPECT_EQ(fc, first) << n;
        }
    }
    obj = box("#border");
    p.send(obj, 0, "get diml");
    expect_error("missing ___get");
    obj = box("#transpose");
    EXPECT_EQ(get("dim1"), "g: dim1 0");
    p.send(obj, 0, "get dim3");
    expect_error("unknown attr dim3");
}
