// Messages at every inlet: lookup order, list unpacking, argument checks and
// conversions, errors reported against the object.
#include "runtime_classes.hpp"

using namespace vxtest;
using Calls = std::vector<std::string>;

struct Dispatch : testing::Test {
    Patch patch;
    Console console;
    // Makes a box and then empties the logs, so lines from its constructor do not count as results
    // of the messages under test.
    t_object* make(const std::string& text) {
        t_object* o = patch.obj(text);
        EXPECT_TRUE(o) << console.text;
        calls.clear();
        records.clear();
        console.clear();
        return o;
    }
    // Returns only the calls caused by this message. The console is not cleared here, so tests
    // that expect an error clear it themselves.
    Calls sent(t_object* o, int inlet, const std::string& msg) {
        calls.clear();
        patch.send(o, inlet, msg);
        return calls;
    }
};

TEST_F(Dispatch, MethodsByInletAndSelector) {
    t_object* g = make("vxtest/glue");
    EXPECT_EQ(sent(g, 0, "set 1 a"), Calls{"set 1 a"});
    // The second argument of set is optional, and the log shows its default.
    EXPECT_EQ(sent(g, 0, "set 2"), Calls{"set 2 dflt"});
    EXPECT_EQ(sent(g, 1, "float 5"), Calls{"1 float 5"});
    EXPECT_EQ(sent(g, 0, "many 1 2 3"), Calls{"many 3"});
    EXPECT_EQ(sent(g, 0, "many"), Calls{"many 0"});
    // Any inlet: the inlet number comes first.
    EXPECT_EQ(sent(g, 0, "foo 7"), Calls{"foo 0 7"});
    EXPECT_EQ(sent(g, 1, "foo 7"), Calls{"foo 1 7"});
    EXPECT_TRUE(console.text.empty()) << console.text;
}

TEST_F(Dispatch, CatchAllGetsInletAndSelector) {
    t_object* a = make("vxtest/any");
    EXPECT_EQ(sent(a, 0, "foo 1 2"), Calls{"any 0|foo|1|2"});
    EXPECT_EQ(sent(a, 1, "bang"), Calls{"any 1|bang"});
    // A message that starts with a number has no selector of its own and arrives as a list.
    EXPECT_EQ(sent(a, 1, "1 2"), Calls{"any 1|list|1|2"});
}

TEST_F(Dispatch, ListsAreUnpacked) {
    t_object* s = make("vxtest/spread");
    // Right to left over the inlets; atoms beyond the last inlet are dropped.
    EXPECT_EQ(sent(s, 0, "1 2 3"), (Calls{"1 float 2", "0 float 1"}));
    // Each atom keeps its type on the way to its inlet: the symbol goes to the symbol method, the
    // 4 to the float method.
    EXPECT_EQ(sent(s, 0, "list 4 sym"), (Calls{"1 symbol sym", "0 float 4"}));
    // A list of one atom counts as that atom, so it works at any inlet that has the matching
    // method.
    EXPECT_EQ(sent(s, 1, "list 5"), Calls{"1 float 5"});
    // An empty list counts as a bang. Inlet 1 has no bang method, which is why the same message
    // fails there below.
    EXPECT_EQ(sent(s, 0, "list"), Calls{"0 bang"});
    EXPECT_TRUE(console.text.empty()) << console.text;
    // More than one atom at another inlet, and an empty list without bang.
    EXPECT_EQ(sent(s, 1, "1 2"), Calls{});
    EXPECT_TRUE(console.has("method 'list' not found for inlet 1 in class 'vxtest/spread'")) << console.text;
    console.clear();
    EXPECT_EQ(sent(s, 1, "list"), Calls{});
    EXPECT_TRUE(console.has("method 'list' not found for inlet 1 in class 'vxtest/spread'")) << console.text;
    // A list of one float reaches an any-inlet float method with the inlet first.
    t_object* l = make("vxtest/listat1");
    EXPECT_EQ(sent(l, 2, "list 5"), Calls{"n float 2 5"});
}

TEST_F(Dispatch, ListMethodsTakeSimpleSelectorsOfTheirClass) {
    t_object* l = make("vxtest/listat1");
    EXPECT_EQ(sent(l, 1, "float 3"), Calls{"1 list 3"});
    EXPECT_EQ(sent(l, 1, "symbol s"), Calls{"1 list s"});
    // A bang reaches a list method as a list without atoms, hence the empty text after "list".
    EXPECT_EQ(sent(l, 1, "bang"), Calls{"1 list "});
    // A subclass's own float method wins over the superclass's list method.
    t_object* f = make("vxtest/floatat1");
    EXPECT_EQ(sent(f, 1, "float 3"), Calls{"1 float 3"});
    // Only the float selector is overridden; longer lists still go to the inherited list method.
    EXPECT_EQ(sent(f, 1, "list 3 4"), Calls{"1 list 3|4"});
}

