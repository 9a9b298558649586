// Helpers of the host-free grid tests: atom lists written as text, the
// captured console, and the element-type names.
#pragma once

#include "vexa/grid.hpp"
#include <initializer_list>
#include <string>
#include <vector>

namespace vexa {

// Console lines posted through the stand-in host.
std::vector<std::string>& console();

// Atoms parsed from text: numbers become floats, "(" ... ")" nested lists,
// anything else a symbol.
struct Atoms {
    std::vector<t_atom> v;
    std::vector<t_binbuf*> lists;  // the nested lists, freed with the atoms
    explicit Atoms(const std::string& text);
    ~Atoms();
    Atoms(const Atoms&) = delete;
    Atoms& operator=(const Atoms&) = delete;
    int argc() { return int(v.size()); }
    t_atom* argv() { return v.data(); }
    t_atom& operator[](size_t i) { return v[i]; }
};

t_atom float_atom(float f);
t_atom symbol_atom(const char* s);

// Fills number_type_dict as the operator registry's start-up does.
void fill_number_types();

// The text of the Barf that f throws, or "" when it returns.
template <class F> std::string barf_text(F f) {
    try {
        f();
    } catch (Barf& b) {
        return b.text;
    }
    return "";
}

template <class T> std::vector<T> elements(const Grid& g) {
    const T* p = g.as<T>();
    return std::vector<T>(p, p + g.dim.prod());
}
}  // namespace vexa
