// #for: ranges and coordinate grids, checked against a plain count.
#include "grid_patch_support.hpp"

using namespace vxtest;

// Tests that depend on stored state wire their own boxes, because generated() makes a new box on
// each call and keeps nothing between calls.
struct GridForTest : GridPatch {
    // The lines #print shows for what a [#for ...] box sends on bang.
    Lines generated(const std::string& args, const std::string& trigger = "bang") {
        t_object* f = box("#for " + args);
        // A box that could not be made comes back as a line of text, so the case fails its
        // comparison instead of sending to a null pointer.
        if (!f) return {"(not created)"};
        t_object* pr = printer();
        p.connect(f, 0, pr, 0);
        // The trigger goes to inlet 0 and may be any message, so the same helper serves a bang, a
        // typed start such as "list f # 1" or a bad "to".
        p.send(f, 0, trigger);
        return lines(pr);
    }
};

TEST_F(GridForTest, RangesAndCoordinates) {
    // The end is excluded and the count rounds up: 0 10 3 gives 4 values, as 9 is still below 10.
    // A step that points away from the end gives an empty grid and no error. With vectors, each
    // coordinate gets its own axis and a last dimension holds the coordinates, so (0 0) (2 3) is 2
    // by 3 by 2. For uint8, 200 and 250 fit below 255, and the following 300 ends the range
    // without wrapping round.
    struct { const char* args; Lines want; } cases[] = {
        {"0 5 1", {"Dim[5]: 0 1 2 3 4"}},
        {"0 5", {"Dim[5]: 0 1 2 3 4"}},
        {"0 10 3", {"Dim[4]: 0 3 6 9"}},
        {"5 0 -1", {"Dim[5]: 5 4 3 2 1"}},
        {"-3 3 2", {"Dim[3]: -3 -1  1"}},
        {"0 0 1", {"Dim[0]: "}},
        {"5 0 1", {"Dim[0]: "}},
        {"0 -5 3", {"Dim[0]: "}},
        {"0 10 -1", {"Dim[0]: "}},
        {"2.7 5.9", {"Dim[3]: 2 3 4"}},  // creation numbers are truncated
        {"(0 0) (2 3)", {"Dim[2,3,2]: ", "(0 0)(0 1)(0 2)", "(1 0)(1 1)(1 2)"}},
        {"(0 0) (0 3)", {"Dim[0,3,2]: "}},
        {"(0) (5)", {"Dim[5,1]: ", "0", "1", "2", "3", "4"}},
        {"(1 10) (3 4) (1 -3)", {"Dim[2,2,2]: ", "( 1 10)( 1  7)", "( 2 10)( 2  7)"}},
        {"(b 200) (b 255) (b 50)", {"Dim[2,1](uint8): ", "200", "250"}},
        {"(f 0) (f 1) (f 0.25)", {"Dim[1,1](float32): ", "         0"}},
        {"(f 0) (f 5) (f 0.5)", {"Dim[9,1](float32): ", "         0", "       0.5", "         1", "       1.5", "         2",
                                 "       2.5", "         3", "       3.5", "         4"}},
        {"(f 1) (f -1) (f -0.5)", {"Dim[3,1](float32): ", "         1", "       0.5", "         0"}},
        {"(s -32768) (s 32767) (s 30000)", {"Dim[3,1](int16): ", "-32768", " -2768", " 27232"}},
        // bounds far apart: no count overflows
        {"(-2147483648) (2147483520) (2147483520)", {"Dim[3,1]: ", "-2147483648", "       -128", " 2147483392"}},
        {"(2147483520) (-2147483648) (-2147483648)", {"Dim[2,1]: ", "2147483520", "      -128"}},
    };
    for (auto& c : cases) EXPECT_EQ(generated(c.args), c.want) << c.args;
    expect_quiet();
}

