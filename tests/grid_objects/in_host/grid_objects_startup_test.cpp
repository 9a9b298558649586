// What the core grid objects' start-up leaves behind: the default operators
// and the object names.
#include "grid_objects_support.hpp"
#include "grid_objects/defaults_and_checks.hpp"

using namespace vxtest;

TEST(GridObjectsStartup, DefaultOperatorsAreTheRegistrysOwn) {
    const std::pair<Numop2*, const char*> globals[] = {
        {op_put, "put"}, {op_add, "+"}, {op_mul, "*"}, {op_div, "/"},
        {op_mod, "%"},   {op_shl, "<<"}, {op_and, "&"},
    };
    for (auto& g : globals) {
        // Stops the test on a null operator, as the lines below read through the pointer.
        ASSERT_TRUE(g.first) << g.second;
        // Compares addresses, so a separate operator object with the same name would fail.
        EXPECT_EQ(static_cast<Numop*>(g.first), numop_find(g.second));
        EXPECT_STREQ(g.first->name, g.second);
    }
}

TEST(GridObjectsStartup, ClassesAnswerToEveryNameWithTheirShape) {
    struct Row {
        std::vector<const char*> names;  // the first is the class's own
        int inlets, outlets;
        std::vector<std::pair<const char*, const char*>> attrs;  // name, type text
    };
    const Row rows[] = {
        {{"#cast", "@cast"}, 1, 1, {{"cast", "NumberTypeE"}}},
        {{"#to_float", "#to_f", "#export", "@export"}, 1, 1, {}},
        {{"#to_symbol", "#to_s", "#export_symbol", "@export_symbol"}, 1, 1, {}},
        {{"#to_list", "#to_l", "#export_list", "@export_list"}, 1, 1, {}},
        {{"#", "@"}, 2, 1, {{"op", "Numop *"}}},
        {{"#fold"}, 1, 1, {{"op", "Numop2 *"}, {"seed", "P<Grid>"}}},
        {{"#scan"}, 1, 1, {{"op", "Numop2 *"}, {"seed", "P<Grid>"}}},
        {{"#finished", "@finished"}, 1, 1, {}},
        {{"#dim", "@dim"}, 1, 1, {}},
        {{"#type", "@type"}, 1, 1, {{"abbr", "bool"}}},
    };
    for (const Row& r : rows) {
        auto own = fclasses.find(gensym(r.names[0]));
        // Stops before the entry is read if the class is not registered under its first name.
        ASSERT_NE(own, fclasses.end()) << r.names[0];
        FClass* fc = own->second;
        EXPECT_EQ(fc->super, &ciFObject) << r.names[0];
        EXPECT_STREQ(fc->name->s_name, r.names[0]);
        EXPECT_EQ(fc->ninlets, r.inlets) << r.names[0];
        EXPECT_EQ(fc->noutlets, r.outlets) << r.names[0];
        EXPECT_EQ(fc->flags, 0) << r.names[0];
        // Every name must lead to the same class object, not just to one of the same shape. A name
        // without an entry yields a null pointer here, which differs from fc and fails.
        for (const char* name : r.names) EXPECT_EQ(fclasses[gensym(name)], fc) << name;
        // Equal sizes, together with the lookup of each expected name below, mean that the class
        // has these attributes and no others.
        ASSERT_EQ(fc->attrs.size(), r.attrs.size()) << r.names[0];
        for (auto& a : r.attrs) {
            auto it = fc->attrs.find(gensym(a.first));
            ASSERT_NE(it, fc->attrs.end()) << r.names[0] << " " << a.first;
            EXPECT_EQ(it->second->type, a.second) << r.names[0] << " " << a.first;
        }
    }
    // the reductions have no second name
    for (const char* name : {"@fold", "@scan"}) EXPECT_TRUE(fclasses.find(gensym(name)) == fclasses.end()) << name;
}

TEST(GridObjectsStartup, ClassesAnswerToTheirNames) {
    // Covers #inner and #outer too, which the table above leaves out, but checks no more than
    // their registration and their base class.
    for (const char* name : {"#cast", "@cast", "#", "@", "#fold", "#scan", "#inner", "#outer", "@outer"}) {
        auto it = fclasses.find(gensym(name));
        ASSERT_NE(it, fclasses.end()) << name;
        EXPECT_EQ(it->second->super, &ciFObject) << name;
    }
    // the second names belong to the same class as the first
    EXPECT_EQ(fclasses[gensym("#")], fclasses[gensym("@")]);
    EXPECT_EQ(fclasses[gensym("#outer")], fclasses[gensym("@outer")]);
    EXPECT_TRUE(fclasses.find(gensym("@fold")) == fclasses.end());
}

// The host's object maker lists creation names in the order they were made.
TEST(GridObjectsStartup, ClassesAreInstalledInTheirOrder) {
    // Only the relative order counts: creation names of other classes, and second names, may lie
    // between these.
    const char* order[] = {"#cast",  "#import", "#to_float", "#to_symbol", "#to_list",  "#print",
                           "#store", "#",       "#fold",     "#scan",      "#inner",    "#outer",
                           "#for",   "#finished", "#dim",    "#type",      "#redim"};
    t_class* maker = pd_objectmaker;
    // Starts below the first index, so a name at position 0 still counts as later.
    int last = -1;
    for (const char* name : order) {
        int at = -1;
        // The search runs to the end without stopping, so if a name occurs more than once, its
        // last position is used.
        for (int i = 0; i < maker->c_nmethod; i++)
            if (maker->c_methods[i].me_name == gensym(name)) at = i;
        // A name that was not found leaves -1 and stops the test here, so it is not reported as
        // one that comes too early.
        ASSERT_GE(at, 0) << name;
        EXPECT_GT(at, last) << name << " comes too early";
        last = at;
    }
}
