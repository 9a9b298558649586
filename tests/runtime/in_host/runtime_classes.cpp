/*
 * Binds methods and attributes of small classes to inlets and selectors, then installs each class
 * under its base at start-up. Many of the bound methods append a line to the shared calls vector,
 * which tests compare with what they expect. Entries a class lacks are found in its base, so
 * derived classes list only what differs. Nothing here empties calls, so a test clears it before
 * the action it checks.
 */
#include "runtime_classes.hpp"

namespace vxtest {

std::vector<std::string> calls;
// While true, the destructor of each Shape throws, so a test must reset it right after the
// deletion.
bool fail_destructor = false;

std::string joined(int argc, t_atom2* argv) {
    // The bar goes before each atom but the first: atoms 1 and 2 give "1|2", and no atoms give an
    // empty string.
    std::string s;
    for (int i = 0; i < argc; i++) s += (i ? "|" : "") + argv[i].to_s();
    return s;
}

VX_CLASS(Args) {
    c.constructor<&Args::constructor>();
    c.anything<&Args::anything>();
    c.install("vxtest/args", 1, 0);
}
VX_CLASS(ArgsNoParens) { c.install("vxtest/noparens", 1, 0, CLASS_NOPARENS); }
VX_CLASS(ArgsNoComma) { c.install("vxtest/nocomma", 1, 0, CLASS_NOPARENS | CLASS_NOCOMMA); }

VX_CLASS(Glue) {
    c.constructor<&Glue::constructor>(0, gensym("none"));
    c.method<&Glue::_0_bang>(0, "bang");
    c.method<&Glue::_0_set>(0, "set", gensym("dflt"));
    c.method<&Glue::_1_float>(1, "float");
    c.method<&Glue::_n_foo>(INLET_ANY, "foo");
    c.method<&Glue::_0_bytes>(0, "bytes");
    c.method<&Glue::_0_many>(0, "many");
    c.method<&Glue::_0_fail>(0, "fail");
    c.method<&Glue::_0_loadbang>(0, "loadbang");
    c.attr<&Glue::count>("count");
    c.attr<&Glue::flag>("flag");
    c.attr<&Glue::label>("label");
    c.attr<&Glue::gain>("gain");
    c.install("vxtest/glue", 2, 2);
    c.creator("vxtest/glue2");
}
VX_CLASS(GlueSub) { c.install("vxtest/gluesub", 2, 2); }
VX_CLASS(GlueOther) {
    // Binds the base's own functions again; without arguments the constructor gets 5 and "other"
    // instead of 0 and "none".
    c.constructor<&Glue::constructor>(5, gensym("other"));
    c.method<&Glue::_0_set>(0, "set", gensym("mine"));
    c.install("vxtest/glueother", 2, 2);
}

VX_CLASS(OwnSetter) {
    // _0_gain stores twice its argument, so a gain of 6 after the message "gain 3" shows that it
    // ran.
    c.method<&OwnSetter::_0_gain>(0, "gain");
    c.attr<&OwnSetter::gain>("gain");
    c.install("vxtest/ownsetter", 1, 1);
}
VX_CLASS(OwnFloat) {
    c.method<&OwnFloat::_0_float>(0, "float");
    VX_GRID_INLET(0, int32);
    c.install("vxtest/ownfloat", 1, 0);
}

VX_CLASS(Spread) {
    c.method<&Spread::_0_float>(0, "float");
    c.method<&Spread::_1_float>(1, "float");
    c.method<&Spread::_1_symbol>(1, "symbol");
    c.method<&Spread::_0_bang>(0, "bang");
    c.install("vxtest/spread", 2, 1);
}

VX_CLASS(Any) {
    c.anything<&Any::anything>();
    c.install("vxtest/any", 2, 0);
}

VX_CLASS(ListAt1) {
    c.method<&ListAt1::_1_list>(1, "list");
    // Lookup is exact on the inlet, so a float at inlet 1 finds the list entry above, not this
    // one.
    c.method<&ListAt1::_n_float>(INLET_ANY, "float");
    c.install("vxtest/listat1", 3, 0);
}
VX_CLASS(FloatAt1) {
    c.method<&FloatAt1::_1_float>(1, "float");
    c.install("vxtest/floatat1", 3, 0);
}

VX_CLASS(Shape) {
    c.method<&Shape::_0_inlets>(0, "inlets");
    c.method<&Shape::_0_outlets>(0, "outlets");
    c.method<&Shape::_0_send>(0, "send");
    c.install("vxtest/shape", 3, 1);
}

// A base must be installed before the classes derived from it, as ciListAt1 is before ciFloatAt1.
static void runtime_classes_startup() {
    fclass_install(&ciArgs, &ciFObject);
    fclass_install(&ciArgsNoParens, &ciArgs);
    fclass_install(&ciArgsNoComma, &ciArgs);
    fclass_install(&ciGlue, &ciFObject);
    fclass_install(&ciGlueSub, &ciGlue);
    fclass_install(&ciGlueOther, &ciGlue);
    fclass_install(&ciOwnSetter, &ciFObject);
    fclass_install(&ciOwnFloat, &ciFObject);
    fclass_install(&ciSpread, &ciFObject);
    fclass_install(&ciAny, &ciFObject);
    fclass_install(&ciListAt1, &ciFObject);
    fclass_install(&ciFloatAt1, &ciListAt1);
    fclass_install(&ciShape, &ciFObject);
}
VX_TEST_STARTUP(runtime_classes_startup);

}  // namespace vxtest
