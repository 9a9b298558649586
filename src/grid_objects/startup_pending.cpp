// Installs the core grid classes that are ready.
#include "grid_objects/grid_print.hpp"

// ciGridPrint is left out here because its declaration comes with grid_print.hpp.
extern FClass ciGridImport, ciGridRedim, ciGridFor, ciGridToFloat, ciGridToSymbol, ciGridToList, ciGridFinished, ciGridDim, ciGridType;

// Assigns none of the default operators: op_put and the others, which objects call without
// testing, must be looked up separately before any object uses them.
void startup_classes1() {
    fclass_install(&ciGridImport, &ciFObject);
    fclass_install(&ciGridToFloat, &ciFObject);
    fclass_install(&ciGridToSymbol, &ciFObject);
    fclass_install(&ciGridToList, &ciFObject);
    fclass_install(&ciGridPrint, &ciFObject);
    fclass_install(&ciGridFor, &ciFObject);
    fclass_install(&ciGridFinished, &ciFObject);
    fclass_install(&ciGridDim, &ciFObject);
    fclass_install(&ciGridType, &ciFObject);
    fclass_install(&ciGridRedim, &ciFObject);
}
