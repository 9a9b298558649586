// #draw_image and #layer: pictures drawn and composited, against a per-pixel
// reference in every element type.
#include "drawing_support.hpp"

using namespace vxtest;

namespace {

// Pixels are stored row by row with channels together, so channel k of pixel (y, x) is element (y
// * w + x) * c + k.
struct Shape {
    int h, w, c;
};

// In C++ the remainder takes the sign of the dividend: -1 % 3 is -1. Adding b and reducing again
// gives 2, the index a tile needs left of or above its origin. b must be positive.
long floor_mod(long a, long b) { return (a % b + b) % b; }

// r + (t - r) * a / 256, truncated toward zero for integers.
double mix(double r, double t, double a, bool integral) {
    // It is the change that is truncated, not the result. From -10 towards 0 at 255 the change is
    // 9.96, cut to 9, which gives -1.
    double d = (t - r) * a / 256;
    return r + (integral ? std::trunc(d) : d);
}

// Each picture pixel that falls on an image pixel takes op(picture, image),
// blended by the image's channel 3 in alpha mode.
Values draw_reference(const Values& pic, Shape ps, const Values& img, Shape is, int py, int px, bool tile,
                      bool alpha, bool add, bool integral, bool u8 = false) {
    // Starting from a copy means that pixels the image doesn't reach, and channels it doesn't
    // touch, keep their values.
    Values out = pic;
    for (int y = 0; y < ps.h; y++)
        for (int x = 0; x < ps.w; x++) {
            // (py, px) is where the image's top left corner lies in the picture. With py at -1,
            // picture row 0 shows image row 1.
            long iy = y - py, ix = x - px;
            // Tiling wraps the coordinates so that the image covers the whole picture; otherwise
            // pixels outside the image are left alone. Tiling needs an image with at least one row
            // and column, or the remainder divides by zero.
            if (tile) iy = floor_mod(iy, is.h), ix = floor_mod(ix, is.w);
            else if (iy < 0 || iy >= is.h || ix < 0 || ix >= is.w) continue;
            const double* ip = &img[size_t((iy * is.w + ix) * is.c)];
            double* o = &out[size_t((y * ps.w + x) * ps.c)];
            // Operands are read from the untouched picture and results go to the copy.
            const double* r = &pic[size_t((y * ps.w + x) * ps.c)];
            // In alpha mode channel 3 of the image is the weight and not a colour, so just three
            // channels are combined and the image must have four.
            for (int c = 0; c < (alpha ? 3 : is.c); c++) {
                double t = add ? r[c] + ip[c] : ip[c];
                // Wrapping comes before the blend: 200 + 100 becomes 44, and 44 is what gets mixed
                // in.
                if (u8) t = double(int64(t) & 255);  // the operator's uint8 result wraps
                o[c] = alpha ? mix(r[c], t, ip[3], integral) : t;
            }
            if (alpha && ps.c == 4) {
                // The opacities combine as a + (255 - a) * r / 256. An image weight of 128 over 0
                // gives 128, and a weight of 0 over 255 gives 254, so even a fully transparent
                // image costs one step.
                double d = (255 - ip[3]) * r[3] / 256;
                o[3] = ip[3] + (integral ? std::trunc(d) : d);
            }
        }
    return out;
}

}  // namespace

struct DrawImageTest : DrawingTest {};

// Without alpha, each combination of type, operator, tiling and position is compared with
// draw_reference.
TEST_F(DrawImageTest, PositionsTilesAndOperatorsAgainstAReference) {
    const Shape ps{5, 9, 3}, is{3, 4, 3};
    Values pic = picture(ps.h, ps.w, ps.c, [](int y, int x, int c) { return (y * 7 + x * 3 + c) % 50; });
    // Image values reach 114 and picture values 49, so sums stay at or below 163 and the reference
    // needs no uint8 wrapping here.
    Values img = picture(is.h, is.w, is.c, [](int y, int x, int c) { return 60 + y * 20 + x * 4 + c; });
    // Covers images wholly inside, cut off at an edge, and wholly outside: {10, 0} lies below the
    // 5 rows and {0, 9} right of the 9 columns. At {4, 8} a single pixel overlaps. When tiled, the
    // same positions test the wrapping, also from negative offsets.
    const int positions[][2] = {{0, 0}, {-1, -1}, {2, 5}, {-3, -7}, {10, 0}, {1, -4}, {4, 8}, {0, 9}};
    for (const TypeCase& t : streamed_types()) {
        for (const char* op : {"put", "+"}) {
            if (!make(std::string("#draw_image ") + op)) return;
            right(1, {is.h, is.w, is.c}, t.alias, img);
            for (bool tile : {false, true}) {
                // The box is kept across both passes, so the flag is set explicitly each time.
                p.send(obj, 0, tile ? "tile" : "tile 0");
                for (auto& pos : positions) {
                    p.send(obj, 2, std::to_string(pos[0]) + " " + std::to_string(pos[1]));
                    KeptGrid g = run(t.alias, {ps.h, ps.w, ps.c}, pic, "27 54 100");
                    EXPECT_EQ(g.values, draw_reference(pic, ps, img, is, pos[0], pos[1], tile, false,
                                                       op[0] == '+', true))
                        << t.name << " " << op << " tile " << tile << " at " << pos[0] << "," << pos[1];
                    EXPECT_EQ(g.type(), t.name);
                }
            }
        }
    }
    expect_quiet();
}

