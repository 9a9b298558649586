// args inside abstractions: declared names and defaults, rest arguments,
// surplus and missing reports, init messages; setargs editing the box and
// the live arguments that args then reads.
#include "patch_objects_support.hpp"
#include <cmath>

using namespace vxtest;
using Lines = std::vector<std::string>;

// An abstraction "NAME.pd" whose first box is `decl`, whose first noutlets
// outlets go to recorders o0, o1..., and whose [inlet] (when with_inlet)
// goes to the recorder "in".
static std::string abstraction(const std::string& decl, int noutlets, bool with_inlet = true) {
    // Connections name boxes by their order in the file, so this order is fixed: the declaration
    // is box 0, the recorders are 1 to noutlets, the inlet is noutlets + 1 and its recorder
    // noutlets + 2. With two outlets the inlet is box 3 and feeds box 4.
    std::string t = "#N canvas 0 0 300 200 10;\n#X obj 10 10 " + decl + ";\n";
    for (int i = 0; i < noutlets; i++) t += "#X obj 10 40 vxtest/record o" + std::to_string(i) + ";\n";
    if (with_inlet) t += "#X obj 10 80 inlet;\n#X obj 10 100 vxtest/record in;\n";
    for (int i = 0; i < noutlets; i++) t += "#X connect 0 " + std::to_string(i) + " " + std::to_string(i + 1) + " 0;\n";
    if (with_inlet) t += "#X connect " + std::to_string(noutlets + 1) + " 0 " + std::to_string(noutlets + 2) + " 0;\n";
    return t;
}

// Each run rewrites the same aabs.pd and adds another box to the top-level patch, so a test can go
// through many declarations; boxes from earlier runs stay in the patch.
struct ArgsTest : FolderPatch {
    // Makes [name args...] holding `decl`, then bangs its first box; what the
    // recorders got on the bang, and the console.
    Lines run(const std::string& decl, int noutlets, const std::string& box, bool with_inlet = true) {
        folder.write("aabs.pd", abstraction(decl, noutlets, with_inlet));
        // The cast holds because a canvas structure begins with its own t_object, so the box and
        // the canvas inside it share one address.
        t_glist* a = reinterpret_cast<t_glist*>(box_in(top(), "aabs " + box));
        EXPECT_TRUE(a) << console.text;
        // EXPECT_TRUE records the failure but carries on, so this return keeps nth_box from being
        // handed a null canvas.
        if (!a) return {};
        // Creation may already have printed or sent something; clearing here leaves just what the
        // bang causes.
        records.clear();
        console.clear();
        send_to(nth_box(a, 0), "bang");
        return records;
    }
};

// Recorders append to one shared list, so the order of the expected lines is the order of output:
// o1 before o0 shows right to left. For "args a (b f 5)" in a box with the single argument 1, the
// default 5 leaves o1 first, then 1 leaves o0. A missing argument without a default is reported
// and its outlet stays silent.
TEST_F(ArgsTest, DeclarationsServeTheirOutletsRightToLeft) {
    struct Case { const char* decl; int nout; const char* box; Lines want; const char* report; } cases[] = {
        {"args a b", 2, "1 2", {"o1: float 2", "o0: float 1"}, nullptr},
        {"args a b", 2, "1", {"o0: float 1"}, "missing argument $2 named \"b\""},
        {"args a (b f 5)", 2, "1", {"o1: float 5", "o0: float 1"}, nullptr},
        {"args a (b f 5)", 2, "1 x", {"o1: symbol x", "o0: float 1"}, nullptr},
        {"args a *", 2, "1 2 3", {"o1: list 2 3", "o0: float 1"}, nullptr},
        {"args a *", 2, "1", {"o1: bang", "o0: float 1"}, nullptr},
        {"args a", 1, "1 2", {"o0: float 1"}, "warning: too many args (got 2, want 1)"},
        {"args a b", 2, "1 (2 3)", {"o1: list 2 3", "o0: float 1"}, nullptr},
        {"args a b \\, noparens", 2, "1 (2 3)", {"o1: symbol (2", "o0: float 1"},
         "warning: too many args (got 3, want 2)"},
        {"args", 0, "1", {}, "warning: too many args (got 1, want 0)"},
    };
    for (auto& c : cases) {
        Lines got = run(c.decl, c.nout, c.box);
        EXPECT_EQ(got, c.want) << c.decl << " / " << c.box;
        // A null report is a strict expectation here: the console has to be empty, so an
        // unexpected warning fails the case too.
        if (c.report) EXPECT_TRUE(console.has(c.report)) << c.decl << " / " << c.box << "\n" << console.text;
        else EXPECT_EQ(console.text, "") << c.decl << " / " << c.box;
    }
}

