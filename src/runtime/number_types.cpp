#include "vexa/base.hpp"

namespace vexa {
NumberType number_type_table[number_type_table_end] = {
    NumberType("b", "uint8", 8, 1),
    NumberType("s", "int16", 16, 0),
    NumberType("i", "int32", 32, 0),
    NumberType("l", "int64", 64, 4),
    NumberType("f", "float32", 32, 2),
    NumberType("d", "float64", 64, 6),
};
}  // namespace vexa
