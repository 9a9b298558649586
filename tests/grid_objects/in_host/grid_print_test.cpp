// #print: the text layout, its settings, and where the lines go.
#include "grid_patch_support.hpp"

using namespace vxtest;

namespace {
// One table row. check() makes a new box for it, so settings of one row can't reach the next.
struct PrintCase {
    const char* create;    // the box text
    const char* settings;  // messages before the grid, separated by ';'
    const char* input;     // the message that brings the grid
    Lines want;
};

// Half-open range with a space before each number, so the result can follow "#" directly:
// numbers(0, 3) gives " 0 1 2".
std::string numbers(int from, int to) {
    std::string s;
    for (int i = from; i < to; i++) s += " " + std::to_string(i);
    return s;
}
std::string blanks(int n) { return std::string(size_t(n), ' '); }

// Splits at ';' and skips empty parts, so empty settings send nothing. The blank after a ';' stays
// in the message: "base 16; base 10" sends "base 16", then " base 10".
void send_all(Patch& p, t_object* o, const std::string& msgs) {
    std::istringstream in(msgs);
    for (std::string m; std::getline(in, m, ';');)
        if (!m.empty()) p.send(o, 0, m);
}
}  // namespace

struct GridPrintLayout : GridPatch {
    // Settings go in before the grid because they act on what is printed afterwards. A failed
    // ASSERT_TRUE leaves just this call, so the caller's loop goes on with its next row. The
    // closing expect_quiet() makes a row fail on stray console text even if its lines match.
    void check(const PrintCase& c) {
        t_object* o = printer(c.create);
        ASSERT_TRUE(o);
        send_all(p, o, c.settings);
        p.send(o, 0, c.input);
        EXPECT_EQ(lines(o), c.want) << c.create << " / " << c.settings << " / " << c.input;
        expect_quiet();
    }
};

TEST_F(GridPrintLayout, HeaderAndElements) {
    // Kept in a named string because the table stores just the pointer from c_str(), which must
    // stay valid until the loop has run.
    const std::string forty = "40 #" + numbers(0, 40);
    std::string first21;
    // The largest element is 39, so columns are two wide: 9 becomes " 9 " and 10 becomes "10 ".
    // The default limit ends the line after 21 elements of 3 characters, 63 in all, and a
    // one-dimensional grid gets no "..." there.
    for (int i = 0; i <= 20; i++) first21 += (i < 10 ? " " : "") + std::to_string(i) + " ";
    const PrintCase cases[] = {
        {"#print x", "", "2 3 # 1 2 3 4 5 6", {"x: Dim[2,3]: ", "1 2 3", "4 5 6"}},
        {"#print", "", "4 b # 0 10 200 7", {"Dim[4](uint8):   0  10 200   7"}},
        {"#print", "", "3 s # -5 3 12", {"Dim[3](int16): -5  3 12"}},
        {"#print", "", "2 f # 1.5 -0.25", {"Dim[2](float32):        1.5      -0.25"}},
        {"#print", "", "2 2 2 b # 0 1 2 3 4 5 6 7", {"Dim[2,2,2](uint8): ", "(0 1)(2 3)", "(4 5)(6 7)"}},
        {"#print", "", "1 1 1 1 # 5", {"Dim[1,1,1,1]:  (not printed)"}},
        {"#print", "", forty.c_str(), {"Dim[40]: " + first21}},
        // widths: the widest of the largest and the most negative element
        {"#print", "", "3 # -100 5 99", {"Dim[3]: -100    5   99"}},
        {"#print", "", "2 # 1000 -1", {"Dim[2]: 1000   -1"}},
        {"#print", "", "1 # -2147483648", {"Dim[1]: -2147483648"}},
        {"#print", "", "2 f # 1e+10 -1e-05", {"Dim[2](float32):      1e+10     -1e-05"}},
        // no dimension, floats and plain lists
        {"#print", "", "float 3.7", {"Dim[]: 3"}},
        {"#print", "", "float -3.7", {"Dim[]: -3"}},
        {"#print", "", "list # 4", {"Dim[]: 4"}},
        {"#print", "", "list f # 4", {"Dim[](float32):          4"}},
        {"#print", "", "1 2 3", {"Dim[3]: 1 2 3"}},
        // empty grids: the header alone, whatever the number of dimensions
        {"#print", "", "bang", {"Dim[0]: "}},
        {"#print", "", "0 3 b #", {"Dim[0,3](uint8): "}},
        {"#print", "", "1 0 1 1 #", {"Dim[1,0,1,1]: "}},
        // the parentheses of the name stay text
        {"#print (a)", "", "1 2", {"(a): Dim[2]: 1 2"}},
    };
    for (const PrintCase& c : cases) check(c);
}

