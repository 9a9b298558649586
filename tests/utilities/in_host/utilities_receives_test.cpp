// receives: many receive names, one object.
#include "utilities_support.hpp"

using namespace vxtest;

struct ReceivesTest : Utilities {
    // Sends a message text to whatever is bound to name; false when nothing is.
    bool to(const char* name, const std::string& msg) {
        t_symbol* s = gensym(name);
        if (!s->s_thing) return false;
        std::vector<t_atom> v = atoms(msg);
        if (v.empty()) pd_bang(s->s_thing);
        else if (v[0].a_type == A_SYMBOL) pd_typedmess(s->s_thing, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
        else pd_list(s->s_thing, &s_list, int(v.size()), v.data());
        return true;
    }
};

TEST_F(ReceivesTest, ReportsTheNameBeforeTheMessage) {
    t_object* o = box("receives vxr- a b");
    ASSERT_TRUE(o);
    EXPECT_FALSE(to("a", "bang"));
    ASSERT_TRUE(to("vxr-a", "float 5"));
    ASSERT_TRUE(to("vxr-b", "foo 1 2"));
    ASSERT_TRUE(to("vxr-a", "1 2"));
    ASSERT_TRUE(to("vxr-b", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol a", "o0: float 5", "o1: symbol b", "o0: foo 1 2", "o1: symbol a",
                             "o0: list 1 2", "o1: symbol b", "o0: bang"}));
    expect_quiet();
}

TEST_F(ReceivesTest, PrefixesAndReplacements) {
    t_object* plain = box("receives empty vxr-plain");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(to("vxr-plain", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol vxr-plain", "o0: bang"}));

    t_object* o = box("receives vxq-");
    ASSERT_TRUE(o);
    EXPECT_FALSE(to("vxq-", "bang"));  // one argument is only the prefix
    send(o, "list x y");
    ASSERT_TRUE(to("vxq-y", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol y", "o0: bang"}));
    send(o, "symbol z");
    EXPECT_FALSE(to("vxq-x", "bang"));
    EXPECT_FALSE(to("vxq-y", "bang"));
    ASSERT_TRUE(to("vxq-z", "7"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol z", "o0: list 7"}));
    send(o, "bang");
    EXPECT_FALSE(to("vxq-z", "bang"));
    expect_quiet();
}

TEST_F(ReceivesTest, ANameTwiceAndTwoObjectsOnOneName) {
    t_object* o = box("receives vxd- n n");
    ASSERT_TRUE(o);
    ASSERT_TRUE(to("vxd-n", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol n", "o0: bang", "o1: symbol n", "o0: bang"}));
    p.obj("receives vxd- n");  // unrecorded
    ASSERT_TRUE(to("vxd-n", "bang"));
    EXPECT_EQ(sent().size(), 4u);
    expect_quiet();
}

TEST_F(ReceivesTest, RefusalsLeaveOnlyTheNamesBoundBeforeThem) {
    refused("receives 3 a", "[receives 3 a]: expected symbol, got 3");
    refused("receives vxf- a 3", "[receives vxf- a 3]: expected symbol, got 3");
    EXPECT_FALSE(to("vxf-a", "bang"));  // the failed object released what it had bound

    t_object* o = box("receives vxg- old");
    ASSERT_TRUE(o);
    send(o, "list a 5 b");
    expect_error("[receives vxg- old] inlet 0 method list: expected symbol, got 5");
    EXPECT_FALSE(to("vxg-old", "bang"));
    EXPECT_FALSE(to("vxg-b", "bang"));
    ASSERT_TRUE(to("vxg-a", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol a", "o0: bang"}));
    send(o, "float 1");
    expect_error("expected symbol, got 1");
    EXPECT_FALSE(to("vxg-a", "bang"));
}

TEST_F(ReceivesTest, DeletionReleasesTheNames) {
    {
        Patch q;
        t_object* o = q.obj("receives vxh- a");
        ASSERT_TRUE(o);
        EXPECT_TRUE(gensym("vxh-a")->s_thing);
    }
    EXPECT_FALSE(gensym("vxh-a")->s_thing);
}

TEST_F(ReceivesTest, NamesReplacedWhileAMessageIsBeingReported) {
    // The name answer goes straight back as a longer name list: the entry
    // that reports is released, and its storage freed, between its two sends.
    t_object* o = box("receives vxk- a b");
    ASSERT_TRUE(o);
    t_object* more = p.obj("list append x y z");
    p.connect(o, 1, more, 0);
    p.connect(more, 0, o, 0);
    ASSERT_TRUE(to("vxk-a", "foo 1"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol a", "o0: foo 1"}));
    EXPECT_FALSE(to("vxk-b", "bang"));
    ASSERT_TRUE(to("vxk-z", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol z", "o0: bang"}));
    // the same with two entries on one name: the host's list of receivers
    // changes while it walks it
    send(o, "list a a");
    ASSERT_TRUE(to("vxk-a", "bang"));
    EXPECT_EQ(sent(), (Lines{"o1: symbol a", "o0: bang"}));
    expect_quiet();
}
