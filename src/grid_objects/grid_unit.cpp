// The operators that objects of every family use by default, looked up
// before the core grid classes are installed.
#include "vexa/vexa.hpp"
#include "grid_objects/defaults_and_checks.hpp"

namespace vexa {

// Objects call these without testing them, so a registry without one of
// them stops the start-up here rather than crashing a patch later.
static Numop2* binary(const char* name) {
    Numop* op = numop_find(name);
    if (!op || op->arity() != 2) RAISE("binary operator %s missing from the registry", name);
    return static_cast<Numop2*>(op);
}

VX_UNIT_PREPARE(grid) {
    op_add = binary("+");
    op_mul = binary("*");
    op_shl = binary("<<");
    op_mod = binary("%");
    op_and = binary("&");
    op_div = binary("/");
    op_put = binary("put");
}
}  // namespace vexa
