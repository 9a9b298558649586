// display: the last message or grid that arrived, as text in a pale box in
// the patch window. An inner printer writes the text, as it would on the
// console without its prefix.
#include "patch_gui/display.hpp"
#include "patch_gui/mouse_spy.hpp"
#include "patch_gui/print.hpp"
#include <sstream>

namespace vexa {
static const char* tcl_display_update =
    "proc display_update {self c x y fg bg outline font text} {\n"
    "$c delete $self\n"
    "pdtk_text_new $c ${self}TEXT [expr $x+2] [expr $y+4] $text $font $fg\n"
    "$c addtag $self withtag ${self}TEXT\n"
    "foreach {x1 y1 x2 y2} [$c bbox ${self}TEXT] {}\n"
    "set sx [expr $x2-$x1+2]; set x2 [expr {$x+$sx}]\n"
    "set sy [expr $y2-$y1+4]; set y2 [expr {$y+$sy}]\n"
    "$c create polygon $x $y $x2 $y $x2 [expr {$y2-2}] [expr {$x2-2}] $y2 [expr {$x+2}] $y2 $x [expr {$y2-2}] $x $y"
    " -fill $bg -tags [list $self ${self}R] -outline $outline\n"
    "$c create rectangle $x $y [expr $x+7] [expr $y+2] -fill white -tags [list $self ${self}i0] -outline black\n"
    "$c lower ${self}R ${self}TEXT\n"
    "pd \"$self set_size $sy $sx;\"\n"
    "}\n";

void Display::constructor() {
    sy = 16;
    sx = 80;
    printer = make_inner_object("vx/print", 0, nullptr);
    if (!printer) RAISE("no printer?");
    text << "...";
    static_cast<VXPrint*>(printer->self)->redirect(&text);
    changed();
}

Display::~Display() noexcept(false) {
    if (printer) pd_free(&printer->te.ob_pd);
}

void Display::anything(int argc, t_atom2* argv) {
    text.str("");
    t_symbol* sel = vx::from_atom<t_symbol*>(argv[1]);
    pd_typedmess(&printer->te.ob_pd, sel, argc - 2, argv + 2);
    changed();
}

void Display::_0_grid(int argc, t_atom2* argv) {
    text.str("");
    pd_typedmess(&printer->te.ob_pd, s_grid, argc, argv);
    changed();
}

// The text as one double-quoted Tcl word that runs nothing. Braces go as
// escapes so that the GUI still sees a complete command; a backslash is
// doubled twice, since the host's text item substitutes backslashes again.
std::string display_quote(const std::string& s) {
    std::string r;
    r.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        switch (c) {
        case '\n':
            if (i + 1 < s.size()) r += "\\n";
            break;
        case '{': r += "\\x7b"; break;
        case '}': r += "\\x7d"; break;
        case '\\': r += "\\\\\\\\"; break;
        case '[': case ']': case '"': case '$': r += '\\'; r += c; break;
        default: r += c;
        }
    }
    return r;
}

void Display::show() {
    std::string quoted = display_quote(text.str());
    t_glist* c = mom;
    if (drawn()) {
        int font = sys_hostfontsize(glist_getfont(c), glist_getzoom(c));
        sys_vgui("display_update %s %s %d %d #000000 #ffffc8 %s %d \"%s\"\n", rsym->s_name, tk_canvas(c).c_str(),
                 text_xpix(&bself->te, c), text_ypix(&bself->te, c), selected ? "#0000ff" : "#aaaaaa", font,
                 quoted.c_str());
    } else if (glist_isvisible(glist_getcanvas(c))) {
        // Only a window that exists in the GUI can be told to erase.
        sys_vgui("%s delete %s\n", tk_canvas(c).c_str(), rsym->s_name);
    }
}

void Display::selectfn(t_gobj* g, t_glist* glist, int state) {
    Display* self = static_cast<Display*>(of(g));
    self->selected = state != 0;
    std::string can = tk_canvas(glist);
    sys_vgui("%s itemconfigure %sR -outline %s\n", can.c_str(), self->rsym->s_name,
             self->selected ? "#0000ff" : "#aaaaaa");
    sys_vgui("%s itemconfigure %sTEXT -fill %s\n", can.c_str(), self->rsym->s_name,
             self->selected ? "#0000ff" : "#000000");
}

VX_CLASS(Display, FObject, patch_gui, VXPrint) {
    c.constructor<&Display::constructor>();
    c.anything<&Display::anything>();
    c.method<&Display::_0_grid>(0, "grid");
    c.method<&Display::_0_set_size>(0, "set_size");
    c.install("display", 1, 0);
    GUI_FObject::install_widget(c.fc, Display::selectfn, nullptr);
    sys_gui(tcl_display_update);
}
}  // namespace vexa
