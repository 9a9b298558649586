// shunt, route2, route3, range and vx/selector.
#include "utilities_support.hpp"

using namespace vxtest;

namespace {
// The outlets that n bangs leave through.
std::string outlets_of(const Lines& l) {
    // Each recorded line looks like "o12: bang", so the text between the leading 'o' and the first
    // colon is the outlet number. Every number is followed by a space, the last one too, which is
    // why expected orders end in a space.
    std::string s;
    for (const std::string& x : l) s += x.substr(1, x.find(':') - 1) + " ";
    return s;
}
}  // namespace

struct ShuntTest : Utilities {
    // The result covers everything recorded since the last sent(), so lines left over from earlier
    // messages would come first in the string.
    std::string bangs(t_object* o, int n) {
        for (int i = 0; i < n; i++) p.send(o, 0, "bang");
        return outlets_of(sent());
    }
};

TEST_F(ShuntTest, DefaultsPassEverythingLeftUnchanged) {
    t_object* o = box("shunt");
    ASSERT_TRUE(o);
    EXPECT_EQ(obj_noutlets(o), 2);
    EXPECT_EQ(obj_ninlets(o), 2);
    // With no arguments the index starts at 0 and does not step, so five messages in a row use
    // outlet 0 while outlet 1 stays silent.
    send(o, "bang;float 5;1 2;symbol x;foo 1 bar");
    EXPECT_EQ(sent(), (Lines{"o0: bang", "o0: float 5", "o0: list 1 2", "o0: symbol x", "o0: foo 1 bar"}));
    expect_quiet();
}

TEST_F(ShuntTest, StepRules) {
    struct Case { const char* create; const char* settings; const char* order; };
    // Orders list the outlet of each bang, starting at the creation index because the step follows
    // the send. With "shunt 4 2" and range 1 to 2 in mode 1, the first bang leaves by 2, the step
    // to 3 passes hi and wraps to lo, giving 2 1 2 1. Mode 2 turns round at the ends instead of
    // wrapping.
    const Case cases[] = {
        {"shunt 4", "mode 1", "0 1 2 3 0 1 "},
        {"shunt 4", "mode -1", "0 3 2 1 0 3 "},
        {"shunt 4", "mode 2", "0 1 2 3 2 1 0 1 2 3 2 "},
        {"shunt 4", "mode -2", "0 1 2 3 2 1 0 1 "},
        {"shunt 4", "mode 3", "0 1 2 3 1 0 2 3 1 0 "},
        {"shunt 4 2", "mode 1;lo 1;hi 2", "2 1 2 1 "},
        // lo above hi: every step leaves the range and reflects
        {"shunt 4 1", "lo 2;hi 0;mode 2", "1 0 1 0 "},
        {"shunt 4 1", "lo 2;hi 0;mode -2", "1 2 1 2 "},
        // wrapping into an empty range lands on its lower bound
        {"shunt 4 1", "lo 2;hi 0;mode 1", "1 2 2 2 "},
        {"shunt 3 2", "", "2 2 "},
    };
    for (const Case& c : cases) {
        // A new box per case keeps the index and settings of one case out of the next.
        t_object* o = box(c.create);
        ASSERT_TRUE(o);
        send(o, c.settings);
        // One space per expected outlet gives the number of bangs to send, so a row can be
        // lengthened without a separate count.
        size_t n = std::count(c.order, c.order + std::strlen(c.order), ' ');
        EXPECT_EQ(bangs(o, int(n)), c.order) << c.create << " / " << c.settings;
    }
    expect_quiet();
}

TEST_F(ShuntTest, RightInletChoosesTheOutletModuloItsCount) {
    t_object* o = box("shunt 4");
    ASSERT_TRUE(o);
    // The float is rounded first, then wrapped so that negatives stay in range: with 4 outlets,
    // 1.5 becomes 2, 5 becomes 1 and -1 becomes 3, not the -1 that C's % would give.
    const std::pair<const char*, int> cases[] = {{"-1", 3}, {"5", 1}, {"1.5", 2}, {"4", 0}, {"list 2", 2}};
    for (auto& c : cases) {
        send(o, c.first, 1);
        p.send(o, 0, "get index");
        EXPECT_EQ(sent(), Lines{"o3: index " + std::to_string(c.second)}) << c.first;
    }
    expect_quiet();
    const std::pair<const char*, const char*> bad[] = {
        {"1 2", "[shunt 4] inlet 1 method list: got 2 args instead of 1"},
        {"bang", "[shunt 4] inlet 1 method bang: got 0 args instead of 1"},
        {"symbol x", "[shunt 4] inlet 1 method symbol: expected float, got x"},
        {"foo", "[shunt 4] inlet 1 method foo: no such method"},
    };
    for (auto& b : bad) {
        send(o, b.first, 1);
        expect_error(b.second);
    }
    // The index is still 2 from the last good case, "list 2": a rejected message must not change
    // it.
    p.send(o, 0, "get index");
    EXPECT_EQ(sent(), Lines{"o3: index 2"});
}

