// listreverse, listflatten, listfind, listread, list.== and foreach.
#include "utilities_support.hpp"

using namespace vxtest;

namespace {
// A nested-list atom holding the atoms of text; freed with the fixture.
struct Nested {
    // One entry for each list_new, in order of creation. Lists of equal contents can share one
    // buffer, so a pointer may stand here twice; each entry still gets its own list_free.
    std::vector<t_binbuf*> made;
    ~Nested() {
        for (t_binbuf* b : made) list_free(b);
    }
    // The atom points to a buffer that this object releases, so it must not be used after the
    // Nested is gone.
    t_atom of(const std::vector<t_atom>& v) {
        t_atom a;
        atom_set_type(a, A_LIST);
        a.a_w.w_binbuf = list_new(int(v.size()), const_cast<t_atom*>(v.data()));
        made.push_back(a.a_w.w_binbuf);
        return a;
    }
    t_atom of(const std::string& text) { return of(atoms(text)); }
};
t_atom flt(float f) {
    t_atom a;
    SETFLOAT(&a, f);
    return a;
}
}  // namespace

// Adds a way to send atoms that message text cannot express, such as nested lists, NaN or a
// semicolon atom.
struct Lists : Utilities {
    Nested nested;
    void send_list(t_object* o, int inlet, std::vector<t_atom> v) { p.send(o, inlet, &s_list, int(v.size()), v.data()); }
};

TEST_F(Lists, Reverse) {
    t_object* o = box("listreverse");
    ASSERT_TRUE(o);
    // A lone symbol counts as a list of one and a bang as an empty list, and both are answered
    // with a list.
    send(o, "1 2 3;list 1 2 3 4;symbol a;bang");
    EXPECT_EQ(sent(), (Lines{"o0: list 3 2 1", "o0: list 4 3 2 1", "o0: list a", "o0: list"}));
    refused("listreverse 1", "[listreverse 1]: got 1 args instead of 0");
    expect_quiet();
}

TEST_F(Lists, FlattenOpensNestedListsAtEveryDepth) {
    t_object* o = box("listflatten");
    ASSERT_TRUE(o);
    // The input is 1 (2 (3 4)) 5, nested two deep, and comes out as 1 2 3 4 5.
    t_atom inner = nested.of({flt(3), flt(4)});
    t_atom middle = nested.of({flt(2), inner});
    send_list(o, 0, {flt(1), middle, flt(5)});
    // An empty nested list adds nothing, so only the a remains.
    send_list(o, 0, {nested.of(""), nested.of("a")});
    send(o, "1 x 2;bang");
    EXPECT_EQ(sent(), (Lines{"o0: list 1 2 3 4 5", "o0: list a", "o0: list 1 x 2", "o0: list"}));
    refused("listflatten x", "got 1 args instead of 0");
    expect_quiet();
}

TEST_F(Lists, FlattenFedBackDuringItsSend) {
    // A nested list back at the inlet while the outer flat list is being sent.
    t_object* o = box("listflatten");
    ASSERT_TRUE(o);
    t_object* order = once(o, 0, "l");
    // The first result returns to the inlet as 9 1 2 3 before its own send has finished. It must
    // come out whole, and the outer result must not be changed by it.
    t_object* again = p.obj("list prepend 9");
    p.connect(order, 0, again, 0);
    p.connect(again, 0, o, 0);
    send_list(o, 0, {flt(1), nested.of("2 3")});
    Lines got = sent();
    // Which of the two results is recorded first depends on the order of the connections, so they
    // are sorted.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"o0: list 1 2 3", "o0: list 9 1 2 3"}));
}

TEST_F(Lists, FindComparesByIdentity) {
    // The a stands at positions 0 and 2, and the first match is the one reported. -1 means not
    // found.
    t_object* o = box("listfind a b a");
    ASSERT_TRUE(o);
    send(o, "symbol a;symbol b;symbol c;float 1");
    EXPECT_EQ(sent(), (Lines{"o0: float 0", "o0: float 1", "o0: float -1", "o0: float -1"}));
    send(o, "1 2 3", 1);
    send(o, "float 2;float 4");
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: float -1"}));
    // a nested list equals only the very same buffer, which is that of every
    // list of the same contents
    t_atom n = nested.of("2");
    // The stored list is the number 2 followed by a nested list holding 2. The nested one is found
    // at 1 and not at 0, since a number never equals a list.
    send_list(o, 1, {flt(2), n});
    send_list(o, 0, {n});
    send_list(o, 0, {nested.of("2")});
    send_list(o, 0, {nested.of("2 2")});
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: float 1", "o0: float -1"}));
    expect_quiet();
    send(o, "bang");
    expect_error("[listfind a b a] inlet 0 method bang: got 0 args instead of 1");
    send(o, "1 2");
    expect_error("method list: got 2 args instead of 1");
    EXPECT_TRUE(sent().empty());
}