TEST_F(Dispatch, FailuresAreReportedAgainstTheObject) {
    t_object* g = make("vxtest/glue 1 x");
    // The object is made with arguments so that the reports can be seen to quote the whole box. In
    // "bytes 256 x 2" two arguments are bad, and only the first, 256, is reported. In "bytes 1 2
    // 1.5" the last one rounds to 2, too large for its type.
    struct Case { int inlet; const char* msg; const char* text; } cases[] = {
        // The inlet number counts as the first argument of an any-inlet method.
        {1, "foo", "[vxtest/glue 1 x] inlet 1 method foo: got 1 args instead of 2"},
        {0, "nothing", "method 'nothing' not found for inlet 0 in class 'vxtest/glue'"},
        {1, "set 1", "method 'set' not found for inlet 1 in class 'vxtest/glue'"},
        {0, "set x", "[vxtest/glue 1 x] inlet 0 method set: expected float, got x"},
        {0, "set", "inlet 0 method set: got 0 args instead of at least 1, at most 2"},
        {0, "set 1 2", "inlet 0 method set: expected symbol, got 2"},
        {0, "set 1 a b", "inlet 0 method set: got 3 args instead of at least 1, at most 2"},
        {0, "bytes 1 2", "inlet 0 method bytes: got 2 args instead of 3"},
        {0, "get 5", "inlet 0 method get: expected symbol, got 5"},
        {0, "get a b", "inlet 0 method get: got 2 args instead of at least 0, at most 1"},
        // Conversions run left to right; the first failure ends the call.
        {0, "bytes 256 x 2", "inlet 0 method bytes: value 256.000000 is out of range"},
        {0, "bytes 1 x 2", "inlet 0 method bytes: expected float, got x"},
        {0, "bytes 1 2 1.5", "inlet 0 method bytes: value 2.000000 is out of range"},
    };
    for (const Case& c : cases) {
        console.clear();
        // A failed message must not reach the method, not even with part of its arguments.
        EXPECT_EQ(sent(g, c.inlet, c.msg), Calls{}) << c.msg;
        EXPECT_TRUE(console.has(c.text)) << c.msg << "\n" << console.text;
    }
    // Each value lies just inside its limit after rounding: 255.4 gives 255, -32768.4 gives -32768
    // and 1.49 gives 1.
    EXPECT_EQ(sent(g, 0, "bytes 255.4 -32768.4 1.49"), Calls{"bytes 255 -32768 1"});
}

TEST_F(Dispatch, OutputBeforeAThrowStaysSent) {
    t_object* g = make("vxtest/glue");
    // Making the recorder clears the logs again, so both boxes have to exist before anything is
    // sent.
    t_object* r = make("vxtest/record rec");
    patch.connect(g, 0, r, 0);
    patch.send(g, 0, "fail");
    // The symbol left the outlet before the exception, and the error report does not take it back.
    EXPECT_EQ(records, Calls{"rec: symbol partial"});
    EXPECT_TRUE(console.has("[vxtest/glue] inlet 0 method fail: failing on purpose")) << console.text;
}

TEST_F(Dispatch, AMillionAtomList) {
    std::vector<t_atom> v(1000000);
    // Whole numbers up to 2^24 are exact in a float, so each of the million values equals its
    // index.
    for (size_t i = 0; i < v.size(); i++) SETFLOAT(&v[i], float(i));
    t_object* a = make("vxtest/any");
    patch.send(a, 0, &s_list, int(v.size()), v.data());
    // The count is the million atoms plus two, for the inlet number and the selector.
    EXPECT_EQ(calls, Calls{"any 1000002 atoms"});
    t_object* s = make("vxtest/spread");
    patch.send(s, 0, &s_list, int(v.size()), v.data());
    // Only the first two atoms have an inlet to go to; the other 999998 are dropped without an
    // error.
    EXPECT_EQ(calls, (Calls{"1 float 1", "0 float 0"}));
}

TEST_F(Dispatch, ProxyInletsForwardEverything) {
    t_object* a = make("vxtest/any");
    patch.send(a, 1, "sym 1 (2");
    // Parentheses make lists in box text only. In a message "(2" passes through as a plain symbol,
    // with no error for the missing end.
    EXPECT_EQ(calls, Calls{"any 1|sym|1|(2"});
}
