// Operators named by message atoms.
#include "vexa/numop.hpp"
#include "vexa/runtime.hpp"

namespace vexa {
// The symbol's text is looked up with numop_find; a non-symbol atom or an unknown name raises, so
// the callers below need no null test.
Numop* convert_numop(const t_atom& a) {
    if (a.a_type != A_SYMBOL) RAISE("expected numop (as symbol)");
    const char* name = a.a_w.w_symbol->s_name;
    Numop* op = numop_find(name);
    if (!op) RAISE("expected numop name, not '%s'", name);
    return op;
}

Numop1* convert_numop1(const t_atom& a) {
    Numop* op = convert_numop(a);
    // The arity test must come before the static_cast, which checks nothing at run time.
    if (op->arity() != 1) RAISE("this Numop doesn't have one argument");
    return static_cast<Numop1*>(op);
}

Numop2* convert_numop2(const t_atom& a) {
    Numop* op = convert_numop(a);
    if (op->arity() != 2) RAISE("this Numop doesn't have two arguments");
    return static_cast<Numop2*>(op);
}
}  // namespace vexa
