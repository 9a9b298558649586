// Small classes that exercise the runtime: creation, dispatch, attributes.
#pragma once

#include "host_test.hpp"

namespace vxtest {

// What the test classes' methods were called with, in order.
extern std::vector<std::string> calls;

// Atoms as "text|text|...", so that nested lists and plain symbols differ.
std::string joined(int argc, t_atom2* argv);

inline void log(const std::string& s) { calls.push_back(s); }
inline std::string str(float f) {
    std::ostringstream os;
    os << f;
    return os.str();
}

// Creation arguments and follow-up messages, as they arrive.
struct Args : FObject {
    void constructor(int argc, t_atom2* argv) { log("args " + joined(argc, argv)); }
    void anything(int argc, t_atom2* argv) { log("msg " + joined(argc - 1, argv + 1)); }
};
struct ArgsNoParens : Args {};
struct ArgsNoComma : Args {};

// Typed methods, defaults, any-inlet methods, attributes, loadbang.
struct Glue : FObject {
    int32 count = 0;
    bool flag = false;
    t_symbol* label = nullptr;
    float gain = 1;
    void constructor(int32 first, t_symbol* second) {
        if (second == gensym("boom")) RAISE("constructor failed");
        log("ctor " + std::to_string(first) + " " + second->s_name);
    }
    void _0_bang() { log("bang"); }
    void _0_set(int32 n, t_symbol* s) { log("set " + std::to_string(n) + " " + s->s_name); }
    void _1_float(float f) { log("1 float " + str(f)); }
    void _n_foo(int inlet, float f) { log("foo " + std::to_string(inlet) + " " + str(f)); }
    void _0_bytes(uint8 a, int16 b, bool c) {
        log("bytes " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void _0_many(int argc, t_atom2* argv) { log("many " + std::to_string(argc)); }
    void _0_fail() {
        out[0](gensym("partial"));
        RAISE("failing on purpose");
    }
    void _0_loadbang() { log("loadbang"); }
    void changed(t_symbol* s) override { log(std::string("changed ") + s->s_name); }
};
extern FClass ciGlue;
// Inherits everything, the loadbang method included.
struct GlueSub : Glue {};
// Declares the inherited constructor and set again, with defaults of its own.
struct GlueOther : Glue {};

// Methods of their own declared before the glue that makes the same entry:
// a setter before its attribute, a float method before its grid inlet.
struct OwnSetter : FObject {
    float gain = 1;
    void _0_gain(float g) {
        log("own gain " + str(g));
        gain = 2 * g;
    }
};
struct OwnFloat : FObject {
    void _0_float(float f) { log("own float " + str(f)); }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) log("grid of " + std::to_string(in.dim.prod()));
    }
};

// Float and symbol methods at two inlets, nothing that takes a list.
struct Spread : FObject {
    void _0_float(float f) { log("0 float " + str(f)); }
    void _1_float(float f) { log("1 float " + str(f)); }
    void _1_symbol(t_symbol* s) { log(std::string("1 symbol ") + s->s_name); }
    void _0_bang() { log("0 bang"); }
};

// Only a catch-all.
struct Any : FObject {
    void anything(int argc, t_atom2* argv) {
        log("any " + (argc > 1000 ? std::to_string(argc) + " atoms" : joined(argc, argv)));
    }
};

// A list method at inlet 1 and a float method at any inlet; a subclass with
// its own float method at inlet 1.
struct ListAt1 : FObject {
    void _1_list(int argc, t_atom2* argv) { log("1 list " + joined(argc, argv)); }
    void _n_float(int inlet, float f) { log("n float " + std::to_string(inlet) + " " + str(f)); }
};
struct FloatAt1 : ListAt1 {
    void _1_float(float f) { log("1 float " + str(f)); }
};

// Inlet and outlet counts that change, atoms that cannot be sent, a
// destructor that fails.
extern bool fail_destructor;
struct Shape : FObject {
    std::vector<t_binbuf*> lists;
    void _0_inlets(int32 n) { ninlets_set(n); }
    void _0_outlets(int32 n) { noutlets_set(n); }
    void _0_send(t_symbol* what) {
        t_atom2 a(A_GRIDOUT, 0);
        if (what == gensym("list")) {
            t_atom v[2];
            SETFLOAT(&v[0], 1);
            SETFLOAT(&v[1], 2);
            a = t_atom2(A_LIST, 0);
            a.a_w.w_binbuf = list_new(2, v);
            lists.push_back(a.a_w.w_binbuf);
        }
        out[0](a);
    }
    ~Shape() noexcept(false) {
        for (t_binbuf* b : lists) list_free(b);
        if (fail_destructor) RAISE("destructor failed");
    }
};

}  // namespace vxtest
