// A store of named atom lists: any message sets one, get sends them back.
#include "vexa/vexa.hpp"

namespace vexa {
namespace {

// Nested lists live only as long as the message that brought them, so an
// entry holds copies of its own, at every depth.
struct Entry {
    std::vector<t_atom2> atoms;
    Entry() = default;
    Entry(int argc, const t_atom2* argv) : atoms(argv, argv + argc) { own(); }
    Entry(const Entry& o) : atoms(o.atoms) { own(); }
    Entry& operator=(const Entry& o) {
        Entry copy(o);
        std::swap(atoms, copy.atoms);
        return *this;
    }
    ~Entry() { release(atoms.data(), int(atoms.size())); }

private:
    static t_binbuf* copy(t_binbuf* b) {
        t_binbuf* c = list_new(binbuf_getnatom(b), binbuf_getvec(b));
        t_atom* v = binbuf_getvec(c);
        for (int i = 0; i < binbuf_getnatom(c); i++)
            if (atom_type(v[i]) == A_LIST) v[i].a_w.w_binbuf = copy(v[i].a_w.w_binbuf);
        return c;
    }
    static void release(t_atom* v, int n) {
        for (int i = 0; i < n; i++)
            if (atom_type(v[i]) == A_LIST) {
                t_binbuf* b = v[i].a_w.w_binbuf;
                release(binbuf_getvec(b), binbuf_getnatom(b));
                list_free(b);
            }
    }
    void own() {
        for (t_atom2& a : atoms)
            if (atom_type(a) == A_LIST) a.a_w.w_binbuf = copy(a.a_w.w_binbuf);
    }
};

}  // namespace

struct VXAttr : FObject {
    std::map<t_symbol*, Entry, SymbolLess> table;

    void outlet_entry(t_symbol* name, Entry values) {
        // A copy: the send may come back and change the entry.
        out[0](name, int(values.atoms.size()), values.atoms.data());
    }
    void _0_get(t_symbol* s) {
        if (s) {
            auto it = table.find(s);
            if (it != table.end()) outlet_entry(it->first, it->second);
            return;
        }
        // Walked by name, so that entries set or removed by a patch loop
        // during a send leave the walk valid.
        for (auto it = table.begin(); it != table.end(); it = table.upper_bound(s)) {
            s = it->first;
            outlet_entry(s, it->second);
        }
    }
    void _0_remove(t_symbol* s) {
        if (s) table.erase(s);
        else table.clear();
    }
    void anything(int32, t_symbol* sel, int argc, t_atom2* argv) { table[sel] = Entry(argc, argv); }
};
VX_CLASS(VXAttr, FObject, messages, 3) {
    c.method<&VXAttr::_0_get>(0, "get", (t_symbol*)nullptr);
    c.method<&VXAttr::_0_remove>(0, "remove", (t_symbol*)nullptr);
    c.anything<&VXAttr::anything>();
    c.install("attr", 1, 1);
}
}  // namespace vexa
