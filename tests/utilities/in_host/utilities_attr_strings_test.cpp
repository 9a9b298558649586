// attr, and the string objects vx/string_replace, vx/string_< and vx/string_length.
#include "utilities_support.hpp"

using namespace vxtest;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
struct AttrStore : Utilities {};

TEST_F(AttrStore, AnyMessageSetsAnEntryAndGetSendsItBack) {
    t_object* o = box("attr");
    ASSERT_TRUE(o);
    // Asking for an absent name, or for everything in an empty store, sends nothing and is not an
    // error.
    send(o, "get foo;get");
    EXPECT_TRUE(sent().empty());
    // Setting a name again replaces its entry. A message without arguments is still an entry, and
    // comes back as the bare name.
    send(o, "foo 1 2;get foo;foo 3;get foo;foo;get foo");
    EXPECT_EQ(sent(), (Lines{"o0: foo 1 2", "o0: foo 3", "o0: foo"}));
    // the plain kinds are entries too, and leave as themselves
    send(o, "float 5;get float;bang;get bang;1 2;get list");
    EXPECT_EQ(sent(), (Lines{"o0: float 5", "o0: bang", "o0: list 1 2"}));
    expect_quiet();
}

TEST_F(AttrStore, GetWithoutNameSendsEveryEntryAndRemoveDrops) {
    t_object* o = box("attr");
    ASSERT_TRUE(o);
    send(o, "foo 1;bar 2;get");
    Lines got = sent();
    // The order in which entries leave is not part of what is tested, so the lines are sorted
    // first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"o0: bar 2", "o0: foo 1"}));
    // Removing an unknown name is silently accepted.
    send(o, "remove foo;remove nothing;get");
    EXPECT_EQ(sent(), Lines{"o0: bar 2"});
    // Without a name, remove drops everything: bar from before as well as the new baz.
    send(o, "baz;remove;get");
    EXPECT_TRUE(sent().empty());
    const std::pair<const char*, const char*> bad[] = {
        {"get a b", "[attr] inlet 0 method get: got 2 args instead of at least 0, at most 1"},
        {"get 1", "[attr] inlet 0 method get: expected symbol, got 1"},
        {"remove a b", "method remove: got 2 args instead of at least 0, at most 1"},
        {"remove 1", "method remove: expected symbol, got 1"},
    };
    for (auto& b : bad) {
        send(o, b.first);
        expect_error(b.second);
    }
    refused("attr 1", "[attr 1]: got 1 args instead of 0");
}

TEST_F(AttrStore, AWalkSurvivesEntriesChangedDuringItsSends) {
    // Every entry sent comes back as "remove" of every name, then sets x.
    t_object* o = box("attr");
    ASSERT_TRUE(o);
    t_object* order = once(o, 0, "b b");
    t_object* set = p.obj("list prepend x");
    t_object* as_msg = p.obj("list trim");
    t_object* rm = p.obj("symbol remove");
    t_object* rm_msg = p.obj("list trim");
    // The right outlet of [b b] fires before the left one, so the removal is done before x is set.
    // The other way round, x would be removed as well.
    p.connect(order, 1, rm, 0);
    p.connect(rm, 0, rm_msg, 0);
    p.connect(rm_msg, 0, o, 0);
    p.connect(order, 0, set, 0);
    // [list prepend x] yields a list; [list trim] takes the list selector off, so that attr
    // receives a message named x with no arguments.
    p.connect(set, 0, as_msg, 0);
    p.connect(as_msg, 0, o, 0);
    send(o, "a 1;b 2;c 3;get");
    // The first entry sent removes the others; the walk goes on to x only
    // when x happens to stand behind that first entry.
    Lines got = sent();
    // One or two lines are both correct, since where x lands in the store is left open. More than
    // two would mean that a removed entry was still sent.
    ASSERT_GE(got.size(), 1u);
    ASSERT_LE(got.size(), 2u);
    if (got.size() == 2) {
        EXPECT_EQ(got[1], "o0: x");
    }
    // Whatever path the walk took, only x may be left.
    send(o, "get");
    EXPECT_EQ(sent(), Lines{"o0: x"});
    expect_quiet();
}

struct Strings : Utilities {
    std::string answer(t_object* o, const char* text, int inlet = 0) {
        t_atom a;
        // The text travels as a symbol atom and is not parsed as a message, so the empty text can
        // be sent too.
        SETSYMBOL(&a, gensym(text));
        p.send(o, inlet, &s_symbol, 1, &a);
        Lines l = sent();
        // The two placeholders keep a wrong number of answers readable in the failure output.
        return l.empty() ? "(nothing)" : l.size() == 1 ? l[0] : "(several)";
    }
};

