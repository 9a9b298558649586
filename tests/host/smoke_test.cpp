/*
 * Makes a few boxes, sends messages to both inlets and prints the logged calls and console text
 * for reading; only the glue box's creation is asserted.
 */
#include "runtime_classes.hpp"
using namespace vxtest;
TEST(Smoke, CreatesAndDispatches) {
    Patch p;
    Console con;
    calls.clear();
    t_object* g = p.obj("vxtest/glue 3 x");
    ASSERT_TRUE(g);
    p.send(g, 0, "set 1");
    p.send(g, 1, "5");
    p.send(g, 0, "foo 2");
    p.send(g, 1, "foo 2");
    t_object* r = p.obj("vxtest/args 1 (2 3) , set 4");
    p.obj("vxtest/args 1 \\, set 4");
    for (auto& s : calls) printf("call: %s\n", s.c_str());
    printf("console: %s\n", con.text.c_str());
    (void)r;
}
