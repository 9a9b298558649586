// The records of the start-up units, which classes enter at load time. Free
// of host calls: the operator registry enters its unit from host-free code.
#include "vexa/runtime.hpp"

namespace vexa {

#define VX_UNIT(name)                      \
    StartupUnit& unit_##name() {           \
        static StartupUnit unit(#name);    \
        return unit;                       \
    }
VX_STARTUP_UNITS(VX_UNIT)

}  // namespace vexa
