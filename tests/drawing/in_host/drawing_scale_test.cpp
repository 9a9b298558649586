// #scale_by and #downscale_by: whole-factor scaling against per-pixel
// references, in every element type and channel count.
#include "drawing_support.hpp"

using namespace vxtest;

namespace {

// Each output pixel maps back to its source by integer division. With w 4 and factors 2 by 3,
// output row 3, column 7 reads input row 1, column 2, at element (1 * 4 + 2) * e + c.
Values upscale(const Values& in, int h, int w, int e, int sy, int sx) {
    Values out;
    for (int y = 0; y < h * sy; y++)
        for (int x = 0; x < w * sx; x++)
            for (int c = 0; c < e; c++) out.push_back(in[size_t(((y / sy) * w + x / sx) * e + c)]);
    return out;
}

// The top-left pixel of each whole block, or the block's mean.
Values downscale(const Values& in, int h, int w, int e, int sy, int sx, bool smooth, bool integral) {
    Values out;
    // The divisions drop a partial block at the bottom or right: 7 rows by 2 give 3, and the last
    // row is ignored.
    for (int y = 0; y < h / sy; y++)
        for (int x = 0; x < w / sx; x++)
            for (int c = 0; c < e; c++) {
                if (!smooth) {
                    out.push_back(in[size_t(((y * sy) * w + x * sx) * e + c)]);
                    continue;
                }
                double s = 0;
                for (int i = 0; i < sy; i++)
                    for (int j = 0; j < sx; j++) s += in[size_t(((y * sy + i) * w + x * sx + j) * e + c)];
                // Integer means are cut toward zero, so a block of four summing to -7 gives -1,
                // not -2.
                out.push_back(integral ? std::trunc(s / (sy * sx)) : double(float(s) / float(sy * sx)));  // float32 divides in float32
            }
    return out;
}

}  // namespace

struct ScaleTest : DrawingTest {};

TEST_F(ScaleTest, UpscaleEveryTypeAndChannelCount) {
    const int h = 3, w = 4;
    for (const TypeCase& t : streamed_types()) {
        for (int e : {1, 2, 3, 4, 5}) {
            // values near the bottom of each type's range, exact through the source's float atoms
            double base = t.alias[0] == 'f' ? -1000.25 : t.lo > -40000 ? t.lo : -1000000;
            // Steps of 41 a row, 7 a column and 1 a channel give every element its own offset,
            // from 0 to 107. A pixel or channel taken from the wrong place therefore shows, and
            // uint8 does not overflow.
            Values in = picture(h, w, e, [&](int y, int x, int c) { return base + (y * 41 + x * 7 + c) % 200; });
            for (auto f : {std::pair<int, int>{2, 2}, {2, 3}, {3, 1}, {1, 1}}) {
                make("#scale_by (" + std::to_string(f.first) + " " + std::to_string(f.second) + ")");
                // One input row goes in each packet.
                KeptGrid g = run(t.alias, {h, w, e}, in, std::to_string(w * e));
                EXPECT_EQ(g.values, upscale(in, h, w, e, f.first, f.second)) << t.name << " " << e << " channels";
                EXPECT_EQ(g.dims(), Dim(h * f.first, w * f.second, e).to_s());
                EXPECT_EQ(g.type(), t.name);
            }
        }
    }
    expect_quiet();
}

// The scale comes as one or two numbers of any type; a factor below 1 means
// none, truncated floats count their whole part.
TEST_F(ScaleTest, UpscaleFactors) {
    // Every case scales a 2 by 3 picture, so Dim[4,6,1] for the empty message means a default
    // factor of 2. One number sets both axes; two set rows, then columns.
    struct Case {
        std::string msg;  // to inlet 1, or "" for the default
        const char* dims;
    } cases[] = {
        {"", "Dim[4,6,1]"},        {"float 4", "Dim[8,12,1]"}, {"3 1", "Dim[6,3,1]"},
        {"float 0", "Dim[2,3,1]"}, {"-2 2", "Dim[2,6,1]"},     {"1 f # 2.7", "Dim[4,6,1]"},
        {"1 b # 3", "Dim[6,9,1]"},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps one case's factor out of the next.
        make("#scale_by");
        if (!c.msg.empty()) p.send(obj, 1, c.msg);
        EXPECT_EQ(run("i", {2, 3, 1}, {0}).dims(), c.dims) << c.msg;
    }
    make("#scale_by");
    // Both messages after this one are refused and must leave 3 1 in force, which the 6 by 3
    // result below confirms.
    p.send(obj, 1, "3 1");
    p.send(obj, 1, "1 2 3");
    expect_error("expecting only one or two numbers");
    p.send(obj, 1, "2 1 # 1 1");
    expect_error("expecting no more than one dimension");
    EXPECT_EQ(run("i", {2, 3, 1}, {0}).dims(), "Dim[6,3,1]");
    // the scale message applies at once
    p.send(obj, 0, "scale 5");
    EXPECT_EQ(run("i", {1, 1, 1}, {0}).dims(), "Dim[5,5,1]");
    EXPECT_EQ(get("scale"), "g: scale 1");
    // a picture with no columns is announced and ends at once
    EXPECT_EQ(run("i", {3, 0, 3}, {}).dims(), "Dim[15,0,3]");
    for (const char* bad : {"1 2", "float 3"}) {
        p.send(obj, 0, bad);
        expect_error("(height,width,chans) dimensions please");
    }
    // 30000 rows times 100000 is 3000000000, above the int32 limit of 2147483647. The picture is
    // sent with feed, since run would also take a finished grid.
    p.send(obj, 1, "100000 100000");
    feed("b", {30000, 1, 1}, {0}, "30000");
    expect_error("does not fit a dimension");
    // A group in parentheses counts as one argument, so "1 2" without them fails on the argument
    // count.
    for (const char* bad : {"#scale_by 1 2", "#scale_by (1 2 3)", "#scale_by x"}) EXPECT_FALSE(p.obj(bad)) << bad;
    expect_error("got 2 args instead of at least 0, at most 1");
}

