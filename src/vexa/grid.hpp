// Grids: dimensions, element-type lookup, byte utilities, the grid itself
// and its builders, and the grid types as method parameters. Pixel bit
// packing is in vexa/bitpacking.hpp, the streaming of grids between objects
// in vexa/stream.hpp.
#pragma once

#include "vexa/base.hpp"
#include "vexa/runtime.hpp"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vexa {
// ---------------------------------------------------------------- dimensions

// The sizes of a grid's dimensions. The element count is a 64-bit product, so
// no size can wrap; whether a grid of that many elements may exist is decided
// where it is allocated or announced (check_grid_size).
struct Dim {
    static const int MAX_DIM = 15;
    int32 n;
    int32 v[MAX_DIM];

    Dim() : n(0), v{} {}
    Dim(int n, const int32* v);
    explicit Dim(int a) : n(1), v{a} { check(); }
    Dim(int a, int b) : n(2), v{a, b} { check(); }
    Dim(int a, int b, int c) : n(3), v{a, b, c} { check(); }

    int count() const { return n; }
    int operator[](int i) const { return v[i]; }
    // Product of the sizes start..end inclusive; negative indices count from
    // the end. An empty range gives 1. Saturates at INT64_MAX.
    int64 prod(int start, int end = -1) const;
    // Of all the sizes: asked for at every grid, so the usual case is inline.
    int64 prod() const {
        int64 r = 1;
        for (int i = 0; i < n; i++)
            if (__builtin_mul_overflow(r, int64(v[i]), &r)) return prod(0, -1);
        return r;
    }
    bool operator==(const Dim& o) const;
    bool operator!=(const Dim& o) const { return !(*this == o); }
    void check() const {
        bool bad = n > MAX_DIM || n < 0;
        for (int i = 0; i < n && i < MAX_DIM; i++) bad |= v[i] < 0;
        if (bad) refuse();
    }
    std::string to_s() const;  // "Dim[240,320,3]"

private:
    [[noreturn]] void refuse() const;  // the error check() found
};

// The largest element count a grid may have: sizes beyond it are refused
// before anything is allocated or sent.
const int64 MAX_GRID_ELEMENTS = 2147483647;
[[noreturn]] void refuse_grid_size(const Dim& dim);
inline void check_grid_size(const Dim& dim) {
    if (dim.prod() > MAX_GRID_ELEMENTS) refuse_grid_size(dim);
}

// ---------------------------------------------------------------- number types

// Every element-type name and alias, mapped to its row of number_type_table;
// filled by the operator registry's start-up.
typedef std::map<std::string, NumberType*> NumberTypeDict;
extern const NumberTypeDict& number_type_dict;
void startup_number_types();  // fills number_type_dict and the rows' indices

NumberTypeE NumberTypeE_find(const std::string& s);
NumberTypeE NumberTypeE_find(const t_atom& x);

inline int number_type_bytes(NumberTypeE nt) { return number_type_table[nt].size / 8; }
inline const char* number_type_name(NumberTypeE nt) { return number_type_table[nt].name; }
// uint8, int16, int32 and float32: the types that grids are filled and streamed in.
inline bool number_type_streamed(NumberTypeE nt) {
    return nt == uint8_e || nt == int16_e || nt == int32_e || nt == float32_e;
}
// Calls f with a null pointer of the C++ type of any element type, for what
// reads or writes grids of every type in memory (the streamed ones take
// with_streamed_type, vexa/stream.hpp). Dispatch once per grid, not per element.
template <class F> decltype(auto) with_number_type(NumberTypeE nt, F&& f) {
    switch (nt) {
    case uint8_e: return f((uint8*)nullptr);
    case int16_e: return f((int16*)nullptr);
    case int32_e: return f((int32*)nullptr);
    case int64_e: return f((int64*)nullptr);
    case float32_e: return f((float32*)nullptr);
    case float64_e: return f((float64*)nullptr);
    default: RAISE("no element type %d", int(nt));
    }
}
// int64 and float64 grids cannot be streamed: an output of such a type could
// never be filled, so objects refuse the type when it is set.
inline NumberTypeE streamed_type(NumberTypeE t) {
    if (!number_type_streamed(t)) RAISE("type '%s' not available here", number_type_name(t));
    return t;
}

