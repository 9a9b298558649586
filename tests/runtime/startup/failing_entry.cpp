// vexa with three source units of its own: the second fails, so the third
// must not run while the canvas methods are still added. The first installs
// a class that lets an exception escape and one that takes over "print".
#include "vexa/vexa.hpp"
#include <sstream>
#include <stdexcept>

namespace vexa {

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

// Takes over the host's "print", as the library's printer does.
struct Printer : FObject {
    std::string label;
    void constructor(int argc, t_atom2* argv) {
        for (int i = 0; i < argc; i++) label += (i ? " " : "") + argv[i].to_s();
    }
    void anything(int argc, t_atom2* argv) {
        std::ostringstream os;
        pd_oprint(os, argc - 1, argv + 1);
        post("library print %s: %s", label.c_str(), os.str().c_str());
    }
};
VX_CLASS(Printer) {
    c.constructor<&Printer::constructor>();
    c.anything<&Printer::anything>();
    c.install("vxfail/print", 1, 0, CLASS_NOPARENS);
    c.take_over("print");
}

static void first_unit() {
    post("unit 1 ran");
    fclass_install(&ciTerminate, &ciFObject);
    fclass_install(&ciPrinter, &ciFObject);
}
static void failing_unit() { RAISE("unit 2 failed"); }
static void skipped_unit() { post("unit 3 ran"); }

VX_ENTRY void vexa_setup() { vexa_setup_main({startup_fobject, first_unit, failing_unit, skipped_unit}); }
}  // namespace vexa