TEST_F(Strings, ReplaceLeftToRightWithoutRescanning) {
    struct Case { const char* create; const char* in; const char* out; };
    // Matches do not overlap: "aaa" with aa to b takes the first two letters and gives "ba".
    // Inserted text is not searched again, or a to aa would not end. Without a second argument the
    // matches are deleted, so "banana" without an is "ba".
    const Case cases[] = {
        {"vx/string_replace a X", "banana", "bXnXnX"},
        {"vx/string_replace an", "banana", "ba"},
        {"vx/string_replace xyz q", "banana", "banana"},
        {"vx/string_replace aa b", "aaa", "ba"},
        {"vx/string_replace a aa", "aba", "aabaa"},
        {"vx/string_replace a", "", ""},
        // an empty pattern matches nothing: the text leaves unchanged
        {"vx/string_replace", "abc", "abc"},
    };
    for (const Case& c : cases) {
        t_object* o = box(c.create);
        ASSERT_TRUE(o);
        EXPECT_EQ(answer(o, c.in), std::string("o0: symbol ") + c.out) << c.create << " / " << c.in;
    }
    refused("vx/string_replace a b c", "[vx/string_replace a b c]: got 3 args instead of at least 0, at most 2");
    refused("vx/string_replace a 1", "expected symbol, got 1");
    expect_quiet();
}

TEST_F(Strings, LessThanComparesBytes) {
    // The incoming text is compared with the stored one, and equal texts give 0. The second box
    // stores the empty text, which nothing sorts before.
    t_object* m = box("vx/string_<  m");
    t_object* none = box("vx/string_<");
    ASSERT_TRUE(m && none);
    EXPECT_EQ(answer(m, "apple"), "o0: float 1");
    EXPECT_EQ(answer(m, "m"), "o0: float 0");
    EXPECT_EQ(answer(m, "zebra"), "o0: float 0");
    EXPECT_EQ(answer(none, "a"), "o0: float 0");
    EXPECT_EQ(answer(none, ""), "o0: float 0");
    // The right inlet stores "b" for the cases below and sends nothing.
    EXPECT_EQ(answer(none, "b", 1), "(nothing)");
    // "B" is 0x42 and sorts before "b" at 0x62. "ba" starts with the stored text and is longer, so
    // it is not less.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "1"}, {"B", "1"}, {"b", "0"}, {"ba", "0"}, {"\xc3\xa9", "0"}};
    for (auto& c : cases) EXPECT_EQ(answer(none, c.first), std::string("o0: float ") + c.second) << c.first;
    // bytes compare unsigned: é sorts above every ASCII text
    EXPECT_EQ(answer(none, "\xc3\xa9", 1), "(nothing)");
    // z is 0x7a and é starts with 0xc3. Compared as signed bytes, é would be negative and the
    // answer 0.
    EXPECT_EQ(answer(none, "z"), "o0: float 1");
    send(none, "float 1");
    expect_error("method 'float' not found for inlet 0 in class 'vx/string_<'");
    refused("vx/string_< a b", "got 2 args instead of at least 0, at most 1");
    // In the help name the < becomes its code, 0x3c.
    EXPECT_STREQ(class_gethelpname(pd_class(&m->ob_pd)), "vx/string_0x3c");
}

TEST_F(Strings, LengthCountsBytes) {
    t_object* o = box("vx/string_length");
    ASSERT_TRUE(o);
    EXPECT_EQ(answer(o, ""), "o0: float 0");
    EXPECT_EQ(answer(o, "hello"), "o0: float 5");
    // é is one character but two bytes in UTF-8.
    EXPECT_EQ(answer(o, "\xc3\xa9"), "o0: float 2");
    send(o, "float 1");
    expect_error("method 'float' not found for inlet 0 in class 'vx/string_length'");
    refused("vx/string_length a", "[vx/string_length a]: got 1 args instead of 0");
}

// A nested list is only lent for the message that brings it: the entry must
// keep its own copy, and a get long after still sends the list.
TEST_F(AttrStore, NestedListsOutliveTheirMessage) {
    t_object* o = box("attr");
    ASSERT_TRUE(o);
    // Builds the message foo [[1 2]] 3 from the inside out: the list 1 2, a list holding only that
    // list, then the arguments with 3 behind it.
    std::vector<t_atom> inner = atoms("1 2");
    t_atom2 in2;
    atom_set_type(in2, A_LIST);
    in2.a_w.w_binbuf = list_new(int(inner.size()), inner.data());
    t_atom2 outer[2];
    atom_set_type(outer[0], A_LIST);
    outer[0].a_w.w_binbuf = list_new(1, &in2);
    SETFLOAT(&outer[1], 3);
    p.send(o, 0, gensym("foo"), 2, outer);
    // Both lists are released before the get, so the entry can answer only from a copy that goes
    // down to the innermost level.
    list_free(outer[0].a_w.w_binbuf);
    list_free(in2.a_w.w_binbuf);
    // overwritten and freed storage would be read by the get
    std::vector<t_atom> junk = atoms("9 9 9 9 9 9 9 9");
    t_binbuf* reuse = list_new(int(junk.size()), junk.data());
    send(o, "get foo");
    list_free(reuse);
    EXPECT_EQ(sent(), Lines{"o0: foo [[1 2]] 3"});
    expect_quiet();
}
