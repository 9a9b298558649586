// Until a subsystem defines the startup of its source unit, setup runs these.
#include "vexa/vexa.hpp"

namespace vexa {
#define VX_WEAK_STARTUP(name) __attribute__((weak)) void name() {}
VX_WEAK_STARTUP(startup_numop2)
VX_WEAK_STARTUP(startup_numop1)
VX_WEAK_STARTUP(startup_classes1)
VX_WEAK_STARTUP(startup_classes4)
VX_WEAK_STARTUP(startup_format)
VX_WEAK_STARTUP(startup_sdl)
VX_WEAK_STARTUP(startup_jpeg)
VX_WEAK_STARTUP(startup_png)
VX_WEAK_STARTUP(startup_fftw)
VX_WEAK_STARTUP(startup_opengl)
}  // namespace vexa
