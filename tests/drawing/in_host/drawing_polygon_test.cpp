// #draw_polygon: filled, outlined and dotted polygons, against pictures
// worked out by hand and against a per-pixel crossing count.
#include "drawing_support.hpp"

using namespace vxtest;

namespace {

// A one-channel picture as rows of digits.
Lines digits(const KeptGrid& g) {
    // Expects values from 0 to 9, one character each. A grid that isn't three-dimensional, or has
    // no columns, gives no lines; testing w in the loop condition also prevents a step of 0 that
    // would never end.
    Lines r;
    int w = g.dim.n == 3 ? g.dim[1] : 0;
    for (size_t i = 0; w && i < g.values.size(); i += size_t(w)) {
        std::string row;
        for (int x = 0; x < w; x++) row += char('0' + int(g.values[i + size_t(x)]));
        r.push_back(row);
    }
    return r;
}

// Vertices are row and column pairs, and the last one connects back to the first. This and
// square_back trace the same square in opposite directions.
const char* square = "(4 2 # 0 0 0 4 4 4 4 0)";
const char* square_back = "(4 2 # 4 0 4 4 0 4 0 0)";
const char* triangle = "(3 2 # 0 0 4 4 4 0)";
// The same square traced twice in the same direction, so each side is crossed twice: the fill
// rules then disagree.
const char* twice = "(8 2 # 0 0 0 4 4 4 4 0 0 0 0 4 4 4 4 0)";

// One drawing with its expected result, written as rows of digits so that a failure can be read as
// a picture.
struct PolyCase {
    std::string args;      // op and polygon, colour (1)
    std::string messages;  // sent before the picture, separated by ';'
    Lines want;            // the 6 x 6 picture of zeros afterwards
};

}  // namespace

struct DrawPolygonTest : DrawingTest {
    // Builds a box for each case, applies its messages in order at inlet 0, then sends the
    // picture. Settings therefore don't leak from one case into the next.
    void run_cases(const std::vector<PolyCase>& cases) {
        for (const PolyCase& c : cases) {
            std::string text = "#draw_polygon " + c.args;
            if (!make(text)) continue;
            std::istringstream ms(c.messages);
            // Splits at the semicolons; an empty string sends nothing and leaves the default
            // settings.
            for (std::string m; std::getline(ms, m, ';');)
                if (!m.empty()) p.send(obj, 0, m);
            EXPECT_EQ(digits(run("i", {6, 6, 1}, {0})), c.want) << text << " / " << c.messages;
        }
        expect_quiet();
    }
};

TEST_F(DrawPolygonTest, SquareInEveryMode) {
    // A fill excludes the far edges: corners at 0 and 4 cover rows and columns 0 to 3. The outline
    // below includes row 4 and column 4.
    const Lines fill = {"111100", "111100", "111100", "111100", "000000", "000000"};
    const Lines outline = {"111110", "100010", "100010", "100010", "111110", "000000"};
    // Edges are numbered from 0 in vertex order. "omit last" drops the closing edge, here the left
    // side. "omit odd" drops edges 1 and 3, the two vertical sides; a fill then has nothing left
    // to cross a row, so it stays empty. The last square reaches past the picture on all sides and
    // is clipped to it.
    run_cases({
        {std::string("put (1) ") + square, "", fill},
        {std::string("put (1) ") + square_back, "", fill},
        {std::string("put (1) ") + square, "draw line", outline},
        {std::string("put (1) ") + square, "draw point",
         {"100010", "000000", "000000", "000000", "100010", "000000"}},
        {std::string("put (1) ") + square, "draw line;omit last",
         {"111110", "000010", "000010", "000010", "111110", "000000"}},
        {std::string("put (1) ") + square, "draw line;omit odd",
         {"111100", "000000", "000000", "000000", "111100", "000000"}},
        {std::string("put (1) ") + square, "omit odd",
         {"000000", "000000", "000000", "000000", "000000", "000000"}},
        {std::string("put (1) (4 2 # -2 -2 -2 10 10 10 10 -2)"), "",
         {"111111", "111111", "111111", "111111", "111111", "111111"}},
    });
}

