#include "vexa/vexa.hpp"
extern "C" {
#include <m_pd.h>
}

extern "C" void vexa_setup() {
    post("Vexa %s", "9.14");
    post("Vexa was compiled on %s, %s", __DATE__, __TIME__);
}
