// The loops of the operator records: each operator's element function
// expanded into map, zip, fold and scan loops for every vector width, which
// the operator tables instantiate.
#pragma once

#include "vexa/numop.hpp"
#include "reduce/fold_loops.hpp"

namespace vexa {
#define VX_TARGET_AVX2 __attribute__((target("avx2")))
#define VX_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
// NAME_sse2, NAME_avx2 and NAME_avx512 expand NAME_body for their widths;
// NAME calls the one of the current width. Fewer elements than a block run
// element by element whatever the width, and then the baseline does it
// without the cost of entering and leaving the wide registers.
#define VX_LOOP_WIDTHS(name, params, args)                                  \
    static void name##_sse2 params { name##_body args; }                    \
    VX_TARGET_AVX2 static void name##_avx2 params { name##_body args; }     \
    VX_TARGET_AVX512 static void name##_avx512 params { name##_body args; } \
    static void name params {                                               \
        if (n < block) return name##_sse2 args;                             \
        switch (vexa_numop::isa_level) {                                    \
        case vexa_numop::isa_avx512: return name##_avx512 args;             \
        case vexa_numop::isa_avx2: return name##_avx2 args;                 \
        default: return name##_sse2 args;                                   \
        }                                                                   \
    }

// The loops of one operator on one element type, built on the functor's element
// function, which the compiler expands in the loop body. For complex-pair
// operators T is std::complex<U>. The element-wise loops go through blocks of
// 64 bytes whose trip count is known at compile time, so that the compiler
// vectorises them without a run-time alias check, then element by element
// through the rest; the order of the elements is the plain loop's. The _to
// forms read as (and bs) and write out, which overlaps neither.
template <class F, class T> struct OpLoops {
    static constexpr long block = sizeof(T) >= 64 ? 1 : long(64 / sizeof(T));

    static T f(T a, T b) { return F::f(a, b); }

    static void _map(long n, T* as) { map1(n, as); }
    static void _map(long n, T* as, T b) { map2(n, as, b); }
    static void _map_to(long n, const T* as, T* out) { map1_to(n, as, out); }
    static void _map_to(long n, const T* as, T b, T* out) { map2_to(n, as, b, out); }
    // bs is either as itself or a buffer that does not overlap it.
    static void _zip(long n, T* as, const T* bs) {
        if (as == bs) zip_self(n, as);
        else zip_apart(n, as, bs);
    }
    static void _zip_to(long n, const T* as, const T* bs, T* out) { zip_to(n, as, bs, out); }
    static void _fold(long an, long n, T* as, const T* bs) { fold_loop<F, T>(an, n, as, bs); }
    static void _scan(long an, long n, const T* as, T* bs) { scan_loop<F, T>(an, n, as, bs); }

private:
    // A functor whose scalar operand needs work of its own gives bind(b),
    // which does that work once and returns f with b fixed, for the whole map.
    template <class G, class = void> struct HasBind : std::false_type {};
    template <class G> struct HasBind<G, std::void_t<decltype(G::bind(T()))>> : std::true_type {};

    // out[i] = g(as[i]) for i < n; out may be as itself.
    template <class G> __attribute__((always_inline)) static void each(long n, const T* as, T* out, G g) {
        long i = 0;
        for (; i + block <= n; i += block)
#pragma GCC unroll 4
            for (long k = 0; k < block; k++) out[i + k] = g(as[i + k]);
        for (; i < n; i++) out[i] = g(as[i]);
    }
    template <class G>
    __attribute__((always_inline)) static void each_apart(long n, const T* __restrict as, T* __restrict out, G g) {
        long i = 0;
        for (; i + block <= n; i += block)
#pragma GCC unroll 4
            for (long k = 0; k < block; k++) out[i + k] = g(as[i + k]);
        for (; i < n; i++) out[i] = g(as[i]);
    }
    __attribute__((always_inline)) static auto bound(T b) {
        if constexpr (HasBind<F>::value) return F::bind(b);
        else return [b](T a) { return F::f(a, b); };
    }

    __attribute__((always_inline)) static void map1_body(long n, T* as) {
        each(n, as, as, [](T a) { return F::f(a); });
    }
    __attribute__((always_inline)) static void map2_body(long n, T* as, T b) { each(n, as, as, bound(b)); }
    __attribute__((always_inline)) static void zip_self_body(long n, T* as) {
        each(n, as, as, [](T a) { return F::f(a, a); });
    }
    __attribute__((always_inline)) static void zip_apart_body(long n, T* __restrict as, const T* __restrict bs) {
        long i = 0;
        for (; i + block <= n; i += block)
#pragma GCC unroll 4
            for (long k = 0; k < block; k++) as[i + k] = F::f(as[i + k], bs[i + k]);
        for (; i < n; i++) as[i] = F::f(as[i], bs[i]);
    }
    __attribute__((always_inline)) static void map1_to_body(long n, const T* __restrict as, T* __restrict out) {
        each_apart(n, as, out, [](T a) { return F::f(a); });
    }
    __attribute__((always_inline)) static void map2_to_body(long n, const T* __restrict as, T b,
                                                            T* __restrict out) {
        each_apart(n, as, out, bound(b));
    }
    __attribute__((always_inline)) static void zip_to_body(long n, const T* __restrict as,
                                                           const T* __restrict bs, T* __restrict out) {
        long i = 0;
        for (; i + block <= n; i += block)
#pragma GCC unroll 4
            for (long k = 0; k < block; k++) out[i + k] = F::f(as[i + k], bs[i + k]);
        for (; i < n; i++) out[i] = F::f(as[i], bs[i]);
    }

    VX_LOOP_WIDTHS(map1, (long n, T* as), (n, as))
    VX_LOOP_WIDTHS(map2, (long n, T* as, T b), (n, as, b))
    VX_LOOP_WIDTHS(zip_self, (long n, T* as), (n, as))
    VX_LOOP_WIDTHS(zip_apart, (long n, T* __restrict as, const T* __restrict bs), (n, as, bs))
    VX_LOOP_WIDTHS(map1_to, (long n, const T* __restrict as, T* __restrict out), (n, as, out))
    VX_LOOP_WIDTHS(map2_to, (long n, const T* __restrict as, T b, T* __restrict out), (n, as, b, out))
    VX_LOOP_WIDTHS(zip_to, (long n, const T* __restrict as, const T* __restrict bs, T* __restrict out),
                   (n, as, bs, out))
};
}  // namespace vexa
