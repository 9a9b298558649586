// The objects drawn inside the patch window, installed in one fixed order.
#include "vexa/vexa.hpp"

// Weak until every class of the unit is built: a record not linked in is skipped.
#define VX_UNIT_CLASS(C) extern FClass ci##C __attribute__((weak));
VX_UNIT_CLASS(VXPrint)
VX_UNIT_CLASS(Display)
VX_UNIT_CLASS(MouseSpyProxy)
VX_UNIT_CLASS(MouseSpy)
VX_UNIT_CLASS(GridSee)
VX_UNIT_CLASS(VXTkButton)

void startup_classes_gui() {
    FClass* const order[] = {
        &ciVXPrint,
        &ciDisplay,
        &ciMouseSpyProxy,
        &ciMouseSpy,
        &ciGridSee,
        &ciVXTkButton,
    };
    for (FClass* c : order)
        if (c) fclass_install(c, &ciFObject);
}
