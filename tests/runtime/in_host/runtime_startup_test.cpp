// Start-up installs the library's classes unit by unit, each unit's in its
// fixed order, and each under the base its declaration names.
#include "host_test.hpp"
#include <algorithm>

using namespace vxtest;

namespace {
std::string class_name(const FClass* fc) { return fc->name ? fc->name->s_name : ""; }
}  // namespace

// The order is the one the declarations state: the units in their listed
// order, each unit's classes from its first, each after the class it names.
// "" is the format record, which has no box of its own.
TEST(RuntimeStartup, InstallsEveryClassInItsOrder) {
    EXPECT_TRUE(unit_operators().classes.empty());
    std::vector<std::string> expected = {class_name(&ciFObject)};
    auto add = [&](const StartupUnit& unit) {
        std::string after;
        for (size_t n = 0; n < unit.classes.size(); n++)
            for (const StartupUnit::Entry& e : unit.classes)
                if ((e.after ? e.after : "") == after) {
                    expected.push_back(class_name(e.fc));
                    after = e.fc->cname;
                    break;
                }
    };
#define VX_EXPECT_UNIT(name) add(unit_##name());
    VX_CLASS_UNITS(VX_EXPECT_UNIT)
#undef VX_EXPECT_UNIT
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

// A unit of records without a start-up of their own: what it installs is
// taken out of the list again, so that the other tests see the library's.
struct UnitRun {
    StartupUnit unit{"test"};
    size_t before = fclasses_installed.size();
    std::vector<std::string> installed() const {
        std::vector<std::string> v;
        for (size_t i = before; i < fclasses_installed.size(); i++) v.push_back(fclasses_installed[i]->cname);
        return v;
    }
    ~UnitRun() { fclasses_installed.resize(before); }
};

// Entered in any order, a unit installs its classes along the chain of the
// classes each follows.
TEST(RuntimeStartup, AUnitInstallsEachClassAfterTheOneItNames) {
    FClass a(nullptr, nullptr, "Alpha"), b(nullptr, nullptr, "Beta"), z(nullptr, nullptr, "Zeta");
    UnitRun run;
    run.unit.classes = {{&b, &ciFObject, "Alpha", "src/x/b.cpp"}, {&a, &z, "Zeta", "src/x/a.cpp"},
                        {&z, &ciFObject, nullptr, "src/x/z.cpp"}};
    run.unit.run();
    EXPECT_EQ(run.installed(), (std::vector<std::string>{"Zeta", "Alpha", "Beta"}));
    EXPECT_EQ(a.super, &z);
}

// What leaves no single order stops the unit before it installs anything,
// with an error that names the classes: two classes in one place, a class
// after one of another unit, a loop, a class before its base.
TEST(RuntimeStartup, WhatHasNoOrderStopsTheUnit) {
    FClass a(nullptr, nullptr, "Alpha"), b(nullptr, nullptr, "Beta"), c(nullptr, nullptr, "Gamma");
    using E = StartupUnit::Entry;
    struct Case {
        std::vector<E> classes;
        const char* text;
    } cases[] = {
        {{E{&a, &ciFObject, nullptr, "/w/src/x/a.cpp"}, E{&b, &ciFObject, "Alpha", "/w/src/x/b.cpp"},
          E{&c, &ciFObject, "Alpha", "/w/src/y/c.cpp"}},
         "start-up unit test: Beta (src/x/b.cpp) and Gamma (src/y/c.cpp) both follow Alpha"},
        {{E{&a, &ciFObject, nullptr, "src/x/a.cpp"}, E{&b, &ciFObject, nullptr, "src/y/b.cpp"}},
         "start-up unit test: Alpha (src/x/a.cpp) and Beta (src/y/b.cpp) both come first"},
        {{E{&a, &ciFObject, nullptr, "a.cpp"}, E{&b, &ciFObject, "Outside", "b.cpp"}},
         "start-up unit test: Beta follows Outside, which is not in the unit"},
        {{E{&a, &ciFObject, nullptr, "a.cpp"}, E{&b, &ciFObject, "Gamma", "b.cpp"}, E{&c, &ciFObject, "Beta", "c.cpp"}},
         "start-up unit test: Beta is in a loop of classes that follow each other"},
        {{E{&a, &c, nullptr, "a.cpp"}, E{&c, &ciFObject, "Alpha", "c.cpp"}},
         "start-up unit test: Alpha derives from Gamma, which no unit installs before it"},
    };
    for (const Case& k : cases) {
        UnitRun run;
        run.unit.classes = k.classes;
        try {
            run.unit.run();
            ADD_FAILURE() << "no error: " << k.text;
        } catch (const Barf& e) {
            EXPECT_NE(e.text.find(k.text), std::string::npos) << e.text;
        }
        EXPECT_EQ(run.installed(), std::vector<std::string>{}) << k.text;
    }
}
