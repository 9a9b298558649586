// The console lines of the grid code, kept apart from the kernels so that
// host-free programs using Dim and the byte utilities need no host.
#include "vexa/grid.hpp"
#include "runtime/grid_atoms.hpp"
#include <sstream>

void alignment_warning(const char* where, const void* p, int size) {
    post("(%s): Alignment Warning: %p is not %d-aligned: %d", where, p, size,
         int((uintptr_t)p % size));
}


std::string atom_text(const t_atom& a) {
    std::ostringstream o;
    switch (a.a_type) {
    case A_FLOAT: o << double(a.a_w.w_float); break;
    case A_SYMBOL: o << a.a_w.w_symbol->s_name; break;
    default:
        if (a.a_type == A_LIST) {
            t_binbuf* b = (t_binbuf*)a.a_w.w_gpointer;
            int n = binbuf_getnatom(b);
            t_atom* v = binbuf_getvec(b);
            o << "(";
            for (int i = 0; i < n; i++) o << (i ? " " : "") << atom_text(v[i]);
            o << ")";
        } else {
            o << "\\a(" << int(a.a_type) << " " << (void*)a.a_w.w_gpointer << ")";
        }
    }
    return o.str();
}

void post_BitPacking(BitPacking* b) {
    post("Bitpacking: endian=%d bytes=%d size=%d packer=%d unpacker=%d", int(b->endian), b->bytes,
         b->size, int(b->packer - bp_packers), int(b->unpacker - bp_unpackers));
    post("  mask=[0x%08x,0x%08x,0x%08x,0x%08x]", b->mask[0], b->mask[1], b->mask[2], b->mask[3]);
}
