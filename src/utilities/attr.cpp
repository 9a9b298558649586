// A store of named atom lists: any message sets one, get sends them back.
#include "vexa/vexa.hpp"

namespace vexa {
namespace {

// The atoms of one entry. Nested lists among them are never freed, so a copy
// of the atoms keeps them.
struct Entry {
    std::vector<t_atom2> atoms;
    Entry() = default;
    Entry(int argc, const t_atom2* argv) : atoms(argv, argv + argc) {}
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
VX_CLASS(VXAttr, FObject, messages, VXSetArgs) {
    c.method<&VXAttr::_0_get>(0, "get", (t_symbol*)nullptr);
    c.method<&VXAttr::_0_remove>(0, "remove", (t_symbol*)nullptr);
    c.anything<&VXAttr::anything>();
    c.install("attr", 1, 1);
}
}  // namespace vexa
