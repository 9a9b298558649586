// Start-up installs the library's classes unit by unit, each unit's in its
// fixed order, and each under the base its declaration names.
#include "host_test.hpp"
#include <algorithm>

using namespace vxtest;

namespace {
std::string class_name(const FClass* fc) { return fc->name ? fc->name->s_name : ""; }
}  // namespace

// The order is the one the declarations state: the units in their listed
// order, each unit's classes by their positions, which count from 1 without
// a gap. "" is the format record, which has no box of its own.
TEST(RuntimeStartup, InstallsEveryClassInItsOrder) {
    EXPECT_TRUE(unit_operators().classes.empty());
    std::vector<std::string> expected = {class_name(&ciFObject)}, gaps;
    auto add = [&](const StartupUnit& unit) {
        std::vector<StartupUnit::Entry> order = unit.classes;
        std::sort(order.begin(), order.end(),
                  [](const StartupUnit::Entry& a, const StartupUnit::Entry& b) { return a.position < b.position; });
        for (size_t i = 0; i < order.size(); i++) {
            if (order[i].position != int(i) + 1)
                gaps.push_back(std::string(unit.name) + ": " + class_name(order[i].fc) + " at " +
                               std::to_string(order[i].position) + ", not " + std::to_string(i + 1));
            expected.push_back(class_name(order[i].fc));
        }
    };
#define VX_EXPECT_UNIT(name) add(unit_##name());
    VX_CLASS_UNITS(VX_EXPECT_UNIT)
#undef VX_EXPECT_UNIT
    EXPECT_EQ(gaps, std::vector<std::string>{});
    std::vector<std::string> got;
    for (FClass* fc : fclasses_installed) got.push_back(class_name(fc));
    // the test plug-in's own classes follow the library's
    ASSERT_GE(got.size(), expected.size());
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(fclasses_installed.at(0), &ciFObject);
    // every class comes after its base
    for (size_t i = 0; i < fclasses_installed.size(); i++) {
        FClass* super = fclasses_installed[i]->super;
        if (!super) continue;
        auto at = std::find(fclasses_installed.begin(), fclasses_installed.end(), super);
        EXPECT_LT(at - fclasses_installed.begin(), long(i)) << class_name(fclasses_installed[i]);
    }
}

// The file formats derive from the format record, which has no box of its
// own; every other class derives from the base record.
TEST(RuntimeStartup, EachClassHasTheBaseItsDeclarationNames) {
    ASSERT_FALSE(fclasses_installed.empty());
    EXPECT_EQ(fclasses_installed[0]->super, nullptr);
    int formats = 0;
    for (FClass* fc : fclasses_installed) {
        if (fc == &ciFObject) continue;
        std::string name = fc->name ? fc->name->s_name : "";
        if (name.rfind("vxtest/", 0) == 0) continue;  // the test plug-in's own
        ASSERT_TRUE(fc->super) << name;
        if (name.rfind("#io.", 0) == 0) {
            formats++;
            EXPECT_EQ(fc->super->name, nullptr) << name;
            EXPECT_EQ(fc->super->super, &ciFObject) << name;
        } else {
            EXPECT_EQ(fc->super, &ciFObject) << name;
        }
    }
    EXPECT_EQ(formats, 5);
}

// Two classes given one position have no order: start-up stops at the unit
// rather than install either.
TEST(RuntimeStartup, TwoClassesAtOnePositionStopTheUnit) {
    StartupUnit unit("clash");
    FClass a(nullptr, nullptr), b(nullptr, nullptr);
    unit.classes.push_back({&a, &ciFObject, 3});
    unit.classes.push_back({&b, &ciFObject, 3});
    size_t before = fclasses_installed.size();
    try {
        unit.run();
        FAIL() << "no error";
    } catch (const Barf& e) {
        EXPECT_NE(e.text.find("start-up unit clash: two classes at position 3"), std::string::npos) << e.text;
    }
    EXPECT_EQ(fclasses_installed.size(), before);
}