TEST_F(ShuntTest, AttributesAnswerOnTheLastOutletAndGetIsNeverRouted) {
    t_object* o = box("shunt 3 1");
    ASSERT_TRUE(o);
    send(o, "mode -1;lo 0;hi 1;get");
    Lines got = sent();
    // Sorting leaves the order in which a bare get lists the attributes outside the test.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"o2: hi 1", "o2: index 1", "o2: lo 0", "o2: mode -1"}));
    send(o, "get foo");
    expect_error("[shunt 3 1] inlet 0 method get: unknown attr foo");
}

TEST_F(ShuntTest, CreationArguments) {
    refused("shunt 1 2 3", "[shunt 1 2 3]: got 3 args instead of at least 0, at most 2");
    refused("shunt x", "[shunt x]: expected float, got x");
    refused("shunt 1e10", "value 10000000000.000000 is out of range");
    refused("shunt -1", "noutlets_set: n=-1 must be at least 0");
    refused("shunt 1e+08", "[shunt 1e+08]: 100000000 outlets are too many (at most 10000)");
    t_object* o = box("shunt 3 1.5");  // rounded: halves away from zero
    ASSERT_TRUE(o);
    EXPECT_EQ(obj_noutlets(o), 3);
    p.send(o, 0, "bang");
    EXPECT_EQ(sent(), Lines{"o2: bang"});
}

TEST_F(ShuntTest, AnIndexThatNamesNoOutletIsReportedAndTheStepGoesOn) {
    // The creation index is kept as given, 5 here, unlike a float to the right inlet, which is
    // wrapped to the outlet count.
    t_object* o = box("shunt 2 5");
    ASSERT_TRUE(o);
    p.send(o, 0, "bang");
    EXPECT_TRUE(sent().empty());
    expect_error("[shunt 2 5] inlet 0 method bang: index 5 names no outlet (the shunt has 2)");
    // a stepping shunt comes back into its range
    send(o, "mode 1;bang;bang;bang");
    EXPECT_EQ(outlets_of(sent()), "0 1 ");
    expect_error("index 5 names no outlet");

    // settings at the ends of the int32 range step without overflow
    t_object* far = box("shunt 4");
    ASSERT_TRUE(far);
    // One step below the smallest int32 wraps to the top of the range, so after the reported bang
    // the others leave by 3 and 2.
    send(far, "index -2147483648;mode -1;bang;bang;bang");
    EXPECT_EQ(outlets_of(sent()), "3 2 ");
    expect_error("index -2147483648 names no outlet");
    // Two of the four bangs leave by outlet 0 and the others find no outlet. The reported index,
    // one below the int32 maximum, is still a valid int32.
    send(far, "index 0;mode -2147483648;bang;bang;bang;bang");
    EXPECT_EQ(outlets_of(sent()), "0 0 ");
    expect_error("index 2147483646 names no outlet");
    // a wrapping range wider than an int32 can count
    send(far, "lo -2147483648;hi 0;index -2147483648;mode -1;bang;get index");
    EXPECT_EQ(sent(), Lines{"o3: index 0"});
    expect_error("index -2147483648 names no outlet");

    t_object* none = box("shunt 0");
    ASSERT_TRUE(none);
    EXPECT_EQ(obj_noutlets(none), 0);
    p.send(none, 0, "bang");
    expect_error("index 0 names no outlet (the shunt has 0)");
    // With no outlets there is no count to take the modulo by, so the float is answered with an
    // error.
    send(none, "float 1", 1);
    expect_error("[shunt 0] inlet 1 method float: the shunt has no outlet to choose");
    // There is no last outlet to answer on, so the query is dropped without an error.
    send(none, "get index");
    expect_quiet();
}

TEST_F(ShuntTest, AMessageSentBackDuringItsSendIsRoutedByTheCurrentIndex) {
    t_object* o = box("shunt 3");
    ASSERT_TRUE(o);
    p.send(o, 0, "mode 1");
    // This closes the loop from outlet 0 back to the left inlet. The index moves only after the
    // send, so without the gate each returning bang would find outlet 0 again and recurse without
    // end.
    p.connect(once(o, 0, "b"), 0, o, 0);
    p.send(o, 0, "bang");
    // the inner bang goes out of outlet 0 again (before the outer step), then
    // steps to 1; the outer step follows to 2
    EXPECT_EQ(outlets_of(sent()), "0 0 ");
    p.send(o, 0, "get index");
    EXPECT_EQ(sent(), Lines{"o2: index 2"});
}

struct Route : Utilities {};

TEST_F(Route, Route2SendsMessagesUnchanged) {
    t_object* o = box("route2 foo bar");
    ASSERT_TRUE(o);
    // One outlet per selector, plus a last one for messages that match none.
    EXPECT_EQ(obj_noutlets(o), 3);
    send(o, "bar 1 2;foo;baz;float 7;1 2;bang;symbol s");
    EXPECT_EQ(sent(), (Lines{"o1: bar 1 2", "o0: foo", "o2: baz", "o2: float 7", "o2: list 1 2", "o2: bang", "o2: symbol s"}));
    expect_quiet();
}

