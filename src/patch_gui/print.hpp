// The console printer behind every print box: one line per message after a
// prefix, grids through an inner grid printer, all of it redirectable into
// a stream (the patch-window text box reads it that way).
#pragma once

#include "vexa/vexa.hpp"
#include "vexa/text_redirect.hpp"
#include <ostream>
#include <string>

namespace vexa {
struct VXPrint : FObject {
    BFObject* gp = nullptr;           // the inner grid printer
    TextRedirect* gp_text = nullptr;  // the same, as a printer to redirect
    std::ostream* dest = nullptr;     // not owned; null: the host console
    std::string prefix;

    void constructor(int argc, t_atom2* argv);
    ~VXPrint() noexcept(false) override;
    void anything(int argc, t_atom2* argv);
    void _0_grid(int argc, t_atom2* argv);
    void _0_get(int argc, t_atom2* argv);
    // One message, as the host's own print writes it.
    void print(t_symbol* sel, int n, t_atom2* v);
    void refuse(t_symbol* sel);
    // From now on everything goes to s, which must outlive this printer.
    void redirect(std::ostream* s);
};
}  // namespace vexa