// Every axis against a plain loop, for each element type, through the values
// #print shows.
TEST_F(GridForTest, CountsMatchAPlainLoop) {
    // Both step signs occur, as do ranges that the step divides (-6 to 6 by 4) and does not (0 to
    // 7 by 2). The range from 1 to 1 is empty, so the bare word "list" is expected for it.
    struct { int from, to, step; } axes[] = {{0, 7, 2}, {3, -4, -3}, {1, 1, 5}, {-6, 6, 4}, {9, 0, -2}};
    // uint8 is not among the types, as several axes hold negative numbers that it cannot
    // represent.
    for (const char* type : {"s", "i", "f"}) {
        for (auto& a : axes) {
            int count = 0;
            // The comparison turns with the sign of the step and leaves the end out: 3 to -4 by -3
            // visits 3, 0 and -3, then stops at -6 with a count of 3.
            for (int v = a.from; a.step > 0 ? v < a.to : v > a.to; v += a.step) count++;
            // All three arguments carry the same type mark because #for refuses mixed types. The
            // first axis in int16 reads (s 0) (s 7) (s 2).
            std::string args = std::string("(") + type + " " + std::to_string(a.from) + ") (" + type + " " +
                               std::to_string(a.to) + ") (" + type + " " + std::to_string(a.step) + ")";
            t_object* f = box("#for " + args);
            recorder(wire(f, "#to_list"));
            records.clear();
            p.send(f, 0, "bang");
            std::string want = "list";
            // The axes are small whole numbers, so the float32 runs give the same text as the
            // integer ones.
            for (int i = 0; i < count; i++) want += " " + std::to_string(a.from + i * a.step);
            EXPECT_EQ(records_of(), Lines{want}) << args;
        }
    }
    expect_quiet();
}

TEST_F(GridForTest, InletsStoreAndTheLeftOneGenerates) {
    t_object* f = box("#for 0 3 1");
    t_object* pr = printer();
    p.connect(f, 0, pr, 0);
    p.send(f, 1, "float 5");
    p.send(f, 2, "float 2");
    EXPECT_TRUE(lines(pr).empty());
    // The end 5 and the step 2 were stored by the other two inlets, so this start gives 2 and 4.
    p.send(f, 0, "float 2.7");  // from becomes the int32 2, and generates
    EXPECT_EQ(lines(pr), (Lines{"Dim[2]: 2 4"}));
    p.send(f, 0, "set 1");
    // Nothing is left of the line printed before, as lines() returns only what has come since its
    // last call. An empty result therefore shows that set stored its value without generating.
    EXPECT_TRUE(lines(pr).empty());
    p.send(f, 0, "bang");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2]: 1 3"}));
    // The three bounds can also be set by name at the left inlet, and none of these messages
    // generates. The single line after the bang shows that.
    p.send(f, 0, "from 0");
    p.send(f, 0, "to 3");
    p.send(f, 0, "step 1");
    p.send(f, 0, "bang");
    EXPECT_EQ(lines(pr), (Lines{"Dim[3]: 0 1 2"}));
    // vectors through the inlets
    p.send(f, 1, "2 2");
    p.send(f, 2, "1 1");
    // The start goes last because it generates at once: the end and the step must already be
    // pairs, or the dimensions would not match.
    p.send(f, 0, "0 0");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2,2,2]: ", "(0 0)(0 1)", "(1 0)(1 1)"}));
    // The first axis now runs from 1 to 2 and has one value, the second still has two, hence 1 by
    // 2 pairs.
    p.send(f, 0, "set 1 0");
    p.send(f, 0, "bang");
    EXPECT_EQ(lines(pr), (Lines{"Dim[1,2,2]: ", "(1 0)(1 1)"}));
    expect_quiet();
}

