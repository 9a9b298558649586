// Installs the core grid classes that are ready.
#include "grid_objects/grid_print.hpp"

void startup_classes1() {
    fclass_install(&ciGridPrint, &ciFObject);
}