// Seventeen parentheses are one more than the sixteen levels accepted. In the three cases with bad
// parentheses nothing is sent, not even a leading argument that is well formed, as in "1 2)". With
// ", 7" the argument is missing and reported, yet the message after the comma still reaches the
// inlet.
TEST_F(ArgsTest, MalformedArgumentsEndTheRun) {
    struct Case { std::string box; Lines want; const char* report; } cases[] = {
        {std::string(17, '(') + "1" + std::string(17, ')'), {}, "too many nested lists (>16)"},
        {"1 2)", {}, "close-paren without open-paren"},
        {"(1 2", {}, "too many open-paren (1)"},
        {"1 , , ,", {"o0: float 1"}, nullptr},
        {", 7", {"in: float 7"}, "missing argument $1 named \"a\""},
    };
    for (auto& c : cases) {
        Lines got = run("args a", 1, c.box);
        EXPECT_EQ(got, c.want) << c.box;
        // Unlike the table of declarations, a null report here leaves the console unchecked.
        if (c.report) {
            EXPECT_TRUE(console.has(c.report)) << c.box << "\n" << console.text;
        }
    }
}

TEST_F(ArgsTest, ReportsNameTheAbstraction) {
    run("args a b", 2, "1");
    // attached to the abstraction: pd_error's report carries no text of its
    // own, so the abstraction is what "find last error" selects
    EXPECT_TRUE(console.has("missing argument $2 named \"b\"")) << console.text;
}

TEST_F(ArgsTest, InitMessagesGoIntoTheAbstractionsInlet) {
    // The first comma ends the arguments, so $1 is 1, and each later piece is one message: "set 5"
    // keeps its selector, a lone 7 becomes a float and "8 9" a list. The empty pieces between two
    // commas and after the last one send nothing.
    Lines got = run("args a", 1, "1 \\, set 5 \\, 7 \\, \\, 8 9 \\,");
    EXPECT_EQ(got, (Lines{"o0: float 1", "in: set 5", "in: float 7", "in: list 8 9"})) << console.text;
    // Without an inlet the init message is reported, but the outlet still gets its argument.
    got = run("args a", 1, "1 \\, set 5", false);
    EXPECT_EQ(got, Lines{"o0: float 1"});
    EXPECT_TRUE(console.has("can't send init-messages, because object has no [inlet]")) << console.text;
}

TEST_F(ArgsTest, LoadingSendsUnlessNoLoadbang) {
    folder.write("aabs.pd", abstraction("args a", 1));
    records.clear();
    t_glist* a = reinterpret_cast<t_glist*>(box_in(top(), "aabs 4"));
    ASSERT_TRUE(a);
    // Making the box through box_in does not run its loadbang, so the test does it by hand. The
    // records were cleared before creation, so a single line also shows that creation alone sends
    // nothing.
    canvas_loadbang(a);
    EXPECT_EQ(records, Lines{"o0: float 4"});
    // The new text takes effect in the box made next, which reads the file again; the box made
    // earlier keeps its old contents.
    folder.write("aabs.pd", abstraction("args a \\, noloadbang", 1));
    records.clear();
    a = reinterpret_cast<t_glist*>(box_in(top(), "aabs 4"));
    canvas_loadbang(a);
    EXPECT_EQ(records, Lines{});
    // The flag holds back the output on loading only; an explicit bang still reads the arguments.
    send_to(nth_box(a, 0), "bang");
    EXPECT_EQ(records, Lines{"o0: float 4"});
}

