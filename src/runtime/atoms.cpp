// Atom conversions that are not expanded in place, atom comparison and
// nested-list buffers.
#include "vexa/vexa.hpp"
#include <map>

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

// Nested lists are interned for the life of the process: a message holding
// one may be kept by any object, the host's own included, long after the
// object that sent it has gone or moved on, so no sender can own them. Equal
// contents share one buffer; inner lists are interned first, so comparing
// their pointers compares their contents. The lists come from typed boxes
// and abstraction arguments, so their number stays that of the patches' texts.
namespace {
struct ListKey {
    std::vector<std::pair<int, uint64>> atoms;  // type, and the word's bits
    bool operator<(const ListKey& o) const { return atoms < o.atoms; }
};
ListKey key_of(int argc, const t_atom* argv) {
    ListKey k;
    k.atoms.reserve(size_t(argc));
    for (int i = 0; i < argc; i++) {
        const t_atom& a = argv[i];
        uint64 w = 0;
        switch (atom_type(a)) {
        case A_FLOAT: std::memcpy(&w, &a.a_w.w_float, sizeof a.a_w.w_float); break;
        case A_DOLLAR: w = uint64(uint32(a.a_w.w_index)); break;
        case A_NULL: case A_SEMI: case A_COMMA: break;
        default: w = uint64(reinterpret_cast<uintptr_t>(a.a_w.w_gpointer)); break;  // symbols, lists, ...
        }
        k.atoms.emplace_back(atom_type(a), w);
    }
    return k;
}
// Never destroyed: atoms may still point into it while the process exits.
std::map<ListKey, t_binbuf*>& interned_lists() {
    static auto* lists = new std::map<ListKey, t_binbuf*>;
    return *lists;
}
}  // namespace

t_binbuf* list_new(int argc, t_atom* argv) {
    auto& lists = interned_lists();
    ListKey k = key_of(argc, argv);
    auto it = lists.find(k);
    if (it != lists.end()) return it->second;
    t_binbuf* b = binbuf_new();
    binbuf_add(b, argc, argv);
    lists.emplace(std::move(k), b);
    return b;
}

void list_free(t_binbuf*) {}
}  // namespace vexa
