// Methods added to the host's canvas, so that a patch file can address the
// box made just before, or replace a box that failed to create.
#include "vexa/vexa.hpp"
extern "C" {
#include <g_canvas.h>
#include <m_imp.h>
}

namespace vexa {
static t_gobj* last_object(t_canvas* x, const char* method) {
    t_gobj* g = x->gl_list;
    if (!g) {
        pd_error(x, "canvas %s: there is no last object", method);
        return nullptr;
    }
    while (g->g_next) g = g->g_next;
    return g;
}

// Sends argv[0] as the selector, with the other atoms, to target.
static void send_rest(t_pd* target, int argc, t_atom* argv) {
    if (argc < 1 || argv[0].a_type != A_SYMBOL) {
        error("$1 must be a symbol");
        return;
    }
    pd_typedmess(target, argv[0].a_w.w_symbol, argc - 1, argv + 1);
}

static void canvas_tolast(t_canvas* x, t_symbol*, int argc, t_atom* argv) {
    t_gobj* g = last_object(x, "last");
    if (!g) return;
    t_pd* target = &g->g_pd;
    // An object without a built-in first inlet (a subpatch) is reached
    // through its first inlet record.
    t_object* o = pd_checkobject(&g->g_pd);
    if (o && !pd_class(&o->ob_pd)->c_firstin && o->ob_inlet) target = reinterpret_cast<t_pd*>(o->ob_inlet);
    send_rest(target, argc, argv);
}

static void canvas_else(t_canvas* x, t_symbol*, int argc, t_atom* argv) {
    t_gobj* g = last_object(x, "else");
    if (!g || pd_newest()) return;
    glist_delete(x, g);
    send_rest(&x->gl_pd, argc, argv);
}

static void canvas_last_activate(t_canvas* x, t_symbol*, int, t_atom*) {
    t_gobj* g = last_object(x, "last");
    if (!g) return;
    // Selecting needs the canvas's editor, which only a shown canvas has.
    if (!x->gl_editor) return;
    if (!glist_isselected(x, g)) glist_select(x, g);  // selecting twice upsets the host
    gobj_activate(g, x, 1);
}

void canvas_methods_setup() {
    class_addmethod(canvas_class, host_fn<t_method>(canvas_else), gensym("else"), A_GIMME, A_NULL);
    class_addmethod(canvas_class, host_fn<t_method>(canvas_tolast), gensym("last"), A_GIMME, A_NULL);
    class_addmethod(canvas_class, host_fn<t_method>(canvas_last_activate), gensym("last_activate"), A_GIMME, A_NULL);
    class_addmethod(canvas_class, host_fn<t_method>(canvas_iemguis), gensym("put"), A_SYMBOL, A_NULL);
}
}  // namespace vexa
