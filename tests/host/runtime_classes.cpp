/*
 * Small box classes whose methods do little but append a line of text to the shared calls vector,
 * so that a test can read back which method ran and with what. Each VX_CLASS block binds methods
 * to inlets and selectors and gives the box its name, and the start-up function at the end
 * installs the classes. Nothing here empties calls, so a test clears it before the messages it
 * wants to look at.
 */
#include "runtime_classes.hpp"

namespace vxtest {

std::vector<std::string> calls;

// The separator goes before each atom but the first: atoms a and b give "a|b", and no atoms give
// an empty string.
std::string joined(int argc, t_atom2* argv) {
    std::string s;
    for (int i = 0; i < argc; i++) s += (i ? "|" : "") + argv[i].to_s();
    return s;
}

static void log(const std::string& s) { calls.push_back(s); }
// Stream formatting keeps whole floats short: 5 is logged as "5", where std::to_string would give
// "5.000000".
static std::string str(float f) {
    std::ostringstream os;
    os << f;
    return os.str();
}

// Creation arguments and follow-up messages, as they arrive.
struct Args : FObject {
    void constructor(int argc, t_atom2* argv) { log("args " + joined(argc, argv)); }
    // Leaves out the first atom the catch-all receives; Any, further down, logs that one too.
    void anything(int argc, t_atom2* argv) { log("msg " + joined(argc - 1, argv + 1)); }
};
VX_CLASS(Args) {
    c.constructor<&Args::constructor>();
    c.anything<&Args::anything>();
    c.install("vxtest/args", 1, 0);
}
// Registers no constructor or catch-all of its own: both come from Args, named as the superclass
// at installation. Only the install flags differ.
struct ArgsNoParens : Args {};
VX_CLASS(ArgsNoParens) { c.install("vxtest/noparens", 1, 0, CLASS_NOPARENS); }
struct ArgsNoComma : Args {};
VX_CLASS(ArgsNoComma) { c.install("vxtest/nocomma", 1, 0, CLASS_NOPARENS | CLASS_NOCOMMA); }

// Typed methods, defaults, any-inlet methods, attributes.
struct Glue : FObject {
    int32 count = 0;
    bool flag = false;
    t_symbol* label = nullptr;
    float gain = 1;
    void constructor(int32 first, t_symbol* second) {
        // Symbols compare by pointer because gensym gives one symbol per name. The raise comes
        // before the log, so a failed creation leaves no "ctor" line.
        if (second == gensym("boom")) RAISE("constructor failed");
        log("ctor " + std::to_string(first) + " " + second->s_name);
    }
    void _0_bang() { log("bang"); }
    void _0_set(int32 n, t_symbol* s) { log("set " + std::to_string(n) + " " + s->s_name); }
    void _1_float(float f) { log("1 float " + str(f)); }
    void _n_foo(int inlet, float f) { log("foo " + std::to_string(inlet) + " " + str(f)); }
    void _0_bytes(uint8 a, int16 b, bool c) {
        // The small integers and the bool are promoted to int, so they are logged as numbers, a
        // true flag as 1.
        log("bytes " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void _0_many(int argc, t_atom2* argv) { log("many " + std::to_string(argc)); }
    void _0_fail() {
        // Sends before raising, so that output from a method that then fails can be observed.
        out[0](gensym("partial"));
        RAISE("failing on purpose");
    }
    void _0_loadbang() { log("loadbang"); }
    void changed(t_symbol* s) override { log(std::string("changed ") + s->s_name); }
};
VX_CLASS(Glue) {
    // Defaults for both parameters: a box made without arguments logs "ctor 0 none".
    c.constructor<&Glue::constructor>(0, gensym("none"));
    c.method<&Glue::_0_bang>(0, "bang");
    // The one default belongs to the last parameter, so "set 1" logs "set 1 dflt".
    c.method<&Glue::_0_set>(0, "set", gensym("dflt"));
    c.method<&Glue::_1_float>(1, "float");
    // The method gets the inlet number ahead of the message's own arguments: "foo 2" sent to inlet
    // 1 logs "foo 1 2".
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
// Inherits the loadbang method.
struct GlueSub : Glue {};
VX_CLASS(GlueSub) { c.install("vxtest/gluesub", 2, 2); }

// Float and symbol methods at two inlets, nothing that takes a list.
struct Spread : FObject {
    void _0_float(float f) { log("0 float " + str(f)); }
    void _1_float(float f) { log("1 float " + str(f)); }
    void _1_symbol(t_symbol* s) { log(std::string("1 symbol ") + s->s_name); }
    void _0_bang() { log("0 bang"); }
};
VX_CLASS(Spread) {
    c.method<&Spread::_0_float>(0, "float");
    c.method<&Spread::_1_float>(1, "float");
    c.method<&Spread::_1_symbol>(1, "symbol");
    c.method<&Spread::_0_bang>(0, "bang");
    c.install("vxtest/spread", 2, 1);
}

// Only a catch-all.
struct Any : FObject {
    void anything(int argc, t_atom2* argv) {
        // Long messages are logged by size alone: 1001 atoms give "any 1001 atoms", while 1000 are
        // still written out.
        log("any " + (argc > 1000 ? std::to_string(argc) + " atoms" : joined(argc, argv)));
    }
};
VX_CLASS(Any) {
    c.anything<&Any::anything>();
    c.install("vxtest/any", 2, 0);
}

// A list method at inlet 1, and a subclass with its own float there.
struct ListAt1 : FObject {
    void _1_list(int argc, t_atom2* argv) { log("1 list " + joined(argc, argv)); }
    void _n_float(int inlet, float f) { log("n float " + std::to_string(inlet) + " " + str(f)); }
};
VX_CLASS(ListAt1) {
    c.method<&ListAt1::_1_list>(1, "list");
    // Inlet 1 now has its own list method beside the float method shared by all inlets; FloatAt1
    // adds a float method for inlet 1 alone.
    c.method<&ListAt1::_n_float>(INLET_ANY, "float");
    c.install("vxtest/listat1", 3, 0);
}
struct FloatAt1 : ListAt1 {
    void _1_float(float f) { log("1 float " + str(f)); }
};
VX_CLASS(FloatAt1) {
    c.method<&FloatAt1::_1_float>(1, "float");
    c.install("vxtest/floatat1", 3, 0);
}

// Inlet and outlet counts that change, atoms that cannot be sent, a
// destructor that fails.
bool fail_destructor = false;
struct Shape : FObject {
    void _0_inlets(int32 n) { ninlets_set(n); }
    void _0_outlets(int32 n) { noutlets_set(n); }
    void _0_send(t_symbol* what) {
        t_atom2 a;
        if (what == gensym("gridout")) {
            a = t_atom2(A_GRIDOUT, 0);
        } else {
            t_atom v[2];
            SETFLOAT(&v[0], 1);
            SETFLOAT(&v[1], 2);
            a = t_atom2(A_LIST, 0);
            a.a_w.w_binbuf = list_new(2, v);
            // The box keeps the list until its destructor frees it, so the atom's pointer stays
            // valid throughout the send below.
            lists.push_back(a.a_w.w_binbuf);
        }
        out[0](a);
    }
    std::vector<t_binbuf*> lists;
    // Destructors are noexcept by default, and a raise from one would end the process;
    // noexcept(false) lets it reach the caller. The lists are freed first, so a failing destructor
    // does not leak them.
    ~Shape() noexcept(false) {
        for (t_binbuf* b : lists) list_free(b);
        if (fail_destructor) RAISE("destructor failed");
    }
};
VX_CLASS(Shape) {
    c.method<&Shape::_0_inlets>(0, "inlets");
    c.method<&Shape::_0_outlets>(0, "outlets");
    c.method<&Shape::_0_send>(0, "send");
    c.install("vxtest/shape", 3, 1);
}

// Each superclass is installed before the classes that name it: Args, Glue and ListAt1 come ahead
// of their subclasses.
static void runtime_classes_startup() {
    fclass_install(&ciArgs, &ciFObject);
    fclass_install(&ciArgsNoParens, &ciArgs);
    fclass_install(&ciArgsNoComma, &ciArgs);
    fclass_install(&ciGlue, &ciFObject);
    fclass_install(&ciGlueSub, &ciGlue);
    fclass_install(&ciSpread, &ciFObject);
    fclass_install(&ciAny, &ciFObject);
    fclass_install(&ciListAt1, &ciFObject);
    fclass_install(&ciFloatAt1, &ciListAt1);
    fclass_install(&ciShape, &ciFObject);
}
VX_TEST_STARTUP(runtime_classes_startup);

}  // namespace vxtest
