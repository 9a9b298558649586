// The objects drawn inside the patch window, installed in one fixed order.
#include "vexa/vexa.hpp"

namespace vexa {
extern FClass ciVXPrint;
extern FClass ciDisplay;
extern FClass ciMouseSpyProxy;
extern FClass ciMouseSpy;
extern FClass ciGridSee;
extern FClass ciVXTkButton;

void startup_classes_gui() {
    fclass_install(&ciVXPrint, &ciFObject);
    fclass_install(&ciDisplay, &ciFObject);
    fclass_install(&ciMouseSpyProxy, &ciFObject);
    fclass_install(&ciMouseSpy, &ciFObject);
    fclass_install(&ciGridSee, &ciFObject);
    fclass_install(&ciVXTkButton, &ciFObject);
}
}  // namespace vexa