TEST_F(Lists, ReadCountsNegativePositionsFromTheEnd) {
    t_object* o = box("listread a b c");
    ASSERT_TRUE(o);
    // The position is cut toward zero, so 1.9 reads b and -0.5 reads a. A negative one has the
    // length added: -1 becomes 2 and reads c, while -4 becomes -1 and is outside. Whatever is
    // outside gives a bang, including values too large for an integer.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "o0: symbol a"}, {"2", "o0: symbol c"},  {"-1", "o0: symbol c"}, {"-3", "o0: symbol a"},
        {"3", "o0: bang"},     {"-4", "o0: bang"},     {"1.9", "o0: symbol b"}, {"-0.5", "o0: symbol a"},
        {"1e20", "o0: bang"},  {"-1e20", "o0: bang"},
    };
    for (auto& c : cases) {
        send(o, std::string("float ") + c.first);
        EXPECT_EQ(sent(), Lines{c.second}) << c.first;
    }
    t_atom nan = flt(std::nanf(""));
    p.send(o, 0, &s_float, 1, &nan);
    EXPECT_EQ(sent(), Lines{"o0: bang"});
    // two atoms: the second becomes the list, then the first is read
    send(o, "list 0 z");
    EXPECT_EQ(sent(), Lines{"o0: symbol z"});
    // The stored list now has one element, so position 1 is past its end.
    send(o, "float 1");
    EXPECT_EQ(sent(), Lines{"o0: bang"});
    expect_quiet();
    send(o, "bang");
    expect_error("method 'bang' not found for inlet 0 in class 'listread'");
}

TEST_F(Lists, ReadSendsNestedListsAndNothingStored) {
    t_object* empty = box("listread");
    ASSERT_TRUE(empty);
    send(empty, "float 0;float -1");
    EXPECT_EQ(sent(), (Lines{"o0: bang", "o0: bang"}));
    // The parentheses make a nested list of the first argument. It is sent whole, as a single
    // message.
    t_object* o = box("listread (a b) 5");
    ASSERT_TRUE(o);
    send(o, "float 0;float 1");
    EXPECT_EQ(sent(), (Lines{"o0: binbuf [a b]", "o0: float 5"}));
    expect_quiet();
}

TEST_F(Lists, EqualComparesLengthThenEachAtom) {
    t_object* o = box("list.== 1 2");
    ASSERT_TRUE(o);
    send(o, "1 2;1 2 3;2 1;list 1;bang");
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: float 0", "o0: float 0", "o0: float 0", "o0: float 0"}));
    // A bang at the right inlet stores an empty list, which then equals a bang at the left.
    send(o, "bang", 1);
    send(o, "bang;symbol a");
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: float 0"}));
    // A message that begins with a symbol has that symbol as its selector, so the word list must
    // be written out to store a list starting with a.
    send(o, "a 1", 1);  // not a list: no method at inlet 1
    expect_error("method 'a' not found for inlet 1 in class 'list.=='");
    send(o, "list a 1", 1);
    send(o, "list a 1;list a 2");
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: float 0"}));
    expect_quiet();
}

TEST_F(Lists, AtomsThatCannotBeComparedOrSent) {
    t_object* eq = box("list.== 1");
    t_object* each = box("foreach");
    ASSERT_TRUE(eq && each);
    t_atom semi;
    SETSEMI(&semi);
    records.clear();
    send_list(eq, 1, {semi});
    // Both sides have the same type here, so the comparison gets as far as the values and fails
    // there.
    send_list(eq, 0, {semi});
    expect_error("[list.== 1] inlet 0 method list: don't know how to compare elements of type A_SEMI");
    // different types are unequal before any comparison of values
    send_list(eq, 0, {flt(1)});
    EXPECT_EQ(sent(), Lines{"o0: float 0"});
    // Atoms go out one by one, so the 1 has already been sent when the semicolon atom stops the
    // loop. The 2 after it is not sent.
    send_list(each, 0, {flt(1), semi, flt(2)});
    expect_error("[foreach] inlet 0 method list: can't send atom whose type is A_SEMI");
    EXPECT_EQ(sent(), Lines{"o0: float 1"});
}

TEST_F(Lists, ForEachSendsEveryAtomAsItsOwnMessage) {
    t_object* o = box("foreach");
    ASSERT_TRUE(o);
    // The bang is an empty list and sends nothing, so the two messages give three lines.
    send(o, "1 foo 2;bang");
    send_list(o, 0, {nested.of("a b")});
    EXPECT_EQ(sent(), (Lines{"o0: float 1", "o0: symbol foo", "o0: float 2", "o0: binbuf [a b]"}));
    refused("foreach 1", "[foreach 1]: got 1 args instead of 0");
    expect_quiet();
}
