// #redim and #import: grids in new shapes, and grids from messages and text.
#include "grid_patch_support.hpp"

using namespace vxtest;

namespace {
// An empty want means that the message must print nothing. One message may bring several grids,
// whose lines then follow each other in want.
struct ShapeCase {
    const char* input;
    Lines want;  // what #print shows, in order
};
}  // namespace

// obj and pr are the boxes under test and its printer. Each make() points them at a new pair,
// while the earlier boxes stay in the patch, unconnected to the new ones.
struct GridShape : GridPatch {
    t_object* obj = nullptr;
    t_object* pr = nullptr;
    void make(const std::string& text) {
        obj = box(text);
        pr = printer();
        if (obj) p.connect(obj, 0, pr, 0);
    }
    // The cases share one box, so what a case leaves behind in it is the start of the next one and
    // their order matters. lines() empties the printer each time, so want covers the current
    // message alone.
    void run(std::initializer_list<ShapeCase> cases, int inlet = 0) {
        for (const ShapeCase& c : cases) {
            p.send(obj, inlet, c.input);
            EXPECT_EQ(lines(pr), c.want) << c.input;
        }
    }
};

// Output element k is input element k modulo the input length: four values into six places give 1
// 2 3 4 1 2. An empty input gives zeros of its own number type. The dimensions stand in
// parentheses because the box takes at most one argument.
TEST_F(GridShape, RedimTruncatesRepeatsAndFills) {
    make("#redim (2 3)");
    run({
        {"1 2 3 4", {"Dim[2,3]: ", "1 2 3", "4 1 2"}},
        {"1 2 3 4 5 6 7 8 9 10", {"Dim[2,3]: ", "1 2 3", "4 5 6"}},
        {"float 7", {"Dim[2,3]: ", "7 7 7", "7 7 7"}},
        {"3 b # 1 2 3", {"Dim[2,3](uint8): ", "1 2 3", "1 2 3"}},
        {"0 f #", {"Dim[2,3](float32): ", "         0          0          0", "         0          0          0"}},
    });
    // Without an argument the target has no dimensions, which means one element: the first of the
    // input, or 0 if there is none.
    make("#redim");
    run({
        {"5 6 7", {"Dim[]: 5"}},
        {"bang", {"Dim[]: 0"}},
    });
    make("#redim 5");
    run({{"1 2", {"Dim[5]: 1 2 1 2 1"}}});
    make("#redim (3 0)");
    run({{"1 2", {"Dim[3,0]: "}}});
    make("@redim (0)");
    run({{"1 2", {"Dim[0]: "}}, {"bang", {"Dim[0]: "}}});
    expect_quiet();
}

// Every target length against k modulo a, across packet boundaries.
TEST_F(GridShape, RedimMatchesTheModuloRule) {
    for (int a : {0, 1, 7, 300, 5000}) {
        for (int b : {1, 6, 299, 301, 4097, 9001}) {
            Patch q;
            t_object* src = q.obj("vxtest/gsrc");
            t_object* r = q.obj("#redim " + std::to_string(b));
            // Read through #to_list because #print would cut rows of this length; its trunc goes
            // no higher than 240.
            t_object* l = q.obj("#to_list");
            t_object* rec = q.obj("vxtest/record r");
            q.connect(src, 0, r, 0);
            q.connect(r, 0, l, 0);
            q.connect(l, 0, rec, 0);
            q.send(src, 0, "packets 100 257 3000");
            records.clear();
            q.send(src, 0, "send " + std::to_string(a));
            std::string want = "list";
            // The test for a keeps the modulo from dividing by zero; an empty input is expected as
            // b zeros.
            for (int k = 0; k < b; k++) want += " " + std::to_string(a ? k % a : 0);
            EXPECT_EQ(records_of(), Lines{want}) << a << " to " << b;
        }
    }
    expect_quiet();
}