TEST_F(GridForTest, RefusedGenerationsSendNothing) {
    // A step of 0.5 counts as zero because it is cut to an integer first. The size limit applies
    // to elements, not points: (1 1073741824) makes 1073741824 pairs, which is 2147483648 elements
    // and one too many. 46341 squared is already 2147488281 before the pairs double it. An empty
    // first axis does not excuse a second one whose own count passes the limit, as in (0 0) (0
    // -2147483648) (1 -1).
    struct { const char* args; const char* trigger; const char* error; } cases[] = {
        {"0 10 0", "bang", "[#for 0 10 0] inlet 0 method bang: step must not contain zeroes"},
        {"0 1 0.5", "bang", "step must not contain zeroes"},
        {"(0 0) 5", "bang", "dimension mismatch: from:Dim[2] to:Dim[] step:default"},
        {"(0 0) (1 1) 1", "bang", "dimension mismatch: from:Dim[2] to:Dim[2] step:Dim[]"},
        {"0 5", "list f # 1", "[#for 0 5] inlet -1 method grid: same type please (*from has float32; to has int32)"},
        {"0 5 (s 1)", "bang", "same type please (*from has int32; step has int16)"},
        {"(0 0 0 0 0 0 0 0 0 0 0 0 0 0 0) (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1)", "bang", "too many dimensions"},
        {"(0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0) (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1)", "bang",
         "too many dimensions"},
        // a zero in the step is reported first, however long the start
        {"(0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0) (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1) "
         "(1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0)",
         "bang", "step must not contain zeroes"},
        {"0 5", "to", "method to: got 0 args instead of 1"},
        {"0 5", "from x", "method from: can't convert to grid: x"},
        // counts beyond what a grid may hold, computed without overflow
        {"0 -2147483648 -1", "bang", "inlet 0 method bang: grid too big: more than 2147483647 elements"},
        {"-2147483648 2147483520", "bang", "grid too big"},
        {"(0 0) (46341 46341)", "bang", "grid too big"},
        {"(0 0) (1 1073741824)", "bang", "grid too big"},
        {"(0 0) (0 -2147483648) (1 -1)", "bang", "grid too big"},
        {"(f 0) (f 1e10)", "bang", "grid too big"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(generated(c.args, c.trigger), Lines{}) << c.args;
        expect_error(c.error);
    }
    // a float32 start stays stored although its generation was refused
    t_object* f = box("#for 0 3");
    t_object* pr = printer();
    p.connect(f, 0, pr, 0);
    p.send(f, 0, "list f # 1");
    // Drops the type error that the line above causes, since the end is still an int32 at that
    // point.
    con.clear();
    // Once the end is float32 too, the bang uses the stored start of 1 and gives 1 and 2. No step
    // was given, so only these two types have to agree.
    p.send(f, 1, "list f # 3");
    p.send(f, 0, "bang");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2](float32):          1          2"}));
    // an empty axis beside one of the largest count gives an empty grid
    EXPECT_EQ(generated("(0 0) (0 2147483520)"), Lines{"Dim[0,2147483520,2]: "});
    // 14 coordinates are the most
    EXPECT_EQ(generated("(0 0 0 0 0 0 0 0 0 0 0 0 0 0) (1 1 1 1 1 1 1 1 1 1 1 1 1 1)"),
              Lines{"Dim[1,1,1,1,1,1,1,1,1,1,1,1,1,1,14]:  (not printed)"});
    expect_quiet();
}

TEST_F(GridForTest, CreationAndAttributes) {
    // Two or three arguments are accepted; these have none, one and four.
    for (const char* bad : {"#for", "#for 1", "#for 1 2 3 4"}) {
        EXPECT_FALSE(p.obj(bad));
        expect_error(std::string("[") + bad + "]: got ");
    }
    EXPECT_FALSE(p.obj("#for x 1"));
    expect_error("[#for x 1]: can't convert to grid: x");
    t_object* f = box("@for 0 5");
    recorder(f);
    p.send(f, 0, "get step");
    p.send(f, 0, "get from");
    p.send(f, 0, "step 2");
    p.send(f, 0, "get step");
    // The number tells whether a grid is stored, not what it holds: the start is 0 yet reports 1,
    // and the step reports 0 until one is set, then 1 although it is 2.
    EXPECT_EQ(records_of(), (Lines{"step 0", "from 1", "step 1"}));
    records.clear();
    p.send(f, 0, "get");
    // Sorting keeps the order in which a plain get lists the attributes out of the comparison.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records_of(), (Lines{"from 1", "step 1", "to 1"}));
    p.send(f, 0, "get what");
    expect_error("method get: unknown attr what");
}

