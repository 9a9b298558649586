// What the core grid objects' start-up leaves behind: the default operators
// and the object names.
#include "grid_objects_support.hpp"

TEST(GridObjectsStartup, DefaultOperatorsAreTheRegistrysOwn) {
    const std::pair<Numop2*, const char*> globals[] = {
        {op_put, "put"}, {op_add, "+"}, {op_mul, "*"}, {op_div, "/"},
        {op_mod, "%"},   {op_shl, "<<"}, {op_and, "&"},
    };
    for (auto& g : globals) {
        ASSERT_TRUE(g.first) << g.second;
        EXPECT_EQ(static_cast<Numop*>(g.first), numop_find(g.second));
        EXPECT_STREQ(g.first->name, g.second);
    }
}

TEST(GridObjectsStartup, ClassesAnswerToTheirNames) {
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
