// Complex-pair binary operators.
#include "numop/registry.hpp"

// Builds records whose loops read each two neighbouring elements as one complex number, for all
// four element types. Both reductions_later and no_reductions leave fold and scan null here.
Numop2 op_table4[] = {
    binop_pairs<Ycx_mul, reductions_later>("C.*", 3),
    binop_pairs<Ycx_mulconj, reductions_later>("C.*conj", 3),
    binop_pairs<Ycx_div, reductions_later>("C./", 0),
    binop_pairs<Ycx_divconj, reductions_later>("C./conj", 0),
    binop_pairs<Ycx_vid, reductions_later>("C.inv*", 0),
    binop_pairs<Ycx_sqsub, reductions_later>("C.sq-", 2),
    binop_pairs<Ycx_abssub, reductions_later>("C.abs-", 2),
    binop_pairs<Yc2p, no_reductions>("c2p", 0),
    binop_pairs<Yp2c, no_reductions>("p2c", 0),
};
// Counts records, not bytes: nine rows here.
const int op_table4_n = sizeof(op_table4) / sizeof(op_table4[0]);
