// Arithmetic operators.
#include "numop/registry.hpp"

namespace vexa {
// Builds the arithmetic records that register_table enters by name, keeping pointers into this
// array. The "ignore" row must stay: startup_numop2 looks it up and replaces its integer map and
// zip. Rows marked ints get an empty float32 record.
Numop2 op_table_arith[] = {
    binop<Yignore, all4, with_reductions>("ignore", 1),
    binop<Yput, all4, with_reductions>("put", 1),
    binop<Yadd, all4, with_reductions>("+", 3),
    binop<Ysub, all4, with_reductions>("-", 0),
    binop<Ybus, all4, with_reductions>("inv+", 0),
    binop<Ymul, all4, with_reductions>("*", 3),
    binop<Ymulshr8, ints, with_reductions>("*>>8", 3),
    binop<Ydiv, all4, with_reductions>("/", 0),
    binop<Ydiv2, ints, with_reductions>("div", 0),
    binop<Yvid, all4, with_reductions>("inv*", 0),
    binop<Yvid2, ints, with_reductions>("swapdiv", 0),
    binop<Ymod, all4, with_reductions>("%", 0),
    binop<Ydom, all4, with_reductions>("swap%", 0),
    binop<Yrem, all4, with_reductions>("rem", 0),
    binop<Ymer, all4, with_reductions>("swaprem", 0),
};
const int op_table_arith_n = sizeof(op_table_arith) / sizeof(op_table_arith[0]);
}  // namespace vexa
