// Grids back into messages: #to_list, #to_symbol, #to_float, and the
// reports of #finished, #type and #dim.
#include "grid_patch_support.hpp"

using namespace vxtest;

namespace {
// want holds all the messages that one input causes, in order; an empty one means that the box
// must stay silent.
struct MessageCase {
    const char* input;
    Lines want;
};
}  // namespace

struct GridMessages : GridPatch {
    // What a box sends for each input, one case at a time.
    void check(const std::string& text, std::initializer_list<MessageCase> cases) {
        // One box serves all the cases in turn, so its settings carry over. The #type cases rely
        // on this: an abbr message changes what the later inputs give.
        t_object* o = box(text);
        ASSERT_TRUE(o);
        recorder(o);
        for (const MessageCase& c : cases) {
            records.clear();
            p.send(o, 0, c.input);
            EXPECT_EQ(records_of(), c.want) << "[" << text << "] " << c.input;
        }
        expect_quiet();
    }
};

TEST_F(GridMessages, ToList) {
    // A grid without elements still sends the bare word "list". A plain float becomes an int32 on
    // its way in, so 7.9 gives 7, while the f mark keeps 0.25 whole. The message text shows six
    // significant digits, hence 1.67772e+07.
    check("#to_list", {
        {"2 3 # 1 2 3 4 5 6", {"list 1 2 3 4 5 6"}},
        {"0 3 #", {"list"}},
        {"bang", {"list"}},
        {"list # 7", {"list 7"}},
        {"float 7.9", {"list 7"}},
        {"list f # 0.25", {"list 0.25"}},
        {"3 b # 255 0 128", {"list 255 0 128"}},
        {"2 s # -32768 32767", {"list -32768 32767"}},
        {"list 16777217", {"list 1.67772e+07"}},
    });
    for (const char* alias : {"#to_l", "#export_list", "@export_list"}) check(alias, {{"1 2", {"list 1 2"}}});
}

TEST_F(GridMessages, ToListLimit) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = wire(src, "#to_list");
    recorder(o);
    p.send(src, 0, "values 1");
    // 1000 by 1000 is exactly the largest list allowed. With each value 1, an element adds two
    // characters, a space and a digit, to the four of "list".
    p.send(src, 0, "send 1000 1000");
    // The next line reads the first record, so the test must stop here if there is none.
    ASSERT_EQ(records_of().size(), 1u);
    EXPECT_EQ(records_of()[0].size(), std::string("list").size() + 2 * 1000000);
    records.clear();
    // One element over the limit: the whole grid is refused, and no shortened list is sent.
    p.send(src, 0, "send 1000001");
    EXPECT_TRUE(records_of().empty());
    expect_error("[#to_list] inlet 0 method grid: list too big (1000001 elements, max 1000000)");
    // the next grid is handled as usual
    p.send(src, 0, "send 2");
    EXPECT_EQ(records_of(), Lines{"list 1 1"});
}

TEST_F(GridMessages, ToSymbol) {
    // Only the low 8 bits of an integer count: 321 is 256 + 65 and -191 is -256 + 65, so both give
    // A. Floats lose their fraction first, so 65.9 is A as well. A zero ends the symbol, which
    // leaves "h" of 104 0 105. Unlike #to_list, an empty grid sends nothing.
    check("#to_symbol", {
        {"2 b # 104 105", {"symbol hi"}},
        {"3 # 104 0 105", {"symbol h"}},
        {"2 # 321 -191", {"symbol AA"}},
        {"2 s # 321 -191", {"symbol AA"}},
        {"2 f # 65.9 66.2", {"symbol AB"}},
        {"float 65", {"symbol A"}},
        {"0 #", {}},
        {"bang", {}},
        {"1 f # 1e9", {"symbol "}},  // beyond 16 bits: no character
    });
    for (const char* alias : {"#to_s", "#export_symbol", "@export_symbol"}) check(alias, {{"list 65", {"symbol A"}}});
}

TEST_F(GridMessages, ToFloat) {
    // Each element leaves as its own message in storage order, so an empty grid sends none.
    check("#to_float", {
        {"2 2 # 1 2 3 4", {"float 1", "float 2", "float 3", "float 4"}},
        {"0 #", {}},
        {"bang", {}},
        {"float 2.7", {"float 2"}},
        {"2 f # -0.5 1e+10", {"float -0.5", "float 1e+10"}},
        {"1 b # 200", {"float 200"}},
    });
    for (const char* alias : {"#to_f", "#export", "@export"}) check(alias, {{"list 3", {"float 3"}}});
    // floats leave while the packets arrive
    t_object* src = box("vxtest/gsrc");
    t_object* f = wire(src, "#to_float");
    recorder(f);
    records.clear();
    // The 600 elements arrive in two packets, and the last value, 599, shows that the second one
    // was sent on too.
    p.send(src, 0, "packets 300");
    p.send(src, 0, "send 600");
    EXPECT_EQ(records_of().size(), 600u);
    EXPECT_EQ(records_of()[599], "float 599");
}