TEST_F(GridPrintLayout, BasesTwoEightSixteen) {
    const PrintCase cases[] = {
        {"#print", "base 16", "3 b # 255 16 1", {"Dim[3](uint8):  FF  10   1"}},
        {"#print", "base 16", "2 # -255 255", {"Dim[2]:  -FF   FF"}},
        {"#print", "base 2", "3 b # 0 0 0", {"Dim[3](uint8):  0  0  0"}},
        {"#print", "base 2", "3 b # 5 1 0", {"Dim[3](uint8):  101    1    0"}},
        {"#print", "base 8", "3 s # 8 -64 7", {"Dim[3](int16):    10  -100     7"}},
        {"#print", "base 16", "2 f # 255.9 -0.5", {"Dim[2](float32): " + blanks(9) + "FF " + blanks(9) + "-0"}},
        {"#print", "base 16", "1 # -2147483648", {"Dim[1]:  -80000000"}},
        {"#print", "base 16", "2 f # 1e30 -1e30", {"Dim[2](float32): FFFFFFFFFFFFFFFF -FFFFFFFFFFFFFFFF"}},
        {"#print", "base 16; base 10", "2 # 10 11", {"Dim[2]: 10 11"}},
    };
    for (const PrintCase& c : cases) check(c);
}

// The trunc limit is compared after an element is written, so one element shows even with trunc 0.
// With trunc 4, "1 2 " has 4 characters and is not over; the 3 makes it 5 and the row gets "...".
// Each row counts from zero. The maxrows mark appears when rows are left out: two rows with
// maxrows 2 have none, and neither does an empty grid with maxrows 0.
TEST_F(GridPrintLayout, TruncAndMaxrows) {
    const PrintCase cases[] = {
        {"#print", "trunc 0", "3 # 1 2 3", {"Dim[3]: 1 "}},
        {"#print", "trunc 0", "2 3 # 1 2 3 4 5 6", {"Dim[2,3]: ", "1 ...", "4 ..."}},
        {"#print", "trunc 0", "2 1 # 1 2", {"Dim[2,1]: ", "1...", "2..."}},
        // over the limit only because of the last element: still marked
        {"#print", "trunc 4", "1 3 # 1 2 3", {"Dim[1,3]: ", "1 2 3..."}},
        {"#print", "trunc 5", "1 3 # 1 2 3", {"Dim[1,3]: ", "1 2 3"}},
        {"#print", "trunc 3", "2 3 2 # 0 1 2 3 4 5 6 7 8 9 1 2", {"Dim[2,3,2]: ", "(0 1...", "(6 7..."}},
        {"#print", "trunc 6", "1 3 2 # 0 1 2 3 4 5", {"Dim[1,3,2]: ", "(0 1)(2 ..."}},
        {"#print", "maxrows 0", "2 3 # 1 2 3 4 5 6", {"Dim[2,3]: ", "..."}},
        {"#print", "maxrows -1", "1 1 1 # 9", {"Dim[1,1,1]: ", "..."}},
        {"#print", "maxrows 2", "2 2 # 1 2 3 4", {"Dim[2,2]: ", "1 2", "3 4"}},
        {"#print", "maxrows 2", "3 2 # 1 2 3 4 5 6", {"Dim[3,2]: ", "1 2", "3 4", "..."}},
        {"#print", "maxrows 1", "3 1 2 # 1 2 3 4 5 6", {"Dim[3,1,2]: ", "(1 2)", "..."}},
        {"#print", "maxrows 0", "0 2 #", {"Dim[0,2]: "}},
        {"#print", "trunc 240", "3 # 1 2 3", {"Dim[3]: 1 2 3"}},
    };
    for (const PrintCase& c : cases) check(c);
}

TEST_F(GridPrintLayout, NameAndMaxrowsAreAttributes) {
    t_object* o = printer("#print");
    t_object* r = recorder(o);
    ASSERT_TRUE(r);
    p.send(o, 0, "get name");
    // A fraction is rounded here, so 2.5 reads back as 3.
    p.send(o, 0, "maxrows 2.5");
    p.send(o, 0, "get maxrows");
    p.send(o, 0, "name hello");
    p.send(o, 0, "get name");
    EXPECT_EQ(records_of(), (Lines{"name ", "maxrows 3", "name hello"}));
    p.send(o, 0, "2 # 1 2");
    t_atom empty;
    SETSYMBOL(&empty, gensym(""));
    p.send(o, 0, gensym("name"), 1, &empty);
    p.send(o, 0, "2 # 1 2");
    EXPECT_EQ(lines(o), (Lines{"hello: Dim[2]: 1 2", "Dim[2]: 1 2"}));
    records.clear();
    // base is set by a method and is not readable as an attribute. The records were cleared just
    // before, so an empty result shows that the refused get sent nothing out of the outlet.
    p.send(o, 0, "get base");
    expect_error("[#print] inlet 0 method get: unknown attr base");
    EXPECT_TRUE(records_of().empty());
}

