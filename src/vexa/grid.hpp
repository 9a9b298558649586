// Grids and their streaming: dimensions, element-type lookup, byte utilities,
// reference counting, the grid itself, pixel bit packing, and the two ends of
// a grid transfer (GridOut sends, GridInlet receives).
#pragma once

#include "vexa/base.hpp"
#include <m_pd.h>
#include <map>
#include <string>
#include <vector>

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
    int64 prod(int start = 0, int end = -1) const;
    bool operator==(const Dim& o) const;
    bool operator!=(const Dim& o) const { return !(*this == o); }
    void check() const;
    std::string to_s() const;  // "Dim[240,320,3]"
};

// The largest element count a grid may have: sizes beyond it are refused
// before anything is allocated or sent.
const int64 MAX_GRID_ELEMENTS = 2147483647;
void check_grid_size(const Dim& dim);

// ---------------------------------------------------------------- number types

// Every element-type name and alias, mapped to its row of number_type_table.
extern std::map<std::string, NumberType*> number_type_dict;

NumberTypeE NumberTypeE_find(const std::string& s);
NumberTypeE NumberTypeE_find(const t_atom& x);

inline int number_type_bytes(NumberTypeE nt) { return number_type_table[nt].size / 8; }
inline const char* number_type_name(NumberTypeE nt) { return number_type_table[nt].name; }
// uint8, int16, int32 and float32: the types that grids are filled and streamed in.
inline bool number_type_streamed(NumberTypeE nt) {
    return nt == uint8_e || nt == int16_e || nt == int32_e || nt == float32_e;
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

// ---------------------------------------------------------------- counting

// Base of everything held through P: grids, grid inlets and outlets, packings.
struct CObject {
    int32 refcount = 0;
    CObject() {}
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() {}
};
// Deletes an object whose last holder let go (out of line: the count is
// hot, the deletion is not).
void cobject_delete(CObject* x);

// Throws Barf when a grid of this shape and type does not suit where it goes.
typedef void (*GridConstraint)(const Dim& dim, NumberTypeE nt);
void expect_any(const Dim& dim, NumberTypeE nt);

// Counting pointer. The constraint dc is only recorded by plain assignment;
// assign_checked runs it and refuses (does not store) a grid that fails it.
template <class T> struct P {
    T* p = nullptr;
    GridConstraint dc = nullptr;

    P() {}
    P(T* x) : p(x) { take(p); }
    P(const P& o) : p(o.p) { take(p); }
    ~P() { drop(p); }
    P& operator=(T* x) {
        take(x);
        T* old = p;
        p = x;
        drop(old);
        return *this;
    }
    P& operator=(const P& o) { return *this = o.p; }
    P& but(GridConstraint c) { dc = c; return *this; }
    // Assignment that evaluates the recorded constraint first. A grid nobody
    // else holds is freed when refused.
    void assign_checked(T* x) {
        P hold(x);
        if (x && dc) dc(x->dim, x->nt);
        *this = x;
    }

    bool operator==(const P& o) const { return p == o.p; }
    bool operator!=(const P& o) const { return p != o.p; }
    bool operator==(const T* o) const { return p == o; }
    bool operator!=(const T* o) const { return p != o; }
    bool operator!() const { return !p; }
    explicit operator bool() const { return p != nullptr; }
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }

private:
    static void take(T* x) { if (x) static_cast<CObject*>(x)->refcount++; }
    static void drop(T* x) {
        if (x && --static_cast<CObject*>(x)->refcount == 0) cobject_delete(x);
    }
};

// ---------------------------------------------------------------- grid

// An n-dimensional array of one element type, row-major, with 16 spare bytes
// behind the last element.
struct Grid : CObject {
    Dim dim;
    NumberTypeE nt = int32_e;
    void* data = nullptr;
    int state = 1;  // 1: the grid owns data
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

// ---------------------------------------------------------------- bit packing

struct BitPacking;

// Packs n pixels of grid elements into bytes.
struct Packer {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, int16* in, uint8* out);
    void (*as_int32)(BitPacking* self, long n, int32* in, uint8* out);
};
// Unpacks n pixels of bytes into grid elements.
struct Unpacker {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, uint8* in, int16* out);
    void (*as_int32)(BitPacking* self, long n, uint8* in, int32* out);
};

// Conversion between pixels of `size` channels (8-bit intensities, one
// element each) and packed pixels of `bytes` bytes, each channel in the bits
// of its mask. endian 1 or 2: least significant byte first; otherwise most
// significant first.
struct BitPacking : CObject {
    const Packer* packer;
    const Unpacker* unpacker;
    unsigned endian;
    int bytes;
    int size;
    uint32 mask[4];

    // Without routines, the generic ones are used unless the description
    // matches a built-in packing, whose specialised routines are then taken.
    BitPacking(int endian, int bytes, int size, const uint32* mask,
               const Packer* packer = nullptr, const Unpacker* unpacker = nullptr);
    bool eq(const BitPacking* o) const;
    bool is_le() const { return endian == 1 || endian == 2; }

    void pack(long n, uint8* in, uint8* out) { packer->as_uint8(this, n, in, out); }
    void pack(long n, int16* in, uint8* out) { packer->as_int16(this, n, in, out); }
    void pack(long n, int32* in, uint8* out) { packer->as_int32(this, n, in, out); }
    void unpack(long n, uint8* in, uint8* out) { unpacker->as_uint8(this, n, in, out); }
    void unpack(long n, uint8* in, int16* out) { unpacker->as_int16(this, n, in, out); }
    void unpack(long n, uint8* in, int32* out) { unpacker->as_int32(this, n, in, out); }
};

extern const Packer bp_packers[6];
extern const Unpacker bp_unpackers[4];
extern const uint32 bp_masks[3][4];
extern BitPacking builtin_bitpackers[5];
void post_BitPacking(BitPacking* b);