TEST_F(GridShape, RedimTargets) {
    make("#redim 2");
    // Sent to the right inlet, where the empty want checks that a new target alone prints nothing.
    // The number 3 becomes the one-dimensional shape Dim[3].
    run({{"float 3", {}}}, 1);
    run({{"1 2", {"Dim[3]: 1 2 1"}}});
    p.send(obj, 1, "2 2");
    run({{"float 9", {"Dim[2,2]: ", "9 9", "9 9"}}});
    // right inlet only stores; refusals keep the old target
    p.send(obj, 1, "list f # 2");
    expect_error("[#redim 2] inlet 1 method list: number type float32 not supported here");
    p.send(obj, 1, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    expect_error("[#redim 2] inlet -1 method grid: too many dimensions");
    p.send(obj, 1, "2 -1");
    expect_error("Dim: negative dimension");
    // 46341 is the smallest side whose square passes the 32-bit limit: 46340 * 46340 is 2147395600
    // and still fits.
    p.send(obj, 1, "46341 46341");
    expect_error("grid too big: Dim[46341,46341] would have 2147488281 elements (at most 2147483647)");
    // The last accepted target was 2 2, so this output shows that none of the four refusals
    // replaced it.
    p.send(obj, 0, "float 1");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2,2]: ", "1 1", "1 1"}));
    // Fifteen dimensions are accepted, one fewer than the list refused above.
    p.send(obj, 1, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 2");
    p.send(obj, 0, "1 2");
    EXPECT_EQ(lines(pr), (Lines{"Dim[1,1,1,1,1,1,1,1,1,1,1,1,1,1,2]:  (not printed)"}));
    for (const char* bad : {"#redim 1 2", "#redim x", "#redim (1 -2)", "#redim (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1)"}) {
        EXPECT_FALSE(p.obj(bad)) << bad;
        con.clear();
    }
    EXPECT_FALSE(p.obj("#redim (46341 46341)"));
    expect_error("[#redim (46341 46341)]: grid too big: Dim[46341,46341] would have 2147488281 elements");
    EXPECT_FALSE(p.obj("#redim 1 2"));
    expect_error("[#redim 1 2]: got 2 args instead of at least 0, at most 1");
}

// A new target that arrives while a grid passes through applies to the next.
TEST_F(GridShape, RedimTargetDuringAGrid) {
    t_object* src = box("vxtest/gsrc");
    make("#redim 3");
    p.connect(src, 0, obj, 0);
    // Announces two elements and delivers one, which leaves the grid open while the target
    // changes.
    p.send(src, 0, "partial 1 2");
    p.send(obj, 1, "4");
    p.send(src, 0, "more 1");
    EXPECT_EQ(lines(pr), (Lines{"Dim[3]: 0 1 0"}));
    p.send(src, 0, "send 2");
    EXPECT_EQ(lines(pr), (Lines{"Dim[4]: 0 1 0 1"}));
    // an input that stops short repeats what arrived, and 0 for the rest
    p.send(src, 0, "values 5 7");
    p.send(src, 0, "partial 1 2");
    p.send(src, 0, "drop");
    // The repeat runs over the announced length of 2, not over the single value that came: 5 and a
    // 0 for the missing one, twice. The output grid is completed even though the input is reported
    // as incomplete.
    EXPECT_EQ(lines(pr), (Lines{"Dim[4]: 5 0 5 0"}));
    expect_error("incomplete grid: 1 of 2");
}

// Values collect across messages until the shape is full, and the surplus opens the next grid:
// from six values 1 2 3 4 go out, and 5 6 wait for 7 8. reset fills an open grid with zeros and
// sends it; with nothing waiting it sends nothing.
TEST_F(GridShape, ImportFixedShape) {
    make("#import (2 2)");
    run({
        {"1 2 3 4 5 6", {"Dim[2,2]: ", "1 2", "3 4"}},
        {"7 8", {"Dim[2,2]: ", "5 6", "7 8"}},
        {"1 2 3 4 5 6", {"Dim[2,2]: ", "1 2", "3 4"}},
        {"reset", {"Dim[2,2]: ", "5 6", "0 0"}},
        {"reset", {}},
        {"bang", {}},
    });
    make("#import 3");
    // Floats are cut toward zero for an integer grid, so 1.9 and -1.9 become 1 and -1.
    run({{"float 1.9", {}}, {"float -1.9", {}}, {"float 4", {"Dim[3]:  1 -1  4"}}});
    make("#import 3 float32");
    run({{"0.5 1.5 2.5", {"Dim[3](float32):        0.5        1.5        2.5"}},
         {"float 0.5", {}},
         {"reset", {"Dim[3](float32):          0          0          0"}}});
    make("#import 4");
    run({{"symbol abcdef", {"Dim[4]:  97  98  99 100"}}, {"reset", {"Dim[4]: 101 102   0   0"}}});
    make("#import 9 b");
    // The atoms are joined as text with blanks between them, nine characters in all, which fills
    // the grid exactly: 32 is the blank and 51 the digit 3.
    run({{"to_ascii foo 3 bar", {"Dim[9](uint8): 102 111 111  32  51  32  98  97 114"}}});
    // wider values keep their low bits
    make("#import (2 2) b");
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, obj, 0);
    // In uint8, 300 keeps 300 - 256 = 44, and -1 becomes 255.
    p.send(src, 0, "values 1 2 300 -1");
    p.send(src, 0, "send 4");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2,2](uint8): ", "  1   2", " 44 255"}));
    expect_quiet();
}