TEST_F(ArgsTest, CreationAndAttributes) {
    console.clear();
    // A 3 is neither a name nor a nested declaration, so the object is refused and box_in returns
    // null.
    EXPECT_FALSE(box_in(top(), "args a 3"));
    EXPECT_TRUE(console.has("expected symbol or nested list")) << console.text;
    t_object* o = box_in(top(), "args a b, noparens");
    ASSERT_TRUE(o);
    EXPECT_EQ(obj_noutlets(o), 2);
    // Replies to get come out of the last outlet, index 1 of the two made by the declarations a
    // and b, so that is the one recorded.
    connect_in(top(), o, 1, box_in(top(), "vxtest/record get"), 0);
    records.clear();
    send_to(o, "get noparens");
    send_to(o, "get noloadbang");
    EXPECT_EQ(records, (Lines{"get: noparens 1", "get: noloadbang 0"}));
    console.clear();
    // The attribute is a flag that takes 0 or 1; 2 is reported instead of being read as on.
    send_to(o, "noloadbang 2");
    EXPECT_TRUE(console.has("value 2.000000 is out of range")) << console.text;
    // no declaration, no outlet: the query has nowhere to answer
    t_object* none = box_in(top(), "args");
    EXPECT_EQ(obj_noutlets(none), 0);
    console.clear();
    send_to(none, "get noparens");
    EXPECT_EQ(console.text, "");
}

