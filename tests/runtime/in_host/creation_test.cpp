// Boxes typed with library names: parentheses, commas, the class flags,
// failures.
#include "runtime_classes.hpp"

using namespace vxtest;

struct Creation : testing::Test {
    Patch patch;
    Console console;
    void SetUp() override { calls.clear(); }
    // Makes a box and returns what its creation logged: the constructor's line first, then one
    // line for each message sent after a comma. The log is cleared at the start, so results of
    // earlier boxes do not mix in.
    std::vector<std::string> made(const std::string& text) {
        calls.clear();
        EXPECT_TRUE(patch.obj(text)) << text << "\n" << console.text;
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(Creation, ParenthesesMakeNestedLists) {
    // The log puts "|" between arguments, so "(1 2)|3" means two arguments, the first of them a
    // list.
    EXPECT_EQ(made("vxtest/args (1 2) 3"), Calls{"args (1 2)|3"});
    EXPECT_EQ(made("vxtest/args ((a b) c)"), Calls{"args ((a b) c)"});
    EXPECT_EQ(made("vxtest/args ( a )"), Calls{"args (a)"});
    EXPECT_EQ(made("vxtest/args ()"), Calls{"args ()"});
    EXPECT_EQ(made("vxtest/args (5)"), Calls{"args (5)"});
    // An escaped comma attached to a word stays part of that symbol. Standing alone it separates
    // messages, as CommasSendFollowUpMessages checks.
    EXPECT_EQ(made("vxtest/args x\\, y"), Calls{"args x,|y"});
    EXPECT_EQ(made("vxtest/args (5 (1e3))"), Calls{"args (5 (1000))"});
    // Sixteen levels are the deepest nesting accepted; the error cases below use seventeen.
    std::string deep = std::string(16, '(') + "x" + std::string(16, ')');
    EXPECT_EQ(made("vxtest/args " + deep), Calls{"args " + deep});
}

TEST(Parens, NumbersStayNumbersAndTextStaysSymbols) {
    std::vector<t_atom> v = atoms("(5 x1) (-2.5e1");
    std::vector<t_binbuf*> made;
    ASSERT_THROW(handle_parens(int(v.size()), v.data(), &made), Barf);  // one list left open
    // Lists built before the throw are handed over through made, and freeing them is the caller's
    // job on failure as on success.
    for (t_binbuf* b : made) list_free(b);
    made.clear();
    v = atoms("(5 x1) 7 (-2.5e1) (\\;)");
    // The atoms are folded in place and the new count is returned: a list, the number 7 and two
    // more lists make 4.
    ASSERT_EQ(handle_parens(int(v.size()), v.data(), &made), 4);
    ASSERT_EQ(v[0].a_type, A_LIST);
    t_atom* in = binbuf_getvec(v[0].a_w.w_binbuf);
    ASSERT_EQ(binbuf_getnatom(v[0].a_w.w_binbuf), 2);
    EXPECT_EQ(in[0].a_type, A_FLOAT);
    EXPECT_EQ(in[0].a_w.w_float, 5);
    EXPECT_EQ(in[1].a_type, A_SYMBOL);
    EXPECT_EQ(in[1].a_w.w_symbol, gensym("x1"));
    EXPECT_EQ(v[1].a_type, A_FLOAT);
    in = binbuf_getvec(v[2].a_w.w_binbuf);
    EXPECT_EQ(in[0].a_type, A_FLOAT);
    // A number next to a parenthesis is still read as a number: "-2.5e1" becomes -25.
    EXPECT_EQ(in[0].a_w.w_float, -25);
    // Text that is no single number stays the symbol of that text.
    in = binbuf_getvec(v[3].a_w.w_binbuf);
    EXPECT_EQ(in[0].a_type, A_SYMBOL);
    EXPECT_EQ(in[0].a_w.w_symbol, gensym(";"));
    // One entry for each list; the plain 7 adds none.
    EXPECT_EQ(made.size(), 3u);
    for (t_binbuf* b : made) list_free(b);
}

TEST_F(Creation, ParenthesisErrorsAreReportedAndMakeNoObject) {
    // The number in the message is how many parentheses are still open at the end: "((a) (b" opens
    // three and closes one, which leaves 2.
    struct Case { std::string args, text; } cases[] = {
        {"(a", "too many open-paren (1)"},
        {"((a) (b", "too many open-paren (2)"},
        {"a)", "close-paren without open-paren"},
        {"(a)) b", "close-paren without open-paren"},
        {std::string(17, '(') + "x", "too many nested lists (>16)"},
    };
    for (const Case& c : cases) {
        console.clear();
        EXPECT_FALSE(patch.obj("vxtest/args " + c.args)) << c.args;
        EXPECT_TRUE(console.has("[vxtest/args " + c.args + "]: " + c.text)) << console.text;
    }
    // Parentheses are checked before the constructor runs, so no case logs a call.
    EXPECT_TRUE(calls.empty());
}

TEST_F(Creation, CommasSendFollowUpMessages) {
    EXPECT_EQ(made("vxtest/args 0 10 1 \\, set 2"), (Calls{"args 0|10|1", "msg set|2"}));
    // A comma with nothing after it sends no message, and neither does the gap between two commas
    // in the next case.
    EXPECT_EQ(made("vxtest/args 0 10 1 \\,"), Calls{"args 0|10|1"});
    EXPECT_EQ(made("vxtest/args 0 \\, \\, bang"), (Calls{"args 0", "msg bang"}));
    // A group that does not begin with a symbol sends nothing.
    EXPECT_EQ(made("vxtest/args 0 \\, 5 6 \\, b 7"), (Calls{"args 0", "msg b|7"}));
    // "(," opens a list and contributes a comma atom, inside that list.
    EXPECT_EQ(made("vxtest/args a (\\, set 1)"), Calls{"args a|(, set 1)"});
}

TEST_F(Creation, NoParensKeepsParenthesesAsSymbols) {
    // Without nesting, "(a" and "b)" are two ordinary symbols, so the constructor gets three
    // arguments. Commas still split off messages for this class.
    EXPECT_EQ(made("vxtest/noparens (a b) 1"), Calls{"args (a|b)|1"});
    EXPECT_EQ(made("vxtest/noparens x \\, set 1"), (Calls{"args x", "msg set|1"}));
    // No nesting, so no parenthesis error either.
    EXPECT_EQ(made("vxtest/noparens (a"), Calls{"args (a"});
}

TEST_F(Creation, NoCommaGivesTheAllocatorEverything) {
    // The comma arrives as an argument of its own, and the parentheses are left in the symbols as
    // well.
    EXPECT_EQ(made("vxtest/nocomma (a \\, b) c"), Calls{"args (a|,|b)|c"});
}

TEST_F(Creation, AllocatorFailuresAreReportedWithTheTypedBox) {
    // These three fail in different places: inside the constructor, at the argument count and at a
    // conversion. Each report starts with the box as it was typed.
    EXPECT_FALSE(patch.obj("vxtest/glue 1 boom"));
    EXPECT_TRUE(console.has("[vxtest/glue 1 boom]: constructor failed")) << console.text;
    EXPECT_FALSE(patch.obj("vxtest/glue 1 x 3"));
    EXPECT_TRUE(console.has("[vxtest/glue 1 x 3]: got 3 args instead of at least 0, at most 2")) << console.text;
    EXPECT_FALSE(patch.obj("vxtest/glue x"));
    EXPECT_TRUE(console.has("[vxtest/glue x]: expected float, got x")) << console.text;
    // A class without creation parameters takes no arguments.
    EXPECT_FALSE(patch.obj("vxtest/spread 1"));
    EXPECT_TRUE(console.has("[vxtest/spread 1]: got 1 args instead of 0")) << console.text;
    EXPECT_TRUE(calls.empty());
}

TEST_F(Creation, DefaultsAndSecondNames) {
    EXPECT_EQ(made("vxtest/glue"), Calls{"ctor 0 none"});
    EXPECT_EQ(made("vxtest/glue 7"), Calls{"ctor 7 none"});
    // Defaults belong to the class that declares them, also for an inherited method.
    EXPECT_EQ(made("vxtest/glueother"), Calls{"ctor 5 other"});
    // Made again after the other class, to show that its defaults of 5 and "other" did not replace
    // those of glue.
    EXPECT_EQ(made("vxtest/glue"), Calls{"ctor 0 none"});
    t_object* other = patch.obj("vxtest/glueother");
    t_object* glue = patch.obj("vxtest/glue");
    ASSERT_TRUE(other && glue);
    calls.clear();
    patch.send(other, 0, "set 1");
    patch.send(glue, 0, "set 2");
    // Both classes share the set method, yet each fills in the missing second argument with its
    // own default.
    EXPECT_EQ(calls, (Calls{"set 1 mine", "set 2 dflt"}));
    // The second name makes the same kind of object, with the same constructor arguments, inlets
    // and outlets.
    t_object* o = patch.obj("vxtest/glue2 1 y");
    ASSERT_TRUE(o);
    EXPECT_EQ(calls.back(), "ctor 1 y");
    EXPECT_EQ(obj_ninlets(o), 2);
    EXPECT_EQ(obj_noutlets(o), 2);
    EXPECT_EQ(self_of(o)->ninlets, 2);
}

TEST_F(Creation, BoxTextNamesTheObjectInErrors) {
    t_object* o = patch.obj("vxtest/glue 3 x");
    ASSERT_TRUE(o);
    EXPECT_EQ(reinterpret_cast<BFObject*>(o)->binbuf_string(), "[vxtest/glue 3 x]");
    // The zeroed object has no text buffer, so a placeholder is printed instead.
    BFObject unfilled{};
    EXPECT_EQ(unfilled.binbuf_string(), "[???]");
    BFObject b{};
    b.te.te_binbuf = binbuf_new();
    std::vector<t_atom> v = atoms("#for 0 5 1 , set 3");
    binbuf_add(b.te.te_binbuf, int(v.size()), v.data());
    // A comma is written without a space before it, unlike the other atoms.
    EXPECT_EQ(b.binbuf_string(), "[#for 0 5 1, set 3]");
    binbuf_free(b.te.te_binbuf);

    // a message after a comma fails before the host has given the box its text
    console.clear();
    // The follow-up message fails, but the object itself is still created.
    EXPECT_TRUE(patch.obj("#print \\, base 3"));
    EXPECT_TRUE(console.has("[#print , base 3] inlet 0 method base: base 3 not supported")) << console.text;
}
