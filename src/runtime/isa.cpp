/*
 * Sets the starting vector level from what the processor supports, during static initialisation.
 */
#include "vexa/isa.hpp"

namespace vexa {

int vexa_isa::best() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
        return avx512;
    // A processor with avx2 but no fma gets sse2.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return avx2;
    return sse2;
}
int vexa_isa::level = vexa_isa::best();
}  // namespace vexa
