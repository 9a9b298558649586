// Lists joined into one symbol, and symbols cut back into lists of symbols.
#include "vexa/vexa.hpp"
#include <sstream>

namespace vexa {
struct VXL2S : FObject {
    t_symbol* sep = nullptr;
    void constructor(t_symbol* s) { sep = s; }
    void _0_list(int argc, t_atom2* argv) {
        std::ostringstream os;
        for (int i = 0; i < argc; i++) {
            // The separator goes only between atoms: a single atom is sent without one, and an
            // empty list gives the empty symbol.
            if (i) os << sep->s_name;
            os << argv[i];
        }
        out[0](gensym(os.str().c_str()));
    }
    void _1_symbol(t_symbol* s) { sep = s; }
};
VX_CLASS(VXL2S, FObject, messages, FindFile) {
    c.constructor<&VXL2S::constructor>(gensym(" "));
    c.method<&VXL2S::_0_list>(0, "list");
    c.method<&VXL2S::_1_symbol>(1, "symbol");
    c.install("vx/l2s", 2, 1);
}

struct VXS2L : FObject {
    static const int max_pieces = 64;
    t_symbol* sep = nullptr;
    void constructor(t_symbol* s) { sep = s; }
    void _0_symbol(t_symbol* s) {
        // The fixed array limits the output to 64 pieces; once it is full the scan stops and the
        // remaining text is not sent.
        t_atom2 pieces[max_pieces];
        int n = 0;
        // Only the first character of the separator counts. With an empty separator c is zero,
        // which the scan does not meet before it ends, so the symbol stays whole.
        const char c = sep->s_name[0];
        const char* t = s->s_name;
        // An empty symbol sends an empty list, not a list of one empty symbol.
        if (*t) {
            const char* start = t;
            const char* p = t;
            for (; *p && n < max_pieces; p++) {
                if (*p != c) continue;
                // Separators side by side give an empty piece: cutting "a,,b" at the comma yields
                // a, the empty symbol and b.
                pieces[n++] = t_atom2(A_SYMBOL, symprintf("%.*s", int(p - start), start));
                start = p + 1;
            }
            // The rest is the last piece, unless the limit was reached.
            if (n < max_pieces) pieces[n++] = t_atom2(A_SYMBOL, gensym(start));
        }
        out[0](n, pieces);
    }
    void _1_symbol(t_symbol* s) { sep = s; }
};
VX_CLASS(VXS2L, FObject, messages, VXL2S) {
    c.constructor<&VXS2L::constructor>(gensym(" "));
    c.method<&VXS2L::_0_symbol>(0, "symbol");
    c.method<&VXS2L::_1_symbol>(1, "symbol");
    c.install("vx/s2l", 2, 1);
}
}  // namespace vexa