TEST_F(GridMessages, ConvertersTakeNoArgumentsAndNoAttributes) {
    for (const char* name : {"#to_list", "#to_symbol", "#to_float", "#finished", "#type", "#dim"}) {
        EXPECT_FALSE(p.obj(std::string(name) + " 1"));
        expect_error(std::string("[") + name + " 1]: got 1 args instead of 0");
    }
    for (const char* name : {"#to_list", "#finished", "#dim"}) {
        t_object* o = box(name);
        recorder(o);
        records.clear();
        // Without attributes a plain get has nothing to list and stays silent, whereas asking for
        // a name is an error.
        p.send(o, 0, "get");
        EXPECT_TRUE(records_of().empty());
        p.send(o, 0, "get x");
        expect_error(std::string("[") + name + "] inlet 0 method get: missing ___get");
    }
}

TEST_F(GridMessages, FinishedTypeAndDim) {
    check("#finished", {
        {"2 3 # 1", {"bang"}},
        {"0 3 #", {"bang"}},
        {"float 4", {"bang"}},
        {"bang", {"bang"}},
    });
    // abbr without a number turns the short names on. Its number is rounded to the nearest
    // integer: -0.4 becomes 0 and 1.4 becomes 1. A bang counts as an int32 grid.
    check("#type", {
        {"2 3 # 1", {"symbol int32"}},
        {"0 3 b #", {"symbol uint8"}},
        {"2 s # 1", {"symbol int16"}},
        {"240 320 3 f # 0", {"symbol float32"}},
        {"float 4", {"symbol int32"}},
        {"bang", {"symbol int32"}},
        {"abbr", {}},
        {"240 320 3 f # 0", {"symbol f"}},
        {"1 b # 1", {"symbol b"}},
        {"1 s # 1", {"symbol s"}},
        {"1 2 3", {"symbol i"}},
        {"get abbr", {"abbr 1"}},
        {"abbr -0.4", {}},
        {"get", {"abbr 0"}},
        {"abbr 1.4", {}},
        {"get abbr", {"abbr 1"}},
    });
}

TEST_F(GridMessages, DimSendsTheSizesAsAGrid) {
    t_object* d = box("@dim");
    t_object* pr = printer();
    p.connect(d, 0, pr, 0);
    // The result has one number for each dimension. A bang is a grid with one dimension of size 0,
    // so it gives a single 0, while a float has no dimensions and gives an empty grid.
    struct { const char* input; const char* want; } cases[] = {
        {"240 320 3 f # 0", "Dim[3]: 240 320   3"},
        {"0 3 #", "Dim[2]: 0 3"},
        {"1 2 3", "Dim[1]: 3"},
        {"bang", "Dim[1]: 0"},
        {"float 4", "Dim[0]: "},
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 #", "Dim[15]: 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2"},
    };
    for (auto& c : cases) {
        p.send(d, 0, c.input);
        EXPECT_EQ(lines(pr), Lines{c.want}) << c.input;
    }
    expect_quiet();
}

// #type and #dim answer while the grid is announced, #finished after its last
// element.
TEST_F(GridMessages, WhenTheyReport) {
    t_object* src = box("vxtest/gsrc");
    // Wired first, so it hears of each step of the grid before the other boxes do, and its log
    // lines mark when they answer.
    wire(src, "vxtest/gsink before");
    t_object* t = wire(src, "#type");
    t_object* d = wire(src, "#dim");
    t_object* fin = wire(src, "#finished");
    wire(d, "vxtest/gsink dim");
    recorder(t, 0, "type");
    recorder(fin, 0, "fin");
    p.send(src, 0, "packets 300");
    p.send(src, 0, "send 2 300");
    // The grid from #dim begins and ends between the source's begin and its first 300 elements, so
    // #dim does not wait for data.
    EXPECT_EQ(grid_log, (Lines{"before begin Dim[2,300] int32", "dim begin Dim[2] int32", "dim data 2@0: 2 300",
                               "dim end 2", "before data 300@0: 0..299", "before data 300@300: 300..599",
                               "before end 600"}));
    EXPECT_EQ(records, (Lines{"type: symbol int32", "fin: bang"}));
    // 1.5 is rounded to 2 before the range check, and a bool takes only 0 or 1.
    p.send(t, 0, "abbr 1.5");
    expect_error("[#type] inlet 0 method abbr: value 2.000000 is out of range");
    p.send(t, 0, "abbr x");
    expect_error("[#type] inlet 0 method abbr: expected float, got x");
    p.send(t, 0, "abbr 1 1");
    expect_error("[#type] inlet 0 method abbr: got 2 args instead of at least 0, at most 1");
    records.clear();
    // None of the three refused messages may have changed the setting, which is still off.
    p.send(t, 0, "get abbr");
    EXPECT_EQ(records, Lines{"type: abbr 0"});
}