// Row y of the filled triangle runs from column 0 up to but excluding column y, so row 0 is empty
// and row 3 has three pixels.
TEST_F(DrawPolygonTest, TrianglesSegmentsAndSingleVertices) {
    const Lines none = {"000000", "000000", "000000", "000000", "000000", "000000"};
    // Two vertices make a closed path that goes there and back, so "+" counts each pixel of the
    // segment twice unless the last edge is omitted. A single vertex encloses nothing but still
    // marks its pixel as a line or point, until "omit last" removes that too.
    run_cases({
        {std::string("put (1) ") + triangle, "", {"000000", "100000", "110000", "111000", "000000", "000000"}},
        {std::string("put (1) ") + triangle, "draw line",
         {"100000", "100000", "110000", "101000", "111100", "000000"}},
        {"+ (1) (2 2 # 1 0 3 5)", "draw line;omit last",
         {"000000", "100000", "111000", "000110", "000000", "000000"}},
        {"+ (1) (2 2 # 1 0 3 5)", "draw line", {"000000", "200000", "222000", "000220", "000000", "000000"}},
        {"+ (1) (2 2 # 1 0 3 5)", "draw point", {"000000", "100000", "000000", "000001", "000000", "000000"}},
        {"put (1) (1 2 # 2 3)", "", none},
        {"put (1) (1 2 # 2 3)", "draw line", {"000000", "000000", "000100", "000000", "000000", "000000"}},
        {"put (1) (1 2 # 2 3)", "draw point", {"000000", "000000", "000100", "000000", "000000", "000000"}},
        {"put (1) (1 2 # 2 3)", "draw line;omit last", none},
        {"put (1) (1 2 # 2 3)", "draw point;omit last", none},
    });
}

TEST_F(DrawPolygonTest, FillRulesOnATwiceTracedSquare) {
    const Lines none = {"000000", "000000", "000000", "000000", "000000", "000000"};
    auto inner = [](char d) {
        std::string r = std::string(4, d) + "00";
        return Lines{r, r, r, r, "000000", "000000"};
    };
    // Left of an inner pixel lie two crossings in the same direction. Two is even, so the default
    // rule leaves it empty; the directions sum to 2 or -2, which winding paints once and multi
    // adds twice.
    run_cases({
        {std::string("+ (1) ") + twice, "", none},
        {std::string("+ (1) ") + twice, "rule winding", inner('1')},
        {std::string("+ (1) ") + twice, "rule multi", inner('2')},
    });
}

// The rasteriser against a per-pixel reference: a pixel of row y is inside
// where the edges crossing row y (y1 <= y < y2) at columns <= x count odd
// (even-odd), or their directions sum to non-zero (winding) or to s, which
// adds the colour |s| times (multi). Random polygons, all four types, spans
// across the 16-pixel blocks, packets that split rows.
TEST_F(DrawPolygonTest, RandomPolygonsAgainstCrossingCounts) {
    const int h = 23, w = 41, ch = 2;
    // A fixed seed repeats the same polygons on each run, so a failure can be reproduced.
    Lcg rng(7);
    for (const TypeCase& t : streamed_types()) {
        for (const char* rule : {"oddeven", "winding", "multi"}) {
            for (int trial = 0; trial < 6; trial++) {
                int n = rng.range(3, 7);
                std::vector<int> vy, vx;
                Values poly;
                for (int k = 0; k < n; k++) {
                    // The ranges reach past the picture on all four sides, so clipping is
                    // exercised as well.
                    vy.push_back(rng.range(-4, h + 3)), vx.push_back(rng.range(-6, w + 5));
                    poly.push_back(vy.back()), poly.push_back(vx.back());
                }
                if (!make("#draw_polygon +")) return;
                right(1, {2}, t.alias, {1, 2});
                right(2, {n, 2}, "i", poly);
                p.send(obj, 0, std::string("rule ") + rule);
                // Small starting values leave room for the multi rule to add the colour several
                // times.
                Values in = picture(h, w, ch, [](int y, int x, int c) { return (y * 3 + x + c) % 7; });
                KeptGrid g = run(t.alias, {h, w, ch}, in, "37 500");
                Values want = in;
                for (int y = 0; y < h; y++) {
                    for (int x = 0; x < w; x++) {
                        long count = 0, sum = 0;
                        for (int k = 0; k < n; k++) {
                            // The modulo joins the last vertex to the first, which closes the
                            // polygon.
                            int y1 = vy[k], x1 = vx[k], y2 = vy[(k + 1) % n], x2 = vx[(k + 1) % n];
                            // The direction has to be taken before the ends are swapped, since
                            // afterwards y1 is never greater than y2.
                            int dir = y1 < y2 ? -1 : y1 > y2 ? 1 : 0;
                            if (y1 > y2) std::swap(y1, y2), std::swap(x1, x2);
                            // Counting the upper end but not the lower means that a vertex shared
                            // by two edges isn't crossed twice. It also discards horizontal edges,
                            // for which the slope below would divide by zero.
                            if (!(y1 <= y && y < y2)) continue;
                            // Slope in columns per row with 16 fraction bits; adding 32768 rounds
                            // to the nearest column. An edge from (0, 0) to (3, 1) has m = 65536 /
                            // 3 = 21845, so row 1 gives 54613 >> 16 = 0 and row 2 gives 76458 >>
                            // 16 = 1.
                            int m = (x2 - x1) * 65536 / (y2 - y1);
                            int col = x1 + (((y - y1) * m + 32768) >> 16);
                            // A crossing counts from its own column onwards, so a span includes
                            // its left edge and excludes its right one.
                            if (col <= x) count++, sum += dir;
                        }
                        long times = std::string(rule) == "oddeven" ? count % 2
                                     : std::string(rule) == "winding" ? sum != 0 : std::labs(sum);
                        // Channel c of the colour is c + 1, matching the {1, 2} sent to inlet 1.
                        for (int c = 0; c < ch; c++) want[size_t((y * w + x) * ch + c)] += double(times * (c + 1));
                    }
                }
                EXPECT_EQ(g.values, want) << t.name << " " << rule << " polygon " << words(poly);
                EXPECT_EQ(g.type(), t.name);
            }
        }
    }
    expect_quiet();
}