// ---------------------------------------------------------------- byte utilities

// Reverse the bytes of each of n words in place (n counts words).
void swap16(long n, uint16* data);
void swap32(long n, uint32* data);
void swap64(long n, uint64* data);
// Forward copy of n bytes; the regions must not overlap.
void vxmemcopy(uint8* out, const uint8* in, long n);
// Microseconds since the epoch.
uint64 vx_timeofday();

// Posts the alignment warning when p is not a multiple of size; data is used
// anyway (the library never builds such pointers itself).
void alignment_warning(const char* where, const void* p, int size);
inline void check_alignment(const char* where, const void* p, int size) {
    if (__builtin_expect((uintptr_t)p % size != 0, 0)) alignment_warning(where, p, size);
}

// ---------------------------------------------------------------- constraints

// CObject, P and GridConstraint are in vexa/cobject.hpp.
void expect_any(const Dim& dim, NumberTypeE nt);

struct Grid;
// Plain assignment to a P<Grid> only records; this stores g after running
// the slot's recorded constraint. A refused grid is not stored (and is freed
// when nothing else holds it).
void assign_checked(P<Grid>& slot, Grid* g);

// ---------------------------------------------------------------- grid

// An n-dimensional array of one element type, row-major, with 16 spare bytes
// behind the last element.
struct Grid : CObject {
    Dim dim;
    NumberTypeE nt = int32_e;
    void* data = nullptr;  // the grid's own, freed with it
    P<Grid> next;

    Grid() {}
    Grid(const Dim& dim, NumberTypeE nt, bool clear = false);
    explicit Grid(const t_atom& x);
    Grid(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    ~Grid();

    // New shape and type with an uninitialised block. Throws before changing
    // anything when the size is refused or the block cannot be allocated.
    void init(const Dim& dim, NumberTypeE nt);
    void init_from_list(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    void init_from_atom(const t_atom& x);
    void init_from_msg(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    static Grid* from_msg(int argc, t_atom* argv);

    operator uint8*() const { return (uint8*)data; }
    operator int16*() const { return (int16*)data; }
    operator int32*() const { return (int32*)data; }
    operator float32*() const { return (float32*)data; }
    template <class T> T* as() const { return (T*)data; }

    // The elements as dimension sizes (a list of at most 15 non-negative numbers).
    Dim to_dim() const;
    long bytes() const { return long(dim.prod()) * number_type_bytes(nt); }
    Grid* dup() const;
};

// A grid about to be written in place: when anything else holds it (a send
// under way reads it), a copy (with its pending successor) takes its place
// first, so that what was sent stays as it was for every receiver.
void unshare(P<Grid>& g);

// ---------------------------------------------------------------- atoms

// Method parameters of the grid types (the other conversions are in
// vexa/runtime.hpp).
inline Grid* convert(const t_atom2& a, Grid**) {
    if (atom_type(a) != A_GRID) atom_expected("grid", a);
    return reinterpret_cast<Grid*>(a.a_w.w_gpointer);
}
inline P<Grid> convert(const t_atom2& a, P<Grid>*) { return P<Grid>(new Grid(a)); }
inline NumberTypeE convert(const t_atom2& a, NumberTypeE*) {
    if (a.a_type != A_SYMBOL) atom_expected("number-type", a);
    return NumberTypeE_find(a);
}

// A grid attribute reads back as 1 when set, 0 when not (found by the
// attribute glue through the argument types).
inline void put_atom(t_atom2& a, const P<Grid>& g) { a = t_atom2(A_FLOAT, float(g ? 1 : 0)); }
namespace vx {
template <> struct AttrTypeName<P<Grid>> { static constexpr const char* text = "P<Grid>"; };
}  // namespace vx
}  // namespace vexa