// Each message makes one grid of its own shape, but the number type is that of the box: a uint8
// grid comes out as int32 until cast changes it. Text becomes one element per character, and an
// empty grid loses its shape, so 0 3 comes out as Dim[0].
TEST_F(GridShape, ImportPerMessage) {
    make("#import");
    run({
        {"3 4 b # 1 2 3", {"Dim[3,4]: ", "1 2 3 1", "2 3 1 2", "3 1 2 3"}},
        {"1 2 3", {"Dim[3]: 1 2 3"}},
        {"float 2.5", {"Dim[]: 2"}},
        {"symbol AB", {"Dim[2]: 65 66"}},
        {"to_ascii 0.5", {"Dim[3]: 48 46 53"}},
        {"0 3 #", {"Dim[0]: "}},
        {"bang", {"Dim[0]: "}},
    });
    t_atom empty;
    SETSYMBOL(&empty, gensym(""));
    p.send(obj, 0, &s_symbol, 1, &empty);
    EXPECT_EQ(lines(pr), Lines{"Dim[0]: "});
    p.send(obj, 0, "cast float32");
    run({{"3 4 b # 1 2 3", {"Dim[3,4](float32): ", "         1          2          3          1",
                            "         2          3          1          2", "         3          1          2          3"}},
         {"1.5 2.25", {"Dim[2](float32):        1.5       2.25"}}});
    make("#import per_message uint8");
    run({{"1 255 0", {"Dim[3](uint8):   1 255   0"}}, {"float 7", {"Dim[](uint8): 7"}}});
    expect_quiet();
}

TEST_F(GridShape, ImportTargetsAndModes) {
    make("#import");
    // Needed for the answers to get further down. The grids that go through the same outlet don't
    // disturb it, as records_of() leaves out their announcements.
    recorder(obj, 0, "r");
    p.send(obj, 1, "2 3");
    // Six of the seven values go out; the 7 stays behind in an open grid, which the next step
    // depends on.
    run({{"1 2 3 4 5 6 7", {"Dim[2,3]: ", "1 2 3", "4 5 6"}}});
    // an open grid is filled first, then the per-message grids follow
    p.send(obj, 1, "per_message");
    run({{"8 9 10 11 12", {"Dim[2,3]: ", " 7  8  9", "10 11 12"}}});
    // A target is read as a flat list of sizes whatever its own shape: this 2 by 2 grid means
    // Dim[1,2,3,4], or 24 elements. It also ends the per-message mode.
    p.send(obj, 1, "2 2 # 1 2 3 4");
    run({{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24",
          {"Dim[1,2,3,4]:  (not printed)"}}});
    p.send(obj, 1, "float 0");
    expect_error("[#import] inlet -1 method grid: target grid size must not be zero");
    p.send(obj, 1, "2 0 3");
    expect_error("target grid size must not be zero");
    p.send(obj, 1, "list f # 2");
    expect_error("[#import] inlet 1 method list: number type float32 not supported here");
    p.send(obj, 1, "46341 46341");
    expect_error("[#import] inlet -1 method grid: grid too big: Dim[46341,46341]");
    p.send(obj, 1, "float 2");
    run({{"5 6", {"Dim[2]: 5 6"}}});
    p.send(obj, 0, "per_message 0");
    p.send(obj, 0, "get per_message");
    p.send(obj, 0, "get cast");
    p.send(obj, 0, "cast f");
    p.send(obj, 0, "get cast");
    // The number type is reported as a number, not by the name it was set with: 2 for the initial
    // int32 and 4 after "cast f".
    EXPECT_EQ(records_of(), (Lines{"per_message 0", "cast 2", "cast 4"}));
    struct { const char* msg; const char* error; } refusals[] = {
        {"per_message 2", "[#import] inlet 0 method per_message: value 2.000000 is out of range"},
        {"cast 3", "[#import] inlet 0 method cast: expected number-type, got 3"},
        {"cast foo", "unknown number type \"foo\""},
        // grids of these types could never be filled
        {"cast int64", "[#import] inlet 0 method cast: type 'int64' not available here"},
        {"cast d", "[#import] inlet 0 method cast: type 'float64' not available here"},
        {"get dim", "unknown attr dim"},
    };
    for (auto& c : refusals) {
        p.send(obj, 0, c.msg);
        expect_error(c.error);
    }
    // Drops the earlier answers, so the one record that follows shows the type after all the
    // refusals: still 4.
    records.clear();
    p.send(obj, 0, "get cast");
    EXPECT_EQ(records_of(), Lines{"cast 4"});
    // without a target ever given, fixed-shape mode makes one-element grids
    make("#import");
    // The default shape has no dimensions and holds one element, so each value of a list fills a
    // grid by itself.
    p.send(obj, 0, "per_message 0");
    run({{"4 5", {"Dim[]: 4", "Dim[]: 5"}}});
}