// Vectors leave 64 at a time (here 320 elements, past the size that the
// outlet would gather), the rest in one last send.
TEST_F(GridForTest, SendsOf64Vectors) {
    // Each vector has 5 numbers, so 64 of them make 320. 2 times 65 is 130 vectors: two full sends
    // and 2 vectors, or 10 numbers, left over. 2 times 64 fills two sends exactly, and no empty
    // third one may follow.
    struct { const char* args; std::vector<long> packets; } cases[] = {
        {"(0 0 0 0 0) (1 1 1 2 65)", {320, 320, 10}},
        {"(0 0 0 0 0) (1 1 1 2 64)", {320, 320}},
        {"(0 0 0 0 0) (1 1 1 1 3)", {15}},
    };
    for (auto& c : cases) {
        t_object* f = kept_box("#for " + std::string(c.args));
        p.send(f, 0, "bang");
        EXPECT_EQ(take().packets, c.packets) << c.args;
    }
    expect_quiet();
}

// Many packets' worth, against a plain odometer.
TEST_F(GridForTest, LargeGridsMatchAPlainOdometer) {
    t_object* f = box("#for (0 -5 7) (20 31 -1) (1 2 -3)");
    recorder(wire(f, "#to_list"));
    p.send(f, 0, "bang");
    std::string want = "list";
    int n = 0;
    // The last coordinate turns fastest, and each point adds its three numbers in the order of the
    // axes.
    for (int a = 0; a < 20; a++)
        for (int b = -5; b < 31; b += 2)
            for (int c = 7; c > -1; c -= 3, n++) want += " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    // Checks the loops themselves: 20 values of a, 18 of b (-5 to 29) and 3 of c (7, 4, 1) make
    // 1080 points.
    EXPECT_EQ(n, 20 * 18 * 3);
    EXPECT_EQ(records_of(), Lines{want});
    records.clear();
    // One axis of 14285 values, ending at 99998. Five digits still print in full in the message
    // text, which larger numbers may not.
    t_object* g = box("#for 10 100000 7");
    recorder(wire(g, "#to_list"));
    p.send(g, 0, "bang");
    want = "list";
    for (int v = 10; v < 100000; v += 7) want += " " + std::to_string(v);
    EXPECT_EQ(records_of(), Lines{want});
    expect_quiet();
}

// A bound set by its message while a grid for it still streams in: the rest
// of the stream must not be written past the grid the message left.
TEST_F(GridForTest, BoundSetByAMessageWhileItsInletReceivesOne) {
    for (int inlet : {1, 2}) {
        t_object* f = box("#for 0 5 1");
        t_object* src = box("vxtest/gsrc");
        p.connect(src, 0, f, inlet);
        p.send(src, 0, "packets 300");
        // Leaves a grid of 600 elements half received, so that the next message replaces the bound
        // in the middle of the stream.
        p.send(src, 0, "partial 300 600");
        p.send(f, 0, inlet == 1 ? "to 3" : "step 1");
        p.send(src, 0, "more 300");
        t_object* pr = printer();
        p.connect(f, 0, pr, 0);
        p.send(f, 0, "bang");
        // The value from the message must win over the stream: an end of 3 gives three values, and
        // a step of 1 gives the five of the box's own arguments.
        EXPECT_EQ(lines(pr), Lines{inlet == 1 ? "Dim[3]: 0 1 2" : "Dim[5]: 0 1 2 3 4"});
        con.clear();
    }
}