// A single box takes all the refused messages, so a setting that slipped through would show in the
// grid printed at the end: base 16 would turn 100 into 64, and trunc 0 would drop the 2.
TEST_F(GridPrintLayout, RefusedSettingsKeepTheOldOnes) {
    t_object* o = printer("#print");
    struct { const char* msg; const char* error; } cases[] = {
        {"base 3", "[#print] inlet 0 method base: base 3 not supported"},
        {"base", "[#print] inlet 0 method base: got 0 args instead of 1"},
        {"base x", "[#print] inlet 0 method base: expected float, got x"},
        {"trunc -1", "[#print] inlet 0 method trunc: out of range (not in 0..240 range)"},
        {"trunc 241", "[#print] inlet 0 method trunc: out of range (not in 0..240 range)"},
        {"trunc 3e9", "[#print] inlet 0 method trunc: value 3000000000.000000 is out of range"},
        {"maxrows a", "[#print] inlet 0 method maxrows: expected float, got a"},
        {"name 5", "[#print] inlet 0 method name: expected symbol, got 5"},
        {"grid 5", "[#print] inlet 0 method grid: expected grid outlet, got 5"},
    };
    for (auto& c : cases) {
        p.send(o, 0, c.msg);
        // Also clears the console, so each message has to bring its own error text.
        expect_error(c.error);
    }
    p.send(o, 0, "2 # 100 2");
    EXPECT_EQ(lines(o), (Lines{"Dim[2]: 100   2"}));
}

TEST_F(GridPrintLayout, CreationArguments) {
    EXPECT_FALSE(p.obj("#print a b"));
    expect_error("[#print a b]: got 2 args instead of at least 0, at most 1");
    EXPECT_FALSE(p.obj("#print 5"));
    expect_error("[#print 5]: expected symbol, got 5");
    t_object* o = printer("@print y");
    ASSERT_TRUE(o);
    p.send(o, 0, "7");
    EXPECT_EQ(lines(o), (Lines{"y: Dim[1]: 7"}));
    // a comma still starts the messages that follow the arguments
    t_object* q = printer("#print z, trunc 0");
    // The trunc 0 after the comma is already in force for the first grid, which therefore stops
    // after one element.
    p.send(q, 0, "3 # 1 2 3");
    EXPECT_EQ(lines(q), (Lines{"z: Dim[3]: 1 "}));
}

TEST_F(GridPrintLayout, ConsoleUnlessRedirected) {
    // Made with box(), since printer() would redirect the output at once.
    t_object* o = box("#print c");
    GridPrint* gp = static_cast<GridPrint*>(self_of(o));
    p.send(o, 0, "maxrows 1");
    p.send(o, 0, "2 2 # 1 2 3 4");
    EXPECT_EQ(con.text, "c: Dim[2,2]: \n1 2\n...\n");
    con.clear();
    std::ostringstream s;
    gp->redirect(&s);
    p.send(o, 0, "2 2 # 1 2 3 4");
    EXPECT_EQ(s.str(), "c: Dim[2,2]: \n1 2\n...\n");
    expect_quiet();
    // Null sends the lines back to the console. It also takes the pointer to s out of the box,
    // which outlives this local stream.
    gp->redirect(nullptr);
    p.send(o, 0, "5");
    EXPECT_EQ(con.text, "c: Dim[1]: 5\n");
}

TEST_F(GridPrintLayout, StreamedGridsPrintOnceWhole) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = printer("#print");
    p.connect(src, 0, o, 0);
    // Packets of 3 don't line up with rows of 5, so the printer has to join pieces before it can
    // lay out a row.
    p.send(src, 0, "packets 3");
    p.send(src, 0, "send 2 5");
    EXPECT_EQ(lines(o), (Lines{"Dim[2,5]: ", "0 1 2 3 4", "5 6 7 8 9"}));
    // a grid that stops short prints nothing
    p.send(src, 0, "throw 4 2 5");
    EXPECT_TRUE(lines(o).empty());
    con.clear();
    p.send(src, 0, "outtype float32");
    p.send(src, 0, "send 3");
    EXPECT_EQ(lines(o), (Lines{"Dim[3](float32):          0          1          2"}));
}
