// inv+, inv* and vx/wrap in the host: the stored operand from the creation
// argument or the cold inlet, the result for the hot float, and refusals.
#include "host_test.hpp"
#include <cmath>

using namespace vxtest;

namespace {

// Each call of result() makes a new box, so an operand stored by one case cannot leak into the
// next.
class InvWrap : public ::testing::Test {
protected:
    Patch p;
    Console con;
    void SetUp() override { records.clear(); }
    // The value the box sends for x, after an optional float at its right inlet.
    float result(const std::string& box, float x, const float* right = nullptr) {
        t_object* o = p.obj(box);
        EXPECT_TRUE(o) << box << "\n" << con.text;
        // The failure is already recorded by the check above; NaN only gives the caller something
        // to return.
        if (!o) return NAN;
        t_object* r = p.obj("vxtest/record r");
        p.connect(o, 0, r, 0);
        if (right) {
            t_atom a;
            SETFLOAT(&a, *right);
            p.send(o, 1, &s_float, 1, &a);
            EXPECT_TRUE(records.empty()) << box << ": the right inlet is cold";
        }
        // Dropped even if the cold check failed, so the count below covers the left inlet's answer
        // alone.
        records.clear();
        t_atom a;
        SETFLOAT(&a, x);
        p.send(o, 0, &s_float, 1, &a);
        EXPECT_EQ(records.size(), 1u) << box << "\n" << con.text;
        if (records.size() != 1) return NAN;
        // The recorder keeps text, so the number is parsed back from what follows the label.
        // strtof also reads infinity and NaN, which some cases expect.
        std::string s = records[0].substr(std::string("r: float ").size());
        records.clear();
        return std::strtof(s.c_str(), nullptr);
    }
};

}  // namespace

TEST_F(InvWrap, ResultsForTheStoredOperand) {
    // The operands are variables because the table points to them: a null pointer leaves the right
    // inlet alone, while &zero sends a real 0.
    const float ten = 10, zero = 0, three = 3;
    // inv+ gives operand - x and inv* gives operand / x, both with 1 as the default. vx/wrap takes
    // the sign of its period: 5 with period -3 is 5 - (-3) * -2 = -1, as the quotient -1.67 is
    // rounded down to -2.
    const struct {
        const char* box;
        const float* right;
        float x;
        float out;
    } cases[] = {
        {"inv+", nullptr, 3, -2},
        {"inv+", &ten, 3, 7},
        {"inv+ 2.5", nullptr, 1, 1.5},
        {"inv*", nullptr, 4, 0.25},
        {"inv* 3", nullptr, -2, -1.5},
        {"inv*", nullptr, 0, INFINITY},
        {"inv*", &three, 4, 0.75},
        {"vx/wrap", nullptr, 2.75, 0.75},
        {"vx/wrap", nullptr, -0.25, 0.75},
        {"vx/wrap 3", nullptr, -1, 2},
        {"vx/wrap 3", nullptr, 7, 1},
        {"vx/wrap 3", nullptr, 6, 0},
        {"vx/wrap -3", nullptr, 5, -1},
        {"vx/wrap -3", nullptr, -4, -1},
        {"vx/wrap", &ten, 25, 5},
        {"vx/wrap 0.1", nullptr, 0.35f, 0.05f},
    };
    for (const auto& c : cases) {
        float r = result(c.box, c.x, c.right);
        // Two infinities have no usable difference, so they are compared for equality.
        if (std::isinf(c.out)) EXPECT_EQ(r, c.out) << c.box << " " << c.x;
        else EXPECT_NEAR(r, c.out, 1e-6) << c.box << " " << c.x;
    }
    // 0 / 0 and a zero period have no value
    EXPECT_TRUE(std::isnan(result("inv* 0", 0)));
    // The zero period comes once through the inlet and once as a creation argument.
    EXPECT_TRUE(std::isnan(result("vx/wrap", 5, &zero)));
    EXPECT_TRUE(std::isnan(result("vx/wrap 0", 0)));
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(InvWrap, ListAtTheLeftStoresTheOperandFirst) {
    t_object* o = p.obj("inv+");
    p.connect(o, 0, p.obj("vxtest/record r"), 0);
    // 10 is stored before 3 evaluates: 10 - 3 = 7. In the other order the default operand would
    // give -2.
    p.send(o, 0, "3 10");
    EXPECT_EQ(records, std::vector<std::string>{"r: float 7"});
}

TEST_F(InvWrap, CreationRefusals) {
    const struct {
        const char* box;
        const char* error;
    } cases[] = {
        {"inv+ 1 2", "[inv+ 1 2]: got 2 args instead of at least 0, at most 1"},
        {"inv* x", "[inv* x]: expected float, got x"},
        {"vx/wrap 1 2 3", "[vx/wrap 1 2 3]: got 3 args instead of at least 0, at most 1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(p.obj(c.box)) << c.box;
        EXPECT_TRUE(con.has(c.error)) << c.error << "\n" << con.text;
        // Rows one and three share most of their wording, so each starts with an empty console.
        con.clear();
    }
}

TEST_F(InvWrap, HelpNames) {
    // The character is replaced by its hexadecimal code, 0x2b for + and 0x2a for *, while a slash
    // stays.
    const struct {
        const char* name;
        const char* help;
    } cases[] = {{"inv+", "inv0x2b"}, {"inv*", "inv0x2a"}, {"vx/wrap", "vx/wrap"}};
    for (const auto& c : cases) {
        t_object* o = p.obj(c.name);
        ASSERT_TRUE(o);
        EXPECT_STREQ(class_gethelpname(pd_class(&o->ob_pd)), c.help);
    }
}