TEST_F(Route, Route3DropsTheSelectorOfMatchedMessages) {
    t_object* o = box("route3 foo float bang");
    ASSERT_TRUE(o);
    // A matched "foo 1 2" leaves as a list of its arguments and a bare foo as an empty list, while
    // float and bang keep their form. Unmatched messages keep their selector.
    send(o, "foo 1 2;foo;float 7;bang;baz 1");
    EXPECT_EQ(sent(), (Lines{"o0: list 1 2", "o0: list", "o1: float 7", "o2: bang", "o3: baz 1"}));
    expect_quiet();
}

TEST_F(Route, GetIsTheAttributeQueryAndNoArgumentsMeanOneOutlet) {
    t_object* o = box("route2 get foo");
    ASSERT_TRUE(o);
    // Although get is the first selector, the message does not reach outlet 0, because the
    // attribute query takes it first.
    p.send(o, 0, "get");
    EXPECT_TRUE(sent().empty());  // a class without attributes answers nothing
    t_object* all = box("route2");
    ASSERT_TRUE(all);
    EXPECT_EQ(obj_noutlets(all), 1);
    send(all, "x 1;float 2");
    EXPECT_EQ(sent(), (Lines{"o0: x 1", "o0: float 2"}));
    refused("route2 a 3", "[route2 a 3]: $2: expected symbol");
    refused("route3 1", "[route3 1]: $1: expected symbol");
    expect_quiet();
}

struct RangeTest : Utilities {};

TEST_F(RangeTest, FloatsGoPastEverySeparatorTheyAreNotBelow) {
    struct Case { const char* create; std::vector<std::pair<const char*, int>> floats; };
    // The search stops at the first separator above the float, in creation order. With "range 5
    // 2", 3 is below 5 and leaves by 0, while 6 passes both; outlet 1 would need a float of at
    // least 5 yet below 2.
    const Case cases[] = {
        {"range 0 10", {{"-1", 0}, {"0", 1}, {"9.5", 1}, {"10", 2}, {"100", 2}}},
        {"range 5 2", {{"3", 0}, {"4", 0}, {"1", 0}, {"6", 2}, {"5", 2}}},
        {"vx/range", {{"3", 0}, {"-100", 0}}},
    };
    for (const Case& c : cases) {
        t_object* o = box(c.create);
        ASSERT_TRUE(o);
        for (auto& f : c.floats) {
            p.send(o, 0, f.first);
            EXPECT_EQ(sent(), Lines{"o" + std::to_string(f.second) + ": float " + f.first}) << c.create << " " << f.first;
        }
    }
    expect_quiet();
}

TEST_F(RangeTest, SeparatorsComeFromTheRightInletsAndFromLists) {
    t_object* o = box("range 0 10");
    ASSERT_TRUE(o);
    EXPECT_EQ(obj_ninlets(o), 3);
    // The separators are now 0 and 20, so 15 passes only the first.
    send(o, "20", 2);
    p.send(o, 0, "15");
    EXPECT_EQ(sent(), Lines{"o1: float 15"});
    // x s1 s2: the separators first, then x
    p.send(o, 0, "list 7 5 8");
    EXPECT_EQ(sent(), Lines{"o1: float 7"});
    // A list with x alone keeps the separators 5 and 8 set by the previous one.
    p.send(o, 0, "list 4");
    EXPECT_EQ(sent(), Lines{"o0: float 4"});
    // Raising the first separator to 9 sends 8.5 to outlet 0; with the former 5 it would have
    // passed both.
    send(o, "list 9", 1);
    p.send(o, 0, "8.5");
    EXPECT_EQ(sent(), Lines{"o0: float 8.5"});
    expect_quiet();
    // NaN is below nothing
    t_atom nan;
    SETFLOAT(&nan, std::nanf(""));
    p.send(o, 0, &s_float, 1, &nan);
    Lines got = sent();
    ASSERT_EQ(got.size(), 1u);
    // Only the prefix is compared, since the printed form of NaN differs between platforms.
    EXPECT_EQ(got[0].substr(0, 10), "o2: float ");
    send(o, "symbol x");
    expect_error("method 'symbol' not found for inlet 0 in class 'range'");
    refused("range 1 x", "[range 1 x]: $2: expected float");
}

TEST(VXSelectorTest, AnswersTheSelector) {
    Patch p;
    Console con;
    t_object* o = p.obj("vx/selector");
    ASSERT_TRUE(o);
    p.connect(o, 0, p.obj("vxtest/record s"), 0);
    // This test does not use the Utilities fixture, so it must empty the shared records itself.
    records.clear();
    for (const char* m : {"float 7", "1 2", "foo 1", "bang", "symbol x"}) p.send(o, 0, m);
    EXPECT_EQ(records, (Lines{"s: symbol float", "s: symbol list", "s: symbol foo", "s: symbol bang", "s: symbol symbol"}));
    EXPECT_FALSE(p.obj("vx/selector 1"));
    EXPECT_TRUE(con.has("[vx/selector 1]: got 1 args instead of 0")) << con.text;
}
