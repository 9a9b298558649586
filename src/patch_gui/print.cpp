// vx/print, also every box typed as print: messages as console lines.
#include "patch_gui/print.hpp"
#include "patch_gui/mouse_spy.hpp"
#include <algorithm>
#include <cstring>
#include <sstream>

namespace vexa {
// The prefix as the host's own print makes it: "print" without arguments,
// none for -n alone, else the arguments as the patch file writes them.
static std::string print_prefix(int argc, t_atom2* argv) {
    if (!argc) return "print";
    if (argc == 1 && argv[0].a_type == A_SYMBOL)
        return strcmp(argv[0].a_w.w_symbol->s_name, "-n") ? argv[0].a_w.w_symbol->s_name : "";
    t_binbuf* b = binbuf_new();
    binbuf_add(b, argc, argv);
    char* text;
    int n;
    binbuf_gettext(b, &text, &n);
    std::string r(text, size_t(n));
    freebytes(text, size_t(n));
    binbuf_free(b);
    return r;
}

void VXPrint::constructor(int argc, t_atom2* argv) {
    prefix = print_prefix(argc, argv);
    // The grid printer takes its prefix as one symbol, empty for none (as
    // for a box without arguments).
    t_atom a;
    SETSYMBOL(&a, argc ? gensym(prefix.c_str()) : &s_);
    gp = make_inner_object("#print", 1, &a);
    if (!gp) RAISE("no grid printer?");
    gp_text = dynamic_cast<TextRedirect*>(gp->self);
    if (!gp_text) RAISE("#print is no text printer");
}

VXPrint::~VXPrint() noexcept(false) {
    if (gp) pd_free(&gp->te.ob_pd);
}

void VXPrint::redirect(std::ostream* s) {
    dest = s;
    gp_text->redirect(s);
}

void VXPrint::_0_grid(int argc, t_atom2* argv) { pd_typedmess(&gp->te.ob_pd, s_grid, argc, argv); }

// One console line of any length: the host's post cuts its text at a
// thousand characters, so a long one goes in pieces.
static void post_long(const std::string& line) {
    const size_t piece = 800;
    for (size_t i = 0, n; i < line.size(); i += n) {
        n = std::min(piece, line.size() - i);
        // Each piece reaches the GUI as text of its own: never cut a character.
        while (n > 1 && i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) n--;
        startpost("%s", line.substr(i, n).c_str());
    }
    endpost();
}

// argv: the inlet, the selector, then the message's atoms.
void VXPrint::anything(int argc, t_atom2* argv) {
    t_symbol* sel = argv[1].a_w.w_symbol;
    int n = argc - 2;
    t_atom2* v = argv + 2;
    std::ostringstream local;
    std::ostream& o = dest ? *dest : local;
    // As the host's print: a float, a pointer or a list whose first atom is
    // no symbol prints as its atoms alone, a list of one symbol as symbol,
    // an empty one as bang.
    bool listlike = sel == &s_list || sel == &s_float || sel == &s_pointer;
    bool bare = listlike && n >= 1 && v[0].a_type != A_SYMBOL;
    if (bare) {}
    else if (listlike && n == 1) o << "symbol";
    else if (listlike && n == 0) o << "bang";
    else o << argv[1];
    for (int i = 0; i < n; i++) {
        if (i || !bare) o << " ";
        if (v[i].a_type == A_POINTER) o << "(pointer)";
        else o << v[i];
    }
    if (!dest) post_long(prefix.empty() ? local.str() : prefix + ": " + local.str());
}

VX_CLASS(VXPrint, FObject, patch_gui) {
    c.constructor<&VXPrint::constructor>();
    c.method<&VXPrint::_0_grid>(0, "grid");
    c.anything<&VXPrint::anything>();
    c.install("vx/print", 1, 0, CLASS_NOPARENS);
    c.creator("vx.print");
    c.take_over("print");
}
}  // namespace vexa
