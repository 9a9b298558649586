/*
 * Turns test text into atoms and fills the lookup of element-type names. The Atoms constructor
 * passes a word stream to parse, which calls itself at each "(" and records the binbuf of every
 * nested list. The destructor frees those binbufs, so the atoms must not outlive their Atoms
 * object.
 */
#include "support.hpp"
#include "vexa/grid_truncate.hpp"
#include <cstdlib>
#include <sstream>

namespace vexa {

t_atom float_atom(float f) {
    t_atom a;
    SETFLOAT(&a, f);
    return a;
}

t_atom symbol_atom(const char* s) {
    t_atom a;
    SETSYMBOL(&a, gensym(s));
    return a;
}

static std::vector<t_atom> parse(std::istringstream& in, bool nested, std::vector<t_binbuf*>& lists) {
    std::vector<t_atom> out;
    std::string w;
    while (in >> w) {
        if (w == ")" && nested) return out;
        if (w == "(") {
            std::vector<t_atom> inner = parse(in, true, lists);
            lists.push_back(binbuf_new());
            t_binbuf* b = lists.back();
            binbuf_add(b, int(inner.size()), inner.data());
            t_atom a;
            a.a_type = A_LIST;
            a.a_w.w_gpointer = (t_gpointer*)b;
            out.push_back(a);
            continue;
        }
        char* end;
        float f = strtof(w.c_str(), &end);
        // A word is a number only if strtof consumes all of it: "1e3" becomes the float 1000, "5x"
        // a symbol.
        out.push_back(*end == 0 ? float_atom(f) : symbol_atom(w.c_str()));
    }
    return out;
}

Atoms::Atoms(const std::string& text) {
    std::istringstream in(text);
    v = parse(in, false, lists);
}

Atoms::~Atoms() {
    for (t_binbuf* b : lists) binbuf_free(b);
}

void fill_number_types() {
    // A filled dictionary is left alone, so several tests may call this.
    if (!number_type_dict.empty()) return;
    NumberTypeDict& dict = const_cast<NumberTypeDict&>(number_type_dict);
    for (int i = 0; i < number_type_table_end; i++) {
        NumberType& t = number_type_table[i];
        t.index = NumberTypeE(i);
        dict[t.name] = &t;
        dict[t.alias] = &t;
    }
}
}  // namespace vexa
