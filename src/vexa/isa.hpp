// The vector widths of the image kernels that choose theirs at run time: each
// such kernel is compiled once per width, and every call (never an element)
// takes the one of vexa_isa::level, the widest this processor runs unless a
// test forces a narrower one. The baseline is plain x86-64 (SSE2).
#pragma once

namespace vexa {
namespace vexa_isa {
enum Level { sse2 = 0, avx2 = 1, avx512 = 2 };
extern int level;
// The widest width this processor runs.
int best();
}  // namespace vexa_isa
}  // namespace vexa

#define VXK_AVX2 __attribute__((target("avx2,fma")))
#define VXK_AVX512 __attribute__((target("avx2,fma,avx512f,avx512bw,avx512dq,avx512vl")))
#define VXK_INLINE __attribute__((always_inline)) inline
