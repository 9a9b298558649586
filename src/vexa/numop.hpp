// Numeric operators: named unary and binary operations, each holding one record
// of plain loop functions per element type. Objects pick the record of the type
// they process and call its loops once per packet or row, never per element.
#pragma once

#include "vexa/base.hpp"
#include "vexa/isa.hpp"
#include "vexa/runtime.hpp"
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

// Every operator by the name users type. Filled by startup_numop2 and
// startup_numop1, read-only afterwards: look names up with find.
typedef std::map<std::string, Numop*> OpDict;
extern const OpDict& op_dict;
// The operator of that name, or null.
Numop* numop_find(const char* name);

void startup_numop2();
void startup_numop1();

// Operators named by symbol atoms, as method parameters and attributes:
// "expected numop (as symbol)", "expected numop name, not '%s'" and, for
// the two typed forms, "this Numop doesn't have one argument" / "... two
// arguments".
Numop* convert_numop(const t_atom& a);
Numop1* convert_numop1(const t_atom& a);
Numop2* convert_numop2(const t_atom& a);
inline Numop* convert(const t_atom2& a, Numop**) { return convert_numop(a); }
inline Numop1* convert(const t_atom2& a, Numop1**) { return convert_numop1(a); }
inline Numop2* convert(const t_atom2& a, Numop2**) { return convert_numop2(a); }
// An operator reads as its name.
template <class T>
std::enable_if_t<std::is_base_of_v<Numop, T>> put_atom(t_atom2& a, T* op) { a = t_atom2(A_SYMBOL, op->sym); }
namespace vx {
template <> struct AttrTypeName<Numop*> { static constexpr const char* text = "Numop *"; };
template <> struct AttrTypeName<Numop2*> { static constexpr const char* text = "Numop2 *"; };
}  // namespace vx
}  // namespace vexa
