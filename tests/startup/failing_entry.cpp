// vexa with three source units of its own: the second fails, so the third
// must not run while the canvas methods are still added.
#include "vexa/vexa.hpp"
#include <stdexcept>

// Escapes every handler: a function that may not throw, throwing.
[[noreturn]] static void throw_something() { throw std::runtime_error("escaping"); }
static void escape() noexcept { throw_something(); }

struct Terminate : FObject {
    void _0_bang() { escape(); }
};
VX_CLASS(Terminate) {
    c.method<&Terminate::_0_bang>(0, "bang");
    c.install("vxfail/terminate", 1, 0);
}

static void first_unit() {
    post("unit 1 ran");
    fclass_install(&ciTerminate, &ciFObject);
}
static void failing_unit() { RAISE("unit 2 failed"); }
static void skipped_unit() { post("unit 3 ran"); }

extern "C" void vexa_setup() { vexa_setup_main({startup_fobject, first_unit, failing_unit, skipped_unit}); }