// [sabs ...] holds setargs, an args with two declarations and recorders.
struct SetArgsTest : FolderPatch {
    // These three point into the abstraction made last and are replaced by each call of make. They
    // dangle once a test has that canvas cleared, so such tests go on using abs alone.
    t_glist* abs = nullptr;
    t_object* set = nullptr;
    t_object* args = nullptr;
    void make(const std::string& box) {
        folder.write("sabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 setargs;\n#X obj 10 40 args a b \\, noloadbang;\n"
                                "#X obj 10 70 vxtest/record o0;\n#X obj 60 70 vxtest/record o1;\n"
                                "#X connect 1 0 2 0;\n#X connect 1 1 3 0;\n");
        abs = reinterpret_cast<t_glist*>(box_in(top(), box));
        // In a helper, ASSERT_TRUE leaves make but not the test that called it; set and args then
        // keep whatever they held before.
        ASSERT_TRUE(abs) << console.text;
        set = nth_box(abs, 0);
        args = nth_box(abs, 1);
    }
    std::string box_text() const {
        char* buf;
        int n;
        // The buffer comes from Pd's allocator and has no terminating zero, so its length n is
        // needed both to build the string and to free it.
        binbuf_gettext(abs->gl_obj.te_binbuf, &buf, &n);
        std::string s(buf, size_t(n));
        freebytes(buf, size_t(n));
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // This reads the abstraction's environment, where $1 and its fellows are looked up, not the
    // box text. The two can differ: after "set 5 6" the text is "5 6" but the live arguments are
    // just "6", since the first atom counts as the box's name.
    std::string live() const {
        std::ostringstream os;
        t_canvasenvironment* e = canvas_getenv(abs);
        pd_oprint(os, e->ce_argc, e->ce_argv);
        return os.str();
    }
};

TEST_F(SetArgsTest, EditsChangeTheBoxAndTheLiveArguments) {
    // A null args entry skips the check of the live arguments. The rows show that add ends the
    // text with a semicolon and add2 does not, that addsemi ignores its argument, and that
    // adddollar turns -3 into $0 and cuts 2.9 down to $2. In "#1-bar #" the last atom names the
    // character that becomes a dollar sign. The args message changes the live arguments and leaves
    // the text alone.
    struct Case { const char* box; const char* msg; const char* text; const char* args; } cases[] = {
        {"sabs 1 2", "set sabs 5 6", "sabs 5 6", "5 6"},
        {"sabs 1 2", "set 5 6", "5 6", "6"},
        {"sabs 5", "add 7", "sabs 5 7;", "5 7"},
        {"sabs 5", "add2 7", "sabs 5 7", "5 7"},
        {"sabs 5", "addsemi x", "sabs 5;", "5"},
        {"sabs 5", "adddollar -3", "sabs 5 $0", nullptr},
        {"sabs 5", "adddollar 2.9", "sabs 5 $2", nullptr},  // no $2 outside: the host reports it
        {"sabs 5", "adddollsym foo", "sabs 5 $foo", "5 $foo"},
        {"sabs 5", "adddollsym2 #1-bar #", "sabs 5 $1-bar", nullptr},
        {"sabs 1 2", "args a b", "sabs 1 2", "a b"},
    };
    for (auto& c : cases) {
        // A fresh abstraction for every row keeps edits from adding up.
        make(c.box);
        send_to(set, c.msg);
        EXPECT_EQ(box_text(), c.text) << c.msg << console.text;
        if (c.args) {
            EXPECT_EQ(live(), c.args) << c.msg;
        }
    }
}

TEST_F(SetArgsTest, ArgsReadsTheNewArgumentsOnItsNextBang) {
    canvas_getenv(top())->ce_argc = 0;
    make("sabs 1 2");
    send_to(set, "set sabs 5 6");
    records.clear();
    // The args object was made while the arguments were 1 2; it answers 6 and 5 because it looks
    // them up at each bang instead of keeping a copy.
    send_to(args, "bang");
    EXPECT_EQ(records, (Lines{"o1: float 6", "o0: float 5"}));
}

TEST_F(SetArgsTest, DollarsTakeTheParentsArguments) {
    // The top-level patch as if opened with the arguments 10 20.
    t_canvasenvironment* e = canvas_getenv(top());
    // The environment is about to point at the local array v, so the old pointer and count have to
    // go back before the test returns, or the patch would be left with a pointer into a dead stack
    // frame.
    t_atom* old = e->ce_argv;
    int oldc = e->ce_argc;
    t_atom v[2];
    SETFLOAT(&v[0], 10);
    SETFLOAT(&v[1], 20);
    e->ce_argv = v;
    e->ce_argc = 2;
    make("sabs 5");
    send_to(set, "adddollar 1");
    // The box text keeps the dollar sign while the live arguments hold its value, here the
    // parent's first argument, 10.
    EXPECT_EQ(box_text(), "sabs 5 $1");
    EXPECT_EQ(live(), "5 10");
    // Replacing # gives $2-x, which the parent's 20 turns into 20-x. The earlier $1 is evaluated
    // again along with it and is still 10.
    send_to(set, "adddollsym2 #2-x #");
    EXPECT_EQ(live(), "5 10 20-x");
    e->ce_argv = old;
    e->ce_argc = oldc;
}

TEST_F(SetArgsTest, Failures) {
    make("sabs 5");
    struct Case { const char* msg; const char* error; } cases[] = {
        {"adddollsym2 x ab", "substitution character must have a single letter"},
        {"adddollar", "got 0 args instead of 1"},
        {"adddollsym 3", "expected symbol, got 3"},
        {"dirty 3", "value 3.000000 is out of range"},
    };
    // One abstraction serves all rows because a refused message must leave the box text as it was;
    // a partial edit would also upset the rows after it.
    for (auto& c : cases) {
        console.clear();
        send_to(set, c.msg);
        EXPECT_TRUE(console.has(c.error)) << c.msg << console.text;
        EXPECT_EQ(box_text(), "sabs 5") << c.msg;
    }
    // At the top there is no box to edit; args still works there.
    t_object* top_set = box_in(top(), "setargs");
    console.clear();
    // The top-level patch has no enclosing canvas. Editing and marking dirty both fail for that
    // reason, each with its own report.
    send_to(top_set, "add2 1");
    EXPECT_TRUE(console.has("no parent for canvas containing [setargs]")) << console.text;
    send_to(top_set, "dirty");
    EXPECT_TRUE(console.has("missing canvas")) << console.text;
    console.clear();
    EXPECT_FALSE(box_in(top(), "setargs 1"));
    EXPECT_TRUE(console.has("got 1 args instead of 0")) << console.text;
}

TEST_F(SetArgsTest, AddDollarOfNaNIsDollarZero) {
    make("sabs 5");
    // The atom is built by hand so that the object receives a real NaN. Converting NaN to an
    // integer is undefined in C++, so it has to be caught before any conversion; the result is $0,
    // as for negative numbers.
    t_atom a;
    SETFLOAT(&a, NAN);
    pd_typedmess(&set->ob_pd, gensym("adddollar"), 1, &a);
    EXPECT_EQ(box_text(), "sabs 5 $0");
}

// A semicolon in the box text sends what follows to a receiver: here the
// abstraction's own canvas, which deletes setargs while it evaluates.
TEST_F(SetArgsTest, ABoxTextThatDeletesItsSetargsEnds) {
    make("sabs 1");
    // The edited text reads "sabs 1 ; pd-sabs.pd clear". Pd binds a canvas to "pd-" plus its name,
    // so evaluating the text empties the very canvas that holds setargs while its method is still
    // running.
    send_to(set, "add2 ; pd-sabs.pd clear");
    EXPECT_EQ(abs->gl_list, nullptr);
    EXPECT_NE(box_text().find("pd-sabs.pd clear"), std::string::npos) << box_text();
}

// The evaluation's $1 is the parent's argument as it was when it began,
// also when the text itself has the parent's setargs replace it.
TEST_F(SetArgsTest, ABoxTextThatReplacesTheParentsArgumentsKeepsItsDollars) {
    folder.write("sabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 setargs;\n");
    folder.write("oabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 r setouter;\n#X obj 10 40 setargs;\n"
                            "#X obj 10 70 sabs;\n#X connect 0 0 1 0;\n");
    t_object* probe = box_in(top(), "r probe");
    connect_in(top(), probe, 0, box_in(top(), "vxtest/record probe"), 0);
    t_glist* outer = reinterpret_cast<t_glist*>(box_in(top(), "oabs 5"));
    ASSERT_TRUE(outer) << console.text;
    // Box 2 of oabs is the inner abstraction, and its box 0 is the setargs that edits the sabs
    // box; oabs has a setargs of its own, fed by the receiver setouter.
    t_object* inner_set = nth_box(reinterpret_cast<t_glist*>(nth_box(outer, 2)), 0);
    std::vector<t_atom> text = atoms("sabs 0 ; setouter args 7 ; probe 0");
    // The zeros in the text were placeholders: atom 1 follows the name sabs and atom 8 follows
    // probe, counting both semicolons. Both become $1 atoms, which reach setargs unexpanded.
    SETDOLLAR(&text[1], 1);
    SETDOLLAR(&text[8], 1);
    records.clear();
    pd_typedmess(&inner_set->ob_pd, gensym("set"), int(text.size()), text.data());
    // The message to setouter runs before the one to probe, so by then the parent's argument is
    // already 7; probe still gets the 5 it was when evaluation began.
    EXPECT_EQ(records, Lines{"probe: float 5"}) << console.text;
    EXPECT_EQ(canvas_getenv(outer)->ce_argc, 1);
    EXPECT_EQ(atom_getfloat(canvas_getenv(outer)->ce_argv), 7);
}

// A box's own creation messages may carry nested lists, which die with the
// box: neither the box text nor the live arguments keep one.
TEST_F(SetArgsTest, NestedListsAreNotKept) {
    make("sabs 5 6");
    for (const char* msg : {"args (1 2)", "set sabs (1 2)", "add (1)", "add2 7 (1)"}) {
        console.clear();
        // The text after the comma is run as a message while the new box is being made, which is
        // how a nested list gets to setargs.
        t_object* other = box_in(abs, std::string("setargs , ") + msg);
        ASSERT_TRUE(other) << msg << console.text;
        EXPECT_TRUE(console.has("can't keep a nested list")) << msg << console.text;
        // Deleting the helper box returns the abstraction to the same contents for the next
        // message. The checks that follow come after the deletion, when a kept list would already
        // be gone.
        glist_delete(abs, &other->te_g);
        EXPECT_EQ(box_text(), "sabs 5 6") << msg;
        EXPECT_EQ(live(), "5 6") << msg;
    }
}

TEST_F(SetArgsTest, DirtyMarksTheParent) {
    make("sabs 5");
    // The mark goes on the patch that contains the abstraction's box, as its text is saved there.
    // Without an argument dirty means on; 0 takes the mark away.
    send_to(set, "dirty");
    EXPECT_TRUE(top()->gl_dirty);
    send_to(set, "dirty 0");
    EXPECT_FALSE(top()->gl_dirty);
}

TEST_F(SetArgsTest, ABoxTextThatEditsItselfEnds) {
    make("sabs 1");
    // The comma makes the evaluated text send add2 x to setargs again.
    send_to(set, "addcomma");
    // The first edit gives "sabs 1, add2 x". Evaluating it sends add2 x back, which appends one
    // more x, and there it stops: the nested edit does not start another round. Atoms after the
    // comma are messages, so the live argument remains 1.
    send_to(set, "add2 add2 x");
    EXPECT_EQ(box_text(), "sabs 1, add2 x x");
    EXPECT_EQ(live(), "1");
}
