// Basic types, the exception type and the element-type table shared by every
// subsystem. Kept free of host calls so that kernels can be tested without Pd.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstddef>
#include <string>

// Host types that Barf's reporting takes; their definitions stay in m_pd.h so
// that code including only this header builds without the host.
struct _symbol;
struct _atom;

namespace vexa {
typedef uint8_t  uint8;
typedef uint16_t uint16;
typedef uint32_t uint32;
typedef uint64_t uint64;
typedef int8_t   int8;
typedef int16_t  int16;
typedef int32_t  int32;
typedef int64_t  int64;
typedef float    float32;
typedef double   float64;

struct BFObject;

// The one exception type of the library: a finished message text.
struct Barf {
    std::string text;
    Barf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    Barf(const char* file, int line, const char* func, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));
    // Reports a failed method of bself at inlet winlet (bself may be null).
    void error(BFObject* bself, int winlet, struct _symbol* sel) const;
    // Reports a failed creation of a box typed as s with these arguments.
    void error(struct _symbol* s, int argc, struct _atom* argv) const;
};

// printf into a string of exactly the needed length; a format the platform
// cannot handle comes back unchanged.
std::string vx_vformat(const char* fmt, va_list ap);

// Every check throws through this, with its source position (which is dropped).
#define RAISE(...) throw Barf(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)

// Element types, in table order.
enum NumberTypeE {
    uint8_e = 0, int16_e, int32_e, int64_e, float32_e, float64_e,
    number_type_table_end
};

struct NumberType {
    const char* alias;
    const char* name;
    int size;   // bits per element
    int flags;  // 1 unsigned, 2 floating point, 4 64-bit
    NumberTypeE index;
    NumberType(const char* alias, const char* name, int size, int flags)
        : alias(alias), name(name), size(size), flags(flags), index(number_type_table_end) {}
};

extern NumberType number_type_table[number_type_table_end];

// Maps a C++ element type to its table row.
template <class T> struct NumberTypeOf;
template <> struct NumberTypeOf<uint8>   { static constexpr NumberTypeE e = uint8_e; };
template <> struct NumberTypeOf<int16>   { static constexpr NumberTypeE e = int16_e; };
template <> struct NumberTypeOf<int32>   { static constexpr NumberTypeE e = int32_e; };
template <> struct NumberTypeOf<int64>   { static constexpr NumberTypeE e = int64_e; };
template <> struct NumberTypeOf<float32> { static constexpr NumberTypeE e = float32_e; };
template <> struct NumberTypeOf<float64> { static constexpr NumberTypeE e = float64_e; };
}  // namespace vexa
