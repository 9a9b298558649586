// vx/print, also every box typed as print: messages as console lines.
#include "patch_gui/print.hpp"
#include "patch_gui/mouse_spy.hpp"
#include <m_imp.h>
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

// A grid from a grid outlet goes to the grid printer; a grid message of
// anything else is a message like any other.
void VXPrint::_0_grid(int argc, t_atom2* argv) {
    if (argc && (atom_type(argv[0]) == A_GRIDOUT || atom_type(argv[0]) == A_GRID))
        pd_typedmess(&gp->te.ob_pd, s_grid, argc, argv);
    else
        print(s_grid, argc, argv);
}

// One atom's text as the host's print writes it: the host's own, escapes
// included (a\ b, \,, \$1), for the host's atom types; the library's own
// types (nested lists, grids) as the library writes them.
static bool host_atom(const t_atom2& a) {
    switch (atom_type(a)) {
    case A_FLOAT: case A_SYMBOL: case A_POINTER: case A_SEMI: case A_COMMA: case A_DOLLAR: case A_DOLLSYM:
        return true;
    default: return false;
    }
}

static std::string atom_text(const t_atom2& a) {
    if (host_atom(a)) {
        char buf[MAXPDSTRING];
        atom_string(&a, buf, MAXPDSTRING);
        return buf;
    }
    std::ostringstream o;
    o << a;
    return o.str();
}

// The host's print reached through the host's dispatch: a float, symbol or
// pointer message is read as that method reads it (extra atoms ignored, a
// wrong first atom refused), a list of one symbol prints as symbol, an empty
// one as bang, a list led by anything but a symbol as its atoms alone; any
// other selector as it is, unescaped, then its atoms.
void VXPrint::print(t_symbol* sel, int n, t_atom2* v) {
    const char* head = sel->s_name;
    bool bare = false;  // the atoms alone, no head
    t_atom2 one;
    if (sel == &s_float) {
        if (n && v[0].a_type != A_FLOAT) return refuse(sel);
        SETFLOAT(&one, n ? v[0].a_w.w_float : 0);
        bare = true, n = 1, v = &one;
    } else if (sel == &s_bang) {
        n = 0;
    } else if (sel == &s_symbol) {
        SETSYMBOL(&one, n && v[0].a_type == A_SYMBOL ? v[0].a_w.w_symbol : &s_);
        n = 1, v = &one;
    } else if (sel == &s_pointer) {
        if (!n || v[0].a_type != A_POINTER) return refuse(sel);
        bare = true, n = 1;
    } else if (sel == &s_list) {
        if (!n) head = "bang";
        else if (v[0].a_type != A_SYMBOL) bare = true;
        else if (n == 1) head = "symbol";
    }
    // The text box shows the atoms as they read, without the escapes.
    if (dest) {
        if (!bare) *dest << head;
        for (int i = 0; i < n; i++) {
            if (i || !bare) *dest << " ";
            if (v[i].a_type == A_POINTER) *dest << "(pointer)";
            else *dest << v[i];
        }
        return;
    }
    // In the host's pieces, each cut as the host cuts it (a head or an
    // atom of a thousand characters): the same line as the host's print.
    std::string h = !bare ? (prefix.empty() ? head : prefix + ": " + head) : (prefix.empty() ? "" : prefix + ":");
    int i = 0;
    if (bare && prefix.empty() && n) h = atom_text(v[i++]);
    startpost("%s", h.c_str());
    for (; i < n; i++) startpost(" %s", atom_text(v[i]).c_str());
    endpost();
}

// As the host refuses a message its method cannot read.
void VXPrint::refuse(t_symbol* sel) {
    pd_error(bself, "bad arguments for message '%s' to object 'print'", sel->s_name);
}

// argv: the inlet, the selector, then the message's atoms.
void VXPrint::anything(int argc, t_atom2* argv) { print(argv[1].a_w.w_symbol, argc - 2, argv + 2); }

// get is a message like any other to a printer.
void VXPrint::_0_get(int argc, t_atom2* argv) { print(gensym("get"), argc, argv); }

VX_CLASS(VXPrint, FObject, patch_gui) {
    c.constructor<&VXPrint::constructor>();
    c.method<&VXPrint::_0_grid>(0, "grid");
    c.method<&VXPrint::_0_get>(0, "get");
    c.anything<&VXPrint::anything>();
    // As the host's print: every atom of the box, commas included, makes the prefix.
    c.install("vx/print", 1, 0, CLASS_NOPARENS | CLASS_NOCOMMA);
    // Named as the host's print where the host names it (refusing a float
    // message without a number); Help still opens vx/print's page.
    c.fc->bfclass->c_name = gensym("print");
    c.creator("vx.print");
    c.take_over("print");
}
}  // namespace vexa
