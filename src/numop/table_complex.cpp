// Complex-pair binary operators.
#include "numop/registry.hpp"

namespace vexa {
// Builds the complex-pair records. Loops come from the functor on std::complex<U>, but neutral and
// absorbent tests from the same functor on plain U, so a functor listed here must compile for
// both.
Numop2 op_table_complex[] = {
    binop_pairs<Ycx_mul, with_reductions>("C.*", 3),
    binop_pairs<Ycx_mulconj, with_reductions>("C.*conj", 3),
    binop_pairs<Ycx_div, with_reductions>("C./", 0),
    binop_pairs<Ycx_divconj, with_reductions>("C./conj", 0),
    binop_pairs<Ycx_vid, with_reductions>("C.inv*", 0),
    binop_pairs<Ycx_sqsub, with_reductions>("C.sq-", 2),
    binop_pairs<Ycx_abssub, with_reductions>("C.abs-", 2),
    binop_pairs<Yc2p, no_reductions>("c2p", 0),
    binop_pairs<Yp2c, no_reductions>("p2c", 0),
};
// Nine rows; register_table uses this as its loop bound.
const int op_table_complex_n = sizeof(op_table_complex) / sizeof(op_table_complex[0]);
}  // namespace vexa
