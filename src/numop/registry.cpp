// The operator and element-type dictionaries, filled once at start-up.
#include "numop/registry.hpp"
#include "vexa/grid.hpp"
#include "vexa/runtime.hpp"
#include <cstdio>
#include <cstring>

namespace vexa {
static OpDict op_dict_rw;
const OpDict& op_dict = op_dict_rw;

Numop* numop_find(const char* name) {
    auto it = op_dict.find(name);
    return it == op_dict.end() ? nullptr : it->second;
}

// "ignore" leaves its left operand as it is: its integer map and zip need not
// touch the buffer at all.
template <class T> static void quick_ign_map(long, T*, T) {}
template <class T> static void quick_ign_zip(long, T*, const T*) {}

template <class T> static void install_quick_ignore(Numop2* ign) {
    Numop2::On<T>& r = ign->slot(T());
    r.map = quick_ign_map<T>;
    r.zip = quick_ign_zip<T>;
}

static void register_table(Numop2* table, int n) {
    for (int i = 0; i < n; i++) op_dict_rw[table[i].name] = &table[i];
}

void startup_numop2() {
    register_table(op_table_arith, op_table_arith_n);
    register_table(op_table_bits_compare, op_table_bits_compare_n);
    register_table(op_table_transc, op_table_transc_n);
    register_table(op_table_complex, op_table_complex_n);
    startup_number_types();
    Numop2* ign = dynamic_cast<Numop2*>(numop_find("ignore"));
    install_quick_ignore<uint8>(ign);
    install_quick_ignore<int16>(ign);
    install_quick_ignore<int32>(ign);
}

void startup_numop1() {
    for (int i = 0; i < op_table_unary_n; i++) op_dict_rw[op_table_unary[i].name] = &op_table_unary[i];
}

// The first unit of the start-up: classes look the operators up.
VX_UNIT_PREPARE(operators) {
    startup_numop2();
    startup_numop1();
}
}  // namespace vexa
