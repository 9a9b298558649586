// Arithmetic operators.
#include "numop/registry.hpp"

// Builds fifteen operator records, each joining a lookup name to one functor's loops for every
// element type it has. Under reductions_later the fold and scan slots stay null, so both refuse
// these operators, while map and zip are filled.
Numop2 op_table1[] = {
    binop<Yignore, all4, reductions_later>("ignore", 1),
    binop<Yput, all4, reductions_later>("put", 1),
    binop<Yadd, all4, reductions_later>("+", 3),
    binop<Ysub, all4, reductions_later>("-", 0),
    binop<Ybus, all4, reductions_later>("inv+", 0),
    binop<Ymul, all4, reductions_later>("*", 3),
    binop<Ymulshr8, ints, reductions_later>("*>>8", 3),
    binop<Ydiv, all4, reductions_later>("/", 0),
    binop<Ydiv2, ints, reductions_later>("div", 0),
    binop<Yvid, all4, reductions_later>("inv*", 0),
    binop<Yvid2, ints, reductions_later>("swapdiv", 0),
    binop<Ymod, all4, reductions_later>("%", 0),
    binop<Ydom, all4, reductions_later>("swap%", 0),
    binop<Yrem, all4, reductions_later>("rem", 0),
    binop<Ymer, all4, reductions_later>("swaprem", 0),
};
// Derived from the array, so it follows added or removed rows.
const int op_table1_n = sizeof(op_table1) / sizeof(op_table1[0]);