// Blends over pictures of 3 and 4 channels, since the fourth picture channel has a rule of its
// own.
TEST_F(DrawImageTest, AlphaBlendAgainstAReference) {
    const Shape is{2, 3, 4};
    Values img = picture(is.h, is.w, is.c, [](int y, int x, int c) {
        // One weight for each of the 2 x 3 image pixels, with both ends of the range, 0 and 255,
        // among them.
        const double a[] = {0, 255, 128, 1, 200, 64};
        return c == 3 ? a[y * 3 + x] : 10 + 90 * ((y + x + c) % 3);
    });
    for (const TypeCase& t : streamed_types()) {
        for (int cp : {3, 4}) {
            const Shape ps{4, 5, cp};
            // The colours are large enough for "+" to leave the uint8 range: at pixel (2, 3),
            // channel 2, 133 + 190 = 323, which wraps to 67. The opacity falls by 30 per column.
            Values pic = picture(ps.h, ps.w, cp, [](int y, int x, int c) { return c == 3 ? 255 - 30 * x : (y * 40 + x * 13 + c * 7) % 250; });
            for (const char* op : {"put", "+"}) {
                make(std::string("#draw_image ") + op);
                right(1, {is.h, is.w, is.c}, t.alias, img);
                p.send(obj, 2, "1 1");
                p.send(obj, 0, "alpha");
                // Integer types truncate the blend; float types keep its fraction.
                bool integral = t.alias[0] != 'f';
                KeptGrid g = run(t.alias, {ps.h, ps.w, cp}, pic);
                Values want =
                    draw_reference(pic, ps, img, is, 1, 1, false, true, op[0] == '+', integral, t.alias[0] == 'b');
                EXPECT_EQ(g.values, want) << t.name << " " << op << " " << cp << " channels";
            }
        }
    }
    expect_quiet();
}

// The weights are on a scale of 256, rounded toward zero.
TEST_F(DrawImageTest, AlphaWeights) {
    // Hand-worked values that don't rely on draw_reference. 255 over 0 at weight 255 gives 254,
    // because 255 * 255 / 256 is 254.004; at weight 128 it is 127.5, cut to 127. A weight of 255
    // thus never quite reaches the image colour: 10 towards 0 stops at 1.
    struct Case {
        const char* type;
        double r, r3, t, a;
        double want, want3;  // channel 0 and, on 4 channels, channel 3
    } cases[] = {
        {"b", 0, 255, 255, 255, 254, 255}, {"b", 0, 255, 255, 0, 0, 254}, {"b", 0, 0, 255, 128, 127, 128},
        {"i", 10, 0, 0, 255, 1, 255},      {"s", -10, 0, 0, 255, -1, 255},
    };
    for (const Case& c : cases) {
        make("#draw_image");
        p.send(obj, 0, "alpha 1");
        right(1, {1, 1, 4}, c.type, {c.t, c.t, c.t, c.a});
        EXPECT_EQ(run(c.type, {1, 1, 4}, {c.r, c.r, c.r, c.r3}).values, (Values{c.want, c.want, c.want, c.want3}))
            << c.type << " " << c.r << " under " << c.t << " at " << c.a;
    }
    // pixels outside the drawn segment keep their opacity
    make("#draw_image");
    p.send(obj, 0, "alpha");
    right(1, {1, 1, 4}, "i", {9, 9, 9, 255});
    // The one-pixel image covers the first pixel: 1 + 8 * 255 / 256 truncates to 8 and the opacity
    // becomes 255. The second pixel keeps its opacity of 7.
    EXPECT_EQ(run("i", {1, 2, 4}, {1, 1, 1, 7, 1, 1, 1, 7}).values, (Values{8, 8, 8, 255, 1, 1, 1, 7}));
    expect_quiet();
}

