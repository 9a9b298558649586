// Atom conversions that are not expanded in place, atom comparison and
// nested-list buffers.
#include "vexa/vexa.hpp"

namespace vexa {
void atom_expected(const char* what, const t_atom2& a) {
    RAISE("expected %s, got %s", what, a.to_s().c_str());
}

void atom_out_of_range(float r) { RAISE("value %f is out of range", r); }

t_atom2::operator float() const { return convert(*this, (float*)nullptr); }

bool t_atom2::operator==(const t_atom2& o) const {
    int t = atom_type(*this);
    if (t != atom_type(o)) return false;
    switch (t) {
    case A_FLOAT: return a_w.w_float == o.a_w.w_float;
    case A_SYMBOL: return a_w.w_symbol == o.a_w.w_symbol;
    case A_POINTER: return a_w.w_gpointer == o.a_w.w_gpointer;
    case A_LIST: return a_w.w_binbuf == o.a_w.w_binbuf;
    case 12: return a_w.w_gpointer == o.a_w.w_gpointer;  // the host's blob type
    default: RAISE("don't know how to compare elements of type %s", atomtype_to_s(t).c_str());
    }
}

t_binbuf* list_new(int argc, t_atom* argv) {
    t_binbuf* b = binbuf_new();
    binbuf_add(b, argc, argv);
    return b;
}

void list_free(t_binbuf* b) { binbuf_free(b); }
}  // namespace vexa
