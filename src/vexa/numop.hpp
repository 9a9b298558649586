// Numeric operators: named unary and binary operations, each holding one record
// of plain loop functions per element type. Objects pick the record of the type
// they process and call its loops once per packet or row, never per element.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include "reduce/fold_loops.hpp"
#include <m_pd.h>
#include <complex>
#include <map>
#include <string>
#include <type_traits>

namespace vexa {
// The side on which a value stands next to a binary operator.
enum LeftRight { at_left = 0, at_right = 1 };

enum { NUMOP_ASSOCIATIVE = 1, NUMOP_COMMUTATIVE = 2 };

struct Numop {
    const char* name;
    t_symbol* sym;
    int size;  // numbers per element: 1, or 2 for complex pairs
    Numop(const char* name, int size);
    virtual int arity() const;
    virtual ~Numop() {}
};

// Throws "operator %s does not support type %s" for the given element type.
[[noreturn]] void numop_unsupported(const Numop* op, NumberTypeE t);

// The per-type record lookup of both kinds of operator: slot() picks the
// record of the argument's type (its value is not used), on() also checks that
// the operator supports that type. Check before any use of a record's functions.
template <class Self> struct NumopRecords {
    template <class T> auto& slot(const T&) { return pick<T>(static_cast<Self&>(*this)); }
    template <class T> auto& slot(const T&) const { return pick<T>(static_cast<const Self&>(*this)); }
    template <class T> auto& on(const T& dummy) const {
        auto& r = slot(dummy);
        if (!r.map) numop_unsupported(static_cast<const Self*>(this), NumberTypeOf<T>::e);
        return r;
    }

private:
    template <class T, class S> static auto& pick(S& s) {
        if constexpr (std::is_same_v<T, uint8>) return s.on_uint8;
        else if constexpr (std::is_same_v<T, int16>) return s.on_int16;
        else if constexpr (std::is_same_v<T, int32>) return s.on_int32;
        else {
            static_assert(std::is_same_v<T, float32>, "grids stream uint8, int16, int32 and float32 only");
            return s.on_float32;
        }
    }
};

struct Numop1 : Numop, NumopRecords<Numop1> {
    template <class T> struct On {
        typedef void (*Map)(long n, T* as);
        typedef void (*MapTo)(long n, const T* as, T* out);
        Map map;
        MapTo map_to;  // map from as into out, which does not overlap it
        On() : map(nullptr), map_to(nullptr) {}
        On(Map map, MapTo map_to) : map(map), map_to(map_to) {}
    };
    On<uint8> on_uint8;
    On<int16> on_int16;
    On<int32> on_int32;
    On<float32> on_float32;

    Numop1(const char* name, On<uint8> u8, On<int16> i16, On<int32> i32, On<float32> f32, int size = 1);
    int arity() const override { return 1; }

};

struct Numop2 : Numop, NumopRecords<Numop2> {
    // For complex-pair operators the counts are pairs, the pointers point at
    // pairs of T, and the scalar b of map stands for the pair (b, 0).
    template <class T> struct On {
        typedef void (*Map)(long n, T* as, T b);
        typedef void (*Zip)(long n, T* as, const T* bs);
        // map and zip from as into out, which overlaps neither as nor bs
        typedef void (*MapTo)(long n, const T* as, T b, T* out);
        typedef void (*ZipTo)(long n, const T* as, const T* bs, T* out);
        typedef void (*Fold)(long an, long n, T* as, const T* bs);
        typedef void (*Scan)(long an, long n, const T* as, T* bs);
        typedef void (*Neutral)(T* out, LeftRight side);
        typedef bool (*IsNeutral)(T x, LeftRight side);
        typedef bool (*IsAbsorbent)(T x, LeftRight side);
        Map map;
        Zip zip;
        Fold fold;
        Scan scan;
        Neutral neutral;
        IsNeutral is_neutral;
        IsAbsorbent is_absorbent;
        MapTo map_to;
        ZipTo zip_to;
        // The element function alone, for callers of one element at a time;
        // null for complex-pair operators.
        typedef T (*Elem)(T a, T b);
        Elem f = nullptr;
        On() : map(), zip(), fold(), scan(), neutral(), is_neutral(), is_absorbent(), map_to(), zip_to() {}
        On(Map m, Zip z, Fold f, Scan s, Neutral n, IsNeutral in, IsAbsorbent ia, MapTo mt, ZipTo zt)
            : map(m), zip(z), fold(f), scan(s), neutral(n), is_neutral(in), is_absorbent(ia), map_to(mt),
              zip_to(zt) {}
    };
    int flags;
    On<uint8> on_uint8;
    On<int16> on_int16;
    On<int32> on_int32;
    On<float32> on_float32;

    Numop2(const char* name, On<uint8> u8, On<int16> i16, On<int32> i32, On<float32> f32,
           int flags, int size = 1);
    int arity() const override { return 2; }

    template <class T> void fold(long an, long n, T* as, const T* bs) const {
        const On<T>& r = on(T());
        if (!r.fold) RAISE("operator %s does not support fold", name);
        r.fold(an, n, as, bs);
    }
    template <class T> void scan(long an, long n, const T* as, T* bs) const {
        const On<T>& r = on(T());
        if (!r.scan) RAISE("operator %s does not support scan", name);
        r.scan(an, n, as, bs);
    }
};

namespace vexa_numop {
// The loops are compiled for the library's vector widths (vexa/isa.hpp). Each
// loop is built once per width and picks one at every call (never per
// element): the one processor-wide choice, the widest this processor runs or
// a narrower one that a test forces. The baseline keeps the plain x86-64
// (SSE2) code.
enum Isa { isa_sse2 = vexa_isa::sse2, isa_avx2 = vexa_isa::avx2, isa_avx512 = vexa_isa::avx512 };
inline int& isa_level = vexa_isa::level;
inline int isa_best() { return vexa_isa::best(); }
}  // namespace vexa_numop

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

// Every operator by the name users type. Filled by startup_numop2 and
// startup_numop1, read-only afterwards: look names up with find.
typedef std::map<std::string, Numop*> OpDict;
extern const OpDict& op_dict;
// The operator of that name, or null.
Numop* numop_find(const char* name);

void startup_numop2();
void startup_numop1();
}  // namespace vexa
