/*
 * Constructs the operator records, which hold one On entry per element type, and raises the errors
 * for a missing arity or an unsupported type.
 */
#include "vexa/numop.hpp"

namespace vexa {
// sym stays null until the Numop1 or Numop2 constructor body interns the name.
Numop::Numop(const char* name, int size) : name(name), sym(nullptr), size(size) {}

int Numop::arity() const { RAISE("Numop::arity() : pure-virtual function called !"); }

// t indexes number_type_table unchecked, so it must be a valid entry.
void numop_unsupported(const Numop* op, NumberTypeE t) {
    RAISE("operator %s does not support type %s", op->name, number_type_table[t].name);
}

Numop1::Numop1(const char* name, On<uint8> u8, On<int16> i16, On<int32> i32, On<float32> f32, int size)
    : Numop(name, size), on_uint8(u8), on_int16(i16), on_int32(i32), on_float32(f32) {
    sym = gensym(name);
}

Numop2::Numop2(const char* name, On<uint8> u8, On<int16> i16, On<int32> i32, On<float32> f32,
               int flags, int size)
    : Numop(name, size), flags(flags), on_uint8(u8), on_int16(i16), on_int32(i32), on_float32(f32) {
    sym = gensym(name);
}
}  // namespace vexa