TEST_F(ScaleTest, DownscaleEveryTypeModeAndChannelCount) {
    // Each factor above 1 used below leaves a remainder of 1 in its axis, so partial blocks at the
    // edges are covered.
    const int h = 7, w = 9;
    for (const TypeCase& t : streamed_types()) {
        bool integral = t.alias[0] != 'f';
        for (int e : {1, 2, 3, 4, 5}) {
            // Floats are quarters, which float32 holds exactly. Signed integers turn negative on
            // every third diagonal, so blocks mix signs and the rounding of negative sums is
            // exercised.
            Values in = picture(h, w, e, [&](int y, int x, int c) {
                double v = (y * 41 + x * 7 + c * 3) % 250;
                return t.alias[0] == 'f' ? v / 4 : t.lo < 0 && (x + y) % 3 == 0 ? -v : v;
            });
            for (bool smooth : {false, true})
                for (auto f : {std::pair<int, int>{2, 2}, {3, 2}, {1, 4}, {1, 1}}) {
                    make("#downscale_by (" + std::to_string(f.first) + " " + std::to_string(f.second) + ")" +
                         (smooth ? " smoothly" : ""));
                    for (const char* packets : {"9999", "7 20"}) {  // whole, or rows split over packets
                        std::string row = std::to_string(w * e);
                        // The packet string only picks the case. With 5 channels a row is 45
                        // elements, and appending "0" makes packets of 450, more than the
                        // picture's 315. Otherwise each packet is one row, and a block's rows
                        // arrive apart.
                        KeptGrid g = run(t.alias, {h, w, e}, in, std::string(packets) == "9999" ? row + "0" : row);
                        EXPECT_EQ(g.values, downscale(in, h, w, e, f.first, f.second, smooth, integral))
                            << t.name << " " << e << " channels, smooth " << smooth << " by " << f.first << "x"
                            << f.second;
                        EXPECT_EQ(g.dims(), Dim(h / f.first, w / f.second, e).to_s());
                    }
                }
        }
    }
    // block sums do not wrap in the picture's type
    make("#downscale_by 2 smoothly");
    // Four times 200 is 800, which would wrap to 32 in uint8.
    EXPECT_EQ(run("b", {2, 2, 1}, {200}).values, Values{200});
    // The sum 131066 is beyond int16, and its quarter, 32766.5, is cut to 32766.
    EXPECT_EQ(run("s", {2, 2, 1}, {32767, 32767, 32767, 32765}).values, Values{32766});
    expect_quiet();
}

TEST_F(ScaleTest, DownscaleSettings) {
    make("#downscale_by");
    // With the default factor 2 the pixels kept are those at rows and columns 0 and 2. Rows are 12
    // elements long, so they start at 0, 6, 24 and 30.
    EXPECT_EQ(run("i", {4, 4, 3}, iota(48)).values,
              (Values{0, 1, 2, 6, 7, 8, 24, 25, 26, 30, 31, 32}));
    // One row is less than a block, so the result has no rows but still announces its 2 columns.
    EXPECT_EQ(run("i", {1, 5, 3}, iota(15)).dims(), "Dim[0,2,3]");
    // After 0 or a negative number the factor is still 2, unlike #scale_by, where such a number
    // counts as 1.
    p.send(obj, 1, "float 0");
    EXPECT_EQ(run("i", {4, 4, 1}, {0}).dims(), "Dim[2,2,1]");
    p.send(obj, 1, "float -3");
    EXPECT_EQ(run("i", {4, 4, 1}, {0}).dims(), "Dim[2,2,1]");
    p.send(obj, 0, "smoothly");
    EXPECT_EQ(get("smoothly"), "g: smoothly 1");
    // The mean, 7 / 4 = 1.75, is cut to 1.
    EXPECT_EQ(run("i", {2, 2, 1}, {1, 2, 2, 2}).values, Values{1});
    p.send(obj, 0, "smoothly 0");
    EXPECT_EQ(get("smoothly"), "g: smoothly 0");
    p.send(obj, 0, "smoothly 3");
    expect_error("value 3.000000 is out of range");
    p.send(obj, 0, "1 2");
    expect_error("(height,width,chans) please");
    p.send(obj, 1, "1 2 3");
    expect_error("expecting only one or two numbers");
    // Another symbol in second place still creates the object, with smoothing off, while a number
    // there or a third argument stops creation.
    make("#downscale_by 2 foo");
    p.send(obj, 0, "get smoothly");
    EXPECT_EQ(get("smoothly"), "g: smoothly 0");
    EXPECT_FALSE(p.obj("#downscale_by 2 5"));
    expect_error("expected symbol, got 5");
    EXPECT_FALSE(p.obj("#downscale_by 2 smoothly 3"));
    expect_error("got 3 args instead of at least 0, at most 2");
}
