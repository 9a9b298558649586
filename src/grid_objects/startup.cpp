// The core grid classes, installed in a fixed order, and the operators that
// objects of every family use by default.
#include "vexa/vexa.hpp"

namespace vexa {
extern FClass ciGridCast;
extern FClass ciGridImport;
extern FClass ciGridToFloat;
extern FClass ciGridToSymbol;
extern FClass ciGridToList;
extern FClass ciGridPrint;
extern FClass ciGridStore;
extern FClass ciGridOp;
extern FClass ciGridFold;
extern FClass ciGridScan;
extern FClass ciGridInner;
extern FClass ciGridOuter;
extern FClass ciGridFor;
extern FClass ciGridFinished;
extern FClass ciGridDim;
extern FClass ciGridType;
extern FClass ciGridRedim;

// Objects call these without testing them, so a registry without one of
// them stops the start-up here rather than crashing a patch later.
static Numop2* binary(const char* name) {
    Numop* op = numop_find(name);
    if (!op || op->arity() != 2) RAISE("binary operator %s missing from the registry", name);
    return static_cast<Numop2*>(op);
}

void startup_classes1() {
    op_add = binary("+");
    op_mul = binary("*");
    op_shl = binary("<<");
    op_mod = binary("%");
    op_and = binary("&");
    op_div = binary("/");
    op_put = binary("put");

    fclass_install(&ciGridCast, &ciFObject);
    fclass_install(&ciGridImport, &ciFObject);
    fclass_install(&ciGridToFloat, &ciFObject);
    fclass_install(&ciGridToSymbol, &ciFObject);
    fclass_install(&ciGridToList, &ciFObject);
    fclass_install(&ciGridPrint, &ciFObject);
    fclass_install(&ciGridStore, &ciFObject);
    fclass_install(&ciGridOp, &ciFObject);
    fclass_install(&ciGridFold, &ciFObject);
    fclass_install(&ciGridScan, &ciFObject);
    fclass_install(&ciGridInner, &ciFObject);
    fclass_install(&ciGridOuter, &ciFObject);
    fclass_install(&ciGridFor, &ciFObject);
    fclass_install(&ciGridFinished, &ciFObject);
    fclass_install(&ciGridDim, &ciFObject);
    fclass_install(&ciGridType, &ciFObject);
    fclass_install(&ciGridRedim, &ciFObject);
}
}  // namespace vexa
