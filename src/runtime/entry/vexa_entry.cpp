// The plug-in's entry point, called by the host once when it loads vexa.
#include "vexa/vexa.hpp"

VX_ENTRY void vexa_setup() { vexa::vexa_setup_main(vexa::vexa_startup_units); }
