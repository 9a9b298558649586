// Attribute setters, get and ___get.
#include "runtime_classes.hpp"

using namespace vxtest;
using Calls = std::vector<std::string>;

// Each test gets a fresh glue object with a recorder on its outlet 1. Setters report into calls,
// and whatever leaves that outlet lands in records as "rec: ...".
struct Attributes : testing::Test {
    Patch patch;
    Console console;
    t_object* glue = nullptr;
    void SetUp() override {
        glue = patch.obj("vxtest/glue");
        // A fatal failure here also skips the test body, so self() is not reached with a null
        // glue.
        ASSERT_TRUE(glue);
        t_object* r = patch.obj("vxtest/record rec");
        patch.connect(glue, 1, r, 0);  // the last outlet answers get
        // The glue constructor logs into calls too, so the logs are emptied after the boxes are
        // made, not before.
        calls.clear();
        records.clear();
    }
    Glue* self() { return static_cast<Glue*>(self_of(glue)); }
};

TEST_F(Attributes, SettersStoreAndNotify) {
    patch.send(glue, 0, "count 5");
    patch.send(glue, 0, "label hello");
    patch.send(glue, 0, "gain 0.5");
    // The argument of flag is optional, and without one the flag is switched on.
    patch.send(glue, 0, "flag");
    EXPECT_EQ(self()->count, 5);
    EXPECT_EQ(self()->label, gensym("hello"));
    EXPECT_EQ(self()->gain, 0.5f);
    EXPECT_TRUE(self()->flag);
    // Each successful setter adds one notification carrying the attribute's name, in the order of
    // the messages.
    EXPECT_EQ(calls, (Calls{"changed count", "changed label", "changed gain", "changed flag"}));
    patch.send(glue, 0, "flag 0");
    EXPECT_FALSE(self()->flag);
    EXPECT_TRUE(console.text.empty()) << console.text;
}

TEST_F(Attributes, SetterFailuresChangeNothing) {
    struct Case { const char* msg; const char* text; } cases[] = {
        {"count", "method count: got 0 args instead of 1"},
        {"count 1 2", "method count: got 2 args instead of 1"},
        {"count x", "method count: expected float, got x"},
        {"flag 2", "method flag: value 2.000000 is out of range"},
        {"flag 0 1", "method flag: got 2 args instead of at least 0, at most 1"},
        {"label 3", "method label: expected symbol, got 3"},
    };
    // All cases go to the same object, so a value stored by mistake would still be visible in the
    // checks after the loop.
    for (const Case& c : cases) {
        console.clear();
        patch.send(glue, 0, c.msg);
        EXPECT_TRUE(console.has(c.text)) << c.msg << "\n" << console.text;
    }
    EXPECT_EQ(self()->count, 0);
    EXPECT_FALSE(self()->flag);
    // No "changed" entry means that the arguments are checked and converted before the
    // notification as well as before the store.
    EXPECT_TRUE(calls.empty());
}

TEST_F(Attributes, GetAnswersOnTheLastOutlet) {
    patch.send(glue, 0, "count 3");
    patch.send(glue, 0, "flag 1");
    patch.send(glue, 0, "get count");
    EXPECT_EQ(records, Calls{"rec: count 3"});
    records.clear();
    patch.send(glue, 0, "get");
    // The order in which a plain get lists the attributes is not part of the check, so the answers
    // are sorted first.
    std::sort(records.begin(), records.end());
    // An unset symbol field answers the empty symbol.
    EXPECT_EQ(records, (Calls{"rec: count 3", "rec: flag 1", "rec: gain 1", "rec: label "}));
    patch.send(glue, 0, "get nope");
    EXPECT_TRUE(console.has("[vxtest/glue] inlet 0 method get: unknown attr nope")) << console.text;
}

TEST_F(Attributes, ClassesWithoutAttributes) {
    t_object* s = patch.obj("vxtest/spread");
    t_object* r = patch.obj("vxtest/record spread");
    patch.connect(s, 0, r, 0);
    records.clear();
    // Without attributes, a plain get has nothing to answer and stays silent. Only a get that
    // names an attribute is an error.
    patch.send(s, 0, "get");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(console.text.empty()) << console.text;
    patch.send(s, 0, "get x");
    EXPECT_TRUE(console.has("[vxtest/spread] inlet 0 method get: missing ___get")) << console.text;
}

// The order of a class's declarations does not matter: a method of its own
// replaces the entry glue makes for the same selector, before or after it.
TEST_F(Attributes, OwnMethodsDeclaredFirstStay) {
    t_object* s = patch.obj("vxtest/ownsetter");
    t_object* r = patch.obj("vxtest/record own");
    t_object* f = patch.obj("vxtest/ownfloat");
    // The sends below need all three boxes, so a failed creation ends the test here.
    ASSERT_TRUE(s && r && f);
    patch.connect(s, 0, r, 0);
    patch.send(s, 0, "gain 3");
    patch.send(s, 0, "get gain");
    patch.send(f, 0, "float 5");
    // The class's own float method takes single floats only; a list of three still reaches the
    // grid inlet and arrives as one grid.
    patch.send(f, 0, "list 1 2 3");
    EXPECT_EQ(calls, (Calls{"own gain 3", "own float 5", "grid of 3"}));
    // The answer 6 to "gain 3" shows that the class's own setter ran, since a plain store would
    // have answered 3.
    EXPECT_EQ(records, Calls{"own: gain 6"});
    EXPECT_TRUE(console.text.empty()) << console.text;
}

namespace {
// Offers two methods and two fields, so that a pair of either can be declared under one selector.
// grin_2 backs the grid inlet declared at inlet 2.
struct Twice : FObject {
    int32 n = 0;
    float x = 0;
    void _0_bang() {}
    void _0_other() {}
    template <class T> void grin_2(GridInlet&, long, T*) {}
};
}  // namespace

// What would lose a method stops the declaration with an error that names
// the class and the selector: one selector declared twice, by the class or
// by glue (two attributes of one name).
TEST(ClassDeclarations, TwoMethodsForOneSelectorAreRefused) {
    struct Case {
        void (*declare)(vx::ClassDecl<Twice>& c);
        const char* text;
    } cases[] = {
        {[](vx::ClassDecl<Twice>& c) { c.method<&Twice::_0_bang>(0, "bang").method<&Twice::_0_other>(0, "bang"); },
         "class Twice: two methods for 'bang' at inlet 0"},
        {[](vx::ClassDecl<Twice>& c) { c.attr<&Twice::n>("n").attr<&Twice::x>("n"); },
         "class Twice: two methods for 'n' at inlet 0"},
        {[](vx::ClassDecl<Twice>& c) {
             c.method<&Twice::_0_bang>(2, "float");
             // A grid inlet declared between the two float methods must not hide the clash between
             // them.
             VX_GRID_INLET(2, int32);
             c.method<&Twice::_0_other>(2, "float");
         },
         "class Twice: two methods for 'float' at inlet 2"},
    };
    for (const Case& k : cases) {
        // The class is new for each case, so declarations from an earlier case cannot cause the
        // error.
        FClass fc(nullptr, nullptr, "Twice");
        vx::ClassDecl<Twice> c(&fc);
        try {
            k.declare(c);
            ADD_FAILURE() << "no error: " << k.text;
        } catch (const Barf& e) {
            // The expected text may stand anywhere in the message, so wording around it does not
            // matter.
            EXPECT_NE(e.text.find(k.text), std::string::npos) << e.text;
        }
    }
}
