// Attribute setters, get and ___get.
#include "runtime_classes.hpp"

using namespace vxtest;
using Calls = std::vector<std::string>;

struct Attributes : testing::Test {
    Patch patch;
    Console console;
    t_object* glue = nullptr;
    void SetUp() override {
        glue = patch.obj("vxtest/glue");
        ASSERT_TRUE(glue);
        t_object* r = patch.obj("vxtest/record rec");
        patch.connect(glue, 1, r, 0);  // the last outlet answers get
        calls.clear();
        records.clear();
    }
    Glue* self() { return static_cast<Glue*>(self_of(glue)); }
};

TEST_F(Attributes, SettersStoreAndNotify) {
    patch.send(glue, 0, "count 5");
    patch.send(glue, 0, "label hello");
    patch.send(glue, 0, "gain 0.5");
    patch.send(glue, 0, "flag");
    EXPECT_EQ(self()->count, 5);
    EXPECT_EQ(self()->label, gensym("hello"));
    EXPECT_EQ(self()->gain, 0.5f);
    EXPECT_TRUE(self()->flag);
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
    for (const Case& c : cases) {
        console.clear();
        patch.send(glue, 0, c.msg);
        EXPECT_TRUE(console.has(c.text)) << c.msg << "\n" << console.text;
    }
    EXPECT_EQ(self()->count, 0);
    EXPECT_FALSE(self()->flag);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Attributes, GetAnswersOnTheLastOutlet) {
    patch.send(glue, 0, "count 3");
    patch.send(glue, 0, "flag 1");
    patch.send(glue, 0, "get count");
    EXPECT_EQ(records, Calls{"rec: count 3"});
    records.clear();
    patch.send(glue, 0, "get");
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
    patch.send(s, 0, "get");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(console.text.empty()) << console.text;
    patch.send(s, 0, "get x");
    EXPECT_TRUE(console.has("[vxtest/spread] inlet 0 method get: missing ___get")) << console.text;
}