TEST_F(DrawPolygonTest, RowsNoLineTouchesPassUnchanged) {
    make("#draw_polygon");
    // Apart from pixel (0, 0), no value is 0, so a stray write of the colour 0 would show.
    Values in = picture(3, 5, 1, [](int y, int x, int) { return y * 10 + x; });
    for (const TypeCase& t : streamed_types()) {
        // The colour must have the picture's type, so it is sent again for each type.
        right(1, {1}, t.alias, {0});
        KeptGrid g = run(t.alias, {3, 5, 1}, in, "5");
        EXPECT_EQ(g.values, in) << t.name;
        EXPECT_EQ(g.dims(), "Dim[3,5,1]");
    }
    // a picture one pixel wide
    make("#draw_polygon put (7) (4 2 # 0 0 0 4 4 4 4 0)");
    // The square's columns 0 to 3 are clipped to the single column, leaving rows 0 to 3 painted.
    EXPECT_EQ(run("i", {6, 1, 1}, {0}).values, (Values{7, 7, 7, 7, 0, 0}));
    expect_quiet();
}

// Pictures of no channels take an empty colour in every mode: the colour's
// data is then null and nothing may be copied from it.
TEST_F(DrawPolygonTest, PicturesOfNoChannels) {
    for (const char* draw : {"fill", "line", "point"}) {
        make(std::string("#draw_polygon put (0 #) ") + square);
        p.send(obj, 0, std::string("draw ") + draw);
        // Rows and columns exist but hold no values, so the grid must still be announced with its
        // full shape and end properly.
        KeptGrid g = run("i", {3, 3, 0}, {});
        EXPECT_EQ(g.dims(), "Dim[3,3,0]") << draw;
        EXPECT_TRUE(g.values.empty()) << draw;
    }
    expect_quiet();
}

