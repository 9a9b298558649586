// Transcendental, saturating, distance and rotation operators.
#include "numop/registry.hpp"

namespace vexa {
// Builds records for mostly double-based formulas; only "clip+", "clip-", "avg" and "hypot" get
// fold and scan loops. "**" and "pow" are separate records over one functor, so a change to Ypow
// affects both. "atan2" is float32 only and gives radians, about 0.785 for (1, 1), where "atan2cd"
// gives about 4500.
Numop2 op_table_transc[] = {
    binop<Ysinmul, all4, no_reductions>("sin*", 0),
    binop<Ycosmul, all4, no_reductions>("cos*", 0),
    binop<Yatan2cd, all4, no_reductions>("atan2cd", 0),
    binop<Ytanhmul, all4, no_reductions>("tanh*", 0),
    binop<Ygamma, all4, no_reductions>("gamma", 0),
    binop<Ypow, all4, no_reductions>("**", 0),
    binop<Ypow, all4, no_reductions>("pow", 0),
    binop<Yclipadd, all4, with_reductions>("clip+", 3),
    binop<Yclipsub, all4, with_reductions>("clip-", 0),
    binop<Yabssub, all4, no_reductions>("abs-", 2),
    binop<Ysqsub, all4, no_reductions>("sq-", 2),
    binop<Yavg, all4, with_reductions>("avg", 2),
    binop<Yhypot, all4, with_reductions>("hypot", 2),
    binop<Yrol, ints, no_reductions>("rol", 0),
    binop<Yror, ints, no_reductions>("ror", 0),
    binop<Yatan2, float_only, no_reductions>("atan2", 0),
    binop<Ylogmul, all4, no_reductions>("log*", 0),
    binop<Ydivexp, all4, no_reductions>("/exp", 0),
    binop<Yldexp, all4, no_reductions>("ldexp", 0),
};
// Names must differ across tables, since a later registration replaces an earlier one.
const int op_table_transc_n = sizeof(op_table_transc) / sizeof(op_table_transc[0]);
}  // namespace vexa
