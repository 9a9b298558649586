// Number theory, bitwise, logical and comparison operators.
#include "numop/registry.hpp"

namespace vexa {
// Builds the records for number theory, bits, logic and comparison, found by name once registered.
// The gcd and lcm rows are ints because their helpers work on int32; 7 & 8 is 0, so float32 gets
// an empty record. Shifts, "&&", "||" and comparisons have null fold and scan slots.
Numop2 op_table_bits_compare[] = {
    binop<Ygcd, ints, with_reductions>("gcd", 3),
    binop<Ygcd2, ints, with_reductions>("gcd2", 3),
    binop<Ylcm, ints, with_reductions>("lcm", 3),
    binop<Yor, all4, with_reductions>("|", 3),
    binop<Yxor, all4, with_reductions>("^", 3),
    binop<Yand, all4, with_reductions>("&", 3),
    binop<Yshl, all4, no_reductions>("<<", 0),
    binop<Yshr, all4, no_reductions>(">>", 0),
    binop<Ysc_and, all4, no_reductions>("&&", 0),
    binop<Ysc_or, all4, no_reductions>("||", 0),
    binop<Ymin, all4, with_reductions>("min", 3),
    binop<Ymax, all4, with_reductions>("max", 3),
    binop<Yeq, all4, no_reductions>("==", 2),
    binop<Yne, all4, no_reductions>("!=", 2),
    binop<Ygt, all4, no_reductions>(">", 0),
    binop<Yle, all4, no_reductions>("<=", 0),
    binop<Ylt, all4, no_reductions>("<", 0),
    binop<Yge, all4, no_reductions>(">=", 0),
    binop<Ycmp, all4, no_reductions>("cmp", 0),
};
// Must sit beside the array: elsewhere its extern declaration has no size.
const int op_table_bits_compare_n = sizeof(op_table_bits_compare) / sizeof(op_table_bits_compare[0]);
}  // namespace vexa