TEST_F(DrawImageTest, RefusalsAndAttributes) {
    make("#draw_image");
    // the default 1x1 zero image lands on pixel (0, 0)
    EXPECT_EQ(run("i", {2, 2, 3}, iota(12, 1)).values, (Values{0, 0, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The image is still the default int32 one, so a uint8 picture is refused.
    feed("b", {2, 2, 3}, {0});
    expect_error("same type please (in has uint8; image has int32)");
    p.send(obj, 0, "1 2 3");
    expect_error("expecting 3 dimensions");
    p.send(obj, 0, "alpha");
    // Alpha mode takes the weight from channel 3, which the default image lacks.
    feed("i", {2, 2, 3}, {0});
    expect_error("alpha mode works only with 4 channels in right_hand");
    p.send(obj, 0, "alpha 0");
    // The opposite mismatch: with alpha off, a 4-channel image needs a 4-channel picture.
    right(1, {1, 1, 4}, "i", {0});
    feed("i", {2, 2, 3}, {0});
    expect_error("right_hand has 4 channels, alpha=0, left_hand has 3, expecting 4 or 4");
    EXPECT_TRUE(got_nothing());
    expect_refusals({
        {0, "alpha 2", "value 2.000000 is out of range"},
        {1, "1 2 3", "(height,width,chans) dimensions please"},
        {2, "1 2 3", "position dim 0 should have 2 elements, not 3"},
        {2, "float 1", "position should have 1 dimension, not 0"},
        {2, "2 f # 0 0", "number type float32 not supported here"},
    });
    // a position of another type set by message refuses every delivery
    send_nested("position", "2 s # 5 5");
    // Through the attribute, the int16 position gets past the check that inlet 2 makes, so the
    // refusal comes when a picture is delivered.
    feed("i", {2, 2, 4}, {0}, "4");
    expect_error("position has to be int32");
    EXPECT_EQ(get("op"), "g: op put");
    EXPECT_EQ(get("alpha"), "g: alpha 0");
    p.send(obj, 0, "tile");
    EXPECT_EQ(get("tile"), "g: tile 1");
    EXPECT_EQ(get("image"), "g: image 1");
    for (const char* bad : {"#draw_image put 0 0 0", "#draw_image sqrt", "#draw_image put 5", "#draw_image put (1 1 3) 4"})
        EXPECT_FALSE(p.obj(bad)) << bad;
    // This message belongs to the first of the four creations, the one with four arguments.
    expect_error("got 4 args instead of at least 0, at most 3");
}

// An image that comes while a picture streams applies from the next picture:
// the rows left keep the image whose channels were checked at the begin.
TEST_F(DrawImageTest, ImageChangesDuringAPicture) {
    // The first image has 3 channels and matches the picture. Its replacement has 4 and would be
    // refused at the beginning of such a picture, so using it for the remaining row would break
    // what was checked.
    make("#draw_image");
    right(1, {1, 2, 3}, "i", {7, 7, 7, 7, 7, 7});
    p.send(obj, 0, "tile");
    p.send(src, 0, "packets 6");
    p.send(src, 0, "partial 6 2 2 3");
    right(1, {1, 1, 4}, "i", {1, 1, 1, 1});
    p.send(src, 0, "more 6");
    // Both rows show the old image, tiled over all 12 values.
    EXPECT_EQ(take().values, Values(12, 7));
    // an image without rows or columns draws nothing, tiled or not
    for (const char* tile : {"tile 0", "tile 1"})
        for (auto dims : {std::vector<int>{0, 2, 3}, std::vector<int>{2, 0, 3}}) {
            // With tiling on, a size of 0 leaves nothing to wrap the coordinates by, so the box
            // has to deal with it before any remainder is taken.
            p.send(obj, 0, tile);
            right(1, dims, "i", {});
            EXPECT_EQ(run("i", {2, 2, 3}, iota(12)).values, iota(12)) << tile;
        }
    expect_quiet();
}

struct LayerTest : DrawingTest {};

// Unlike #draw_image, the picture on the left carries the weights and lies on top, and the result
// is int32 whatever the input type.
TEST_F(LayerTest, CompositeAgainstAReference) {
    const int h = 3, w = 5;
    for (const TypeCase& t : streamed_types()) {
        // Float grids are refused by this box, as the Refusals test checks.
        if (t.alias[0] == 'f') continue;
        bool wide = t.alias[0] != 'b';
        Values under = picture(h, w, 3, [](int y, int x, int c) { return (y * 50 + x * 20 + c * 9) % 256; });
        Values top = picture(h, w, 4, [&](int y, int x, int c) {
            // Types wider than uint8 also get weights outside 0 to 255, such as -3 and 300, which
            // extrapolate beyond the two colours. For uint8 the fourth entry, 256, is replaced by
            // 7 because it doesn't fit.
            const double a[] = {0, 255, 128, 256, 1, -3, 300};
            double v = (x * 31 + y * 17 + c) % 256;
            if (c == 3) return wide ? a[(y * w + x) % 7] : a[(y * w + x) % 5] == 256 ? 7 : a[(y * w + x) % 5];
            // Negative colours in column 2 tell flooring from truncation.
            return wide && x == 2 ? -v : v;
        });
        make("#layer");
        right(1, {h, w, 3}, t.alias, under);
        KeptGrid g = run(t.alias, {h, w, 4}, top, "8 12");
        Values want;
        for (int i = 0; i < h * w; i++)
            for (int c = 0; c < 3; c++) {
                double s = top[size_t(i * 4 + c)], a = top[size_t(i * 4 + 3)], d = under[size_t(i * 3 + c)];
                // At weight 256 the top colour replaces the lower one entirely, and at 0 the lower
                // one stays. The sum is floored: -11.5 becomes -12, where #draw_image truncates.
                double v = std::floor((s * a + d * (256 - a)) / 256);
                if (!wide) v = double(int64(v) & 255);
                // The reference reduces the result to the input's width, although it is delivered
                // as int32.
                if (t.alias[0] == 's') v = double(int16(int64(v)));
                want.push_back(v);
            }
        EXPECT_EQ(g.values, want) << t.name;
        EXPECT_EQ(g.type(), "int32");
        EXPECT_EQ(g.dims(), "Dim[3,5,3]");
    }
    expect_quiet();
}

// A picture under way keeps the r it began with.
TEST_F(LayerTest, NewRightPictureDuringAPicture) {
    make("#layer");
    // With weights of 0 the output equals r, so 256 in all six values proves which r was used: 256
    // * 256 / 256 = 256.
    right(1, {1, 2, 3}, "i", {256, 256, 256, 256, 256, 256});
    p.send(src, 0, "packets 4");
    p.send(src, 0, "values 0 0 0 0");
    p.send(src, 0, "partial 4 1 2 4");
    // The new picture is 3 x 1 and wouldn't fit the 1 x 2 picture under way, so a switch halfway
    // would read with the wrong layout.
    right(1, {3, 1, 3}, "i", {0});
    p.send(src, 0, "more 4");
    EXPECT_EQ(take().values, Values(6, 256));
    expect_quiet();
}

TEST_F(LayerTest, Refusals) {
    make("#layer");
    // The default r is a black pixel: 100 * 128 / 256 = 50. It is one pixel wide, so wider
    // pictures are refused until r is replaced.
    EXPECT_EQ(run("i", {1, 1, 4}, {100, 100, 100, 128}).values, (Values{50, 50, 50}));
    expect_refusals({
        {0, "2 2 4 # 0", "same width please"},
        {0, "1 1 4 b # 0", "same type please (in has uint8; r has int32)"},
        {0, "4 4 3 # 0", "(red,green,blue,alpha) channels please"},
        {0, "4 4 # 0", "(height,width,chans) dimensions please"},
        {0, "1 1 4 f # 0", "number type float32 not supported here"},
        {1, "4 4 4 # 0", "(red,green,blue) channels please"},
        {1, "4 4 # 0", "(height,width,chans) dimensions please"},
        {1, "1 2 3 f # 0", "number type float32 not supported here"},
    });
    EXPECT_TRUE(got_nothing());
    right(1, {1, 2, 3}, "i", {200, 200, 200, 0, 0, 0});
    // One pixel against r's two columns fails on width; against the 2 x 1 picture below, the width
    // fits and the height is refused.
    feed("i", {1, 1, 4}, {0});
    expect_error("same width please");
    right(1, {2, 1, 3}, "i", {0});
    feed("i", {1, 1, 4}, {0});
    expect_error("same height please");
    EXPECT_FALSE(p.obj("#layer 1"));
    expect_error("got 1 args instead of 0");
}

// Sums beyond 64 bits still keep the low bits of the floored quotient.
TEST_F(LayerTest, ExtremeInt32Values) {
    __extension__ typedef __int128 wide;
    // The first product alone can be 2^62 and the second slightly more, so their sum passes 2^63
    // and needs 128 bits. The shift by 8 divides by 256 rounding down, also for negative sums, and
    // the casts keep the low 32 bits.
    auto blend = [](int64 s, int64 a, int64 d) { return double(int32(uint32(uint64((wide(s) * a + wide(d) * (256 - a)) >> 8)))); };
    const int64 lo = -2147483648LL, hi = 2147483520LL;  // the int32 extremes a float atom holds
    make("#layer");
    p.send(obj, 1, "1 1 3 i # 2147483520 0 -2147483648");
    p.send(obj, 0, "1 1 4 i # -2147483648 2147483520 5 -2147483648");
    // The arguments are top colour, weight and lower colour, taken channel by channel from the two
    // messages; the weight is the lowest int32 throughout.
    EXPECT_EQ(take().values, (Values{blend(lo, lo, hi), blend(hi, lo, 0), blend(5, lo, lo)}));
    expect_quiet();
}
