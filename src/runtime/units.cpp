// The records of the start-up units, which classes enter at load time. Free
// of host calls: the operator registry enters its unit from host-free code.
#include "vexa/runtime.hpp"

namespace vexa {

#define VX_UNIT(name)                      \
    StartupUnit& unit_##name() {           \
        static StartupUnit unit(#name);    \
        return unit;                       \
    }
VX_UNIT(operators)
VX_UNIT(grid)
VX_UNIT(image)
VX_UNIT(messages)
VX_UNIT(expr)
VX_UNIT(patch_gui)
VX_UNIT(formats)
VX_UNIT(sdl)
VX_UNIT(jpeg)
VX_UNIT(png)
VX_UNIT(fft)
VX_UNIT(opengl)

}  // namespace vexa