TEST_F(GridShape, ImportCreation) {
    struct { const char* text; const char* error; } cases[] = {
        {"#import 1 int32 3", "too many arguments"},
        {"#import 1 3 3", "expected number-type (as symbol)"},
        {"#import 0", "target grid size must not be zero"},
        {"#import (2 0)", "target grid size must not be zero"},
        {"#import foo", "can't convert to grid: foo"},
        {"#import (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1)", "too many dimensions"},
        {"#import (2 -1)", "Dim: negative dimension"},
        {"#import (46341 46341)", "grid too big: Dim[46341,46341] would have 2147488281 elements"},
        {"#import 2 int64", "type 'int64' not available here"},
        {"#import per_message float64", "type 'float64' not available here"},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(p.obj(c.text)) << c.text;
        // At creation the error starts with the box text in brackets, where a message to a living
        // box names the inlet and method.
        expect_error(std::string("[") + c.text + "]: " + c.error);
    }
    make("@import (240 320 3) b");
    // No value has arrived yet, so there is no open grid to fill, however large the shape.
    p.send(obj, 0, "reset");
    EXPECT_TRUE(lines(pr).empty());
    p.send(obj, 0, "float 1");
    // The single value opened a grid of 240 * 320 * 3 = 230400 elements; reset supplies the other
    // 230399 as zeros.
    p.send(obj, 0, "reset");
    Lines got = lines(pr);
    ASSERT_EQ(got.size(), 52u);  // the header, maxrows rows and "..."
    EXPECT_EQ(got[0], "Dim[240,320,3](uint8): ");
    // Just the start is compared, because a row of 320 groups is cut by the printer's trunc limit.
    EXPECT_EQ(got[1].substr(0, 14), "(1 0 0)(0 0 0)");
    EXPECT_EQ(got[51], "...");
}

// per_message while a target grid is announced but not yet delivered: the
// end of that transfer finds no target grid and must not follow a null one.
TEST_F(GridShape, ImportPerMessageDuringATargetTransfer) {
    make("#import");
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, obj, 1);
    p.send(src, 0, "values 2 3");
    p.send(src, 0, "partial 1 2");
    p.send(obj, 1, "per_message");
    p.send(src, 0, "more 1");
    // Had the late target 2 3 been taken, three values would not have filled it and nothing would
    // print. Dim[3] shows that per_message won.
    run({{"5 6 7", {"Dim[3]: 5 6 7"}}});
    con.clear();
}

// Its own outlet wired back into its left inlet: the values that come back
// while the full grid is still being finished are dropped instead of waiting
// forever for room in the full one.
TEST_F(GridShape, ImportFedBackIntoItselfEnds) {
    make("#import 3");
    // Added after make() has connected the printer, so the box feeds both the printer and itself.
    p.connect(obj, 0, obj, 0);
    p.send(obj, 0, "symbol abc");
    Lines got = lines(pr);
    ASSERT_FALSE(got.empty());
    // The test fixes the first grid alone; what the returning values lead to after it, on the
    // outlet or the console, is left open.
    EXPECT_EQ(got[0], "Dim[3]: 97 98 99");
    con.clear();
}
