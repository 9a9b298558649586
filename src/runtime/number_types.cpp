/*
 * Keeps the table of number types and a dictionary from names and aliases to its rows, which stays
 * empty until startup_number_types fills it.
 */
#include "vexa/grid.hpp"
#include <cstdio>
#include <cstring>

namespace vexa {
NumberType number_type_table[number_type_table_end] = {
    NumberType("b", "uint8", 8, 1),
    NumberType("s", "int16", 16, 0),
    NumberType("i", "int32", 32, 0),
    NumberType("l", "int64", 64, 4),
    NumberType("f", "float32", 32, 2),
    NumberType("d", "float64", 64, 6),
};

static NumberTypeDict number_type_dict_rw;
const NumberTypeDict& number_type_dict = number_type_dict_rw;

void startup_number_types() {
    for (int i = 0; i < number_type_table_end; i++)
        number_type_dict_rw[number_type_table[i].name] = &number_type_table[i];
    for (int i = 0; i < number_type_table_end; i++) {
        NumberType& row = number_type_table[i];
        // A row's position becomes its enum value, so the table must follow NumberTypeE's order.
        row.index = NumberTypeE(i);
        // An alias may hold two names separated by a comma.
        char buf[64];
        snprintf(buf, sizeof(buf), "%s", row.alias);
        char* comma = strchr(buf, ',');
        // For an alias "x,y", y is entered here and x below, both for the same row.
        if (comma) {
            *comma = 0;
            number_type_dict_rw[comma + 1] = &row;
        }
        number_type_dict_rw[buf] = &row;
    }
}
}  // namespace vexa
