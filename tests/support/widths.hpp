// For kernel tests: runs f(width) once for every vector width this processor
// runs, with that width forced, and puts the processor's own choice back.
#pragma once

#include "vexa/isa.hpp"

namespace vexa {
template <class F> void each_width(F f) {
    const int saved = vexa_isa::level;
    for (int l = vexa_isa::sse2; l <= vexa_isa::best(); l++) {
        vexa_isa::level = l;
        f(l);
    }
    vexa_isa::level = saved;
}
}  // namespace vexa