TEST_F(DrawPolygonTest, RefusedPicturesAndGrids) {
    make("#draw_polygon");
    // The default colour is int32, which a uint8 picture doesn't match; the colour on the next
    // lines has the right type but three channels for a picture of one.
    feed("b", {2, 2, 1}, {0});
    expect_error("same type please (in has uint8; color has int32)");
    right(1, {3}, "i", {1, 2, 3});
    feed("i", {2, 2, 1}, {0});
    expect_error("image does not have same number of channels (1) as stored color (3)");
    expect_refusals({
        {0, "float 3", "expecting 3 dimensions"},
        {0, "1 2 3", "expecting 3 dimensions"},
    });
    EXPECT_TRUE(got_nothing());
    // refused right grids keep the old ones
    expect_refusals({
        {1, "float 5", "expecting Dim[n], got Dim[]"},
        {2, "1 2 3 4 5 6", "expecting Dim[n,2] polygon"},
        {2, "1 2 f # 1 1", "number type float32 not supported here"},
    });
    // The same shape rules hold when color and polygon are set as attributes instead of through
    // their inlets.
    send_nested("color", "1 2 3 4");
    send_nested("polygon", "3 3 # 0");
    expect_error("expecting Dim[n,2] polygon");
    expect_refusals({
        {0, "draw circle", "unknown DrawMode 'circle' (want fill or line)"},
        {0, "omit all", "unknown OmitMode 'all' (want none or last or odd)"},
        {0, "rule even", "unknown Rule 'even' (want oddeven or winding or multi)"},
        {0, "op sqrt", "this Numop doesn't have two arguments"},
        {0, "op C.*", "works on groups of 2 numbers"},
    });
    // The refused operators left "put" in place.
    EXPECT_EQ(get("op"), "g: op put");
    EXPECT_EQ(get("color"), "g: color 1");
    p.send(obj, 0, "draw point");
    EXPECT_EQ(get("draw"), "g: draw 2");
    EXPECT_EQ(get("omit"), "g: omit 0");
    EXPECT_EQ(get("rule"), "g: rule 0");
    p.send(obj, 0, "draw line");
    EXPECT_EQ(get("draw"), "g: draw 1");
    p.send(obj, 0, "get nothing");
    expect_error("unknown attr nothing");
    for (const char* bad : {"#draw_polygon put 0 0 0", "#draw_polygon sqrt", "#draw_polygon put 5",
                            "#draw_polygon put (1) (1 2 3)"})
        EXPECT_FALSE(p.obj(bad)) << bad;
    // The message comes from the first creation in the list, the one with four arguments.
    expect_error("got 4 args instead of at least 0, at most 3");
}

// A polygon of another type is read as int32; the edge table follows every
// change, also during a picture, while the picture under way keeps its own.
TEST_F(DrawPolygonTest, PolygonChangesDuringAPicture) {
    make("#draw_polygon put (1)");
    // 4.7 and 4.2 are cut to 4, which gives the usual square; rounding 4.7 to 5 would move its
    // upper right corner.
    send_nested("polygon", "4 2 f # 0 0 0 4.7 4 4.2 4 0");
    EXPECT_EQ(digits(run("i", {6, 6, 1}, {0})),
              (Lines{"111100", "111100", "111100", "111100", "000000", "000000"}));
    p.send(src, 0, "packets 6");
    // Two of the six rows are sent before the polygon is replaced twice, first by a single vertex
    // and then by none. The remaining 24 values must still be drawn with the square.
    p.send(src, 0, "partial 12 6 6 1");
    send_nested("polygon", "1 2 # 0 0");
    p.send(obj, 2, "0 2 #");
    p.send(src, 0, "more 24");
    EXPECT_EQ(digits(take()), (Lines{"111100", "111100", "111100", "111100", "000000", "000000"}));
    // The empty polygon applies from this picture on and draws nothing.
    EXPECT_EQ(run("i", {2, 2, 1}, {0}).values, (Values{0, 0, 0, 0}));
    expect_quiet();
}

// Coordinates far beyond the fixed-point range draw within the picture and
// without arithmetic faults in every mode.
TEST_F(DrawPolygonTest, CoordinatesBeyondTheFixedPointRange) {
    make("#draw_polygon put (1)");
    right(2, {4, 2}, "i", {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9, 1e9, -1e9});
    // The square surrounds the whole picture, so all 12 pixels take the colour.
    EXPECT_EQ(run("i", {3, 4, 1}, {0}).values, Values(12, 1));
    right(2, {3, 2}, "i", {-2e9, -2e9, 2e9, 5, 3, 2e9});
    for (const char* draw : {"fill", "line", "point"})
        for (const char* omit : {"none", "odd"}) {
            p.send(obj, 0, std::string("draw ") + draw);
            p.send(obj, 0, std::string("omit ") + omit);
            // Checks that a complete picture of 5 * 7 values arrives, without comparing the
            // pixels.
            EXPECT_EQ(run("i", {5, 7, 1}, {0}).values.size(), 35u) << draw << " " << omit;
        }
    expect_quiet();
}
