// Shared by the objects that query and change the patch around them: the
// host records its header keeps private, and the walk from an object's
// canvas to the one it works on.
#pragma once

#include "vexa/vexa.hpp"
extern "C" {
#include <g_canvas.h>
#include <m_imp.h>
}

// The host's canvas environment, declared by its header without fields.
struct _canvasenvironment {
    t_symbol* ce_dir;
    int ce_argc;
    t_atom* ce_argv;
    int ce_dollarzero;
    void* ce_path;
};

// Exported by the host but missing from its headers.
extern "C" {
extern t_class* text_class;
void canvas_properties(t_gobj* z, t_glist* owner);
void canvas_setgraph(t_glist* x, int flag, int nogoprect);
}

namespace vexa {
// An address as the Tk names of the host and of these objects print it (%lx).
inline unsigned long tk_addr(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The canvas n levels up from mom; 0 and below give mom itself.
t_glist* canvas_locate(t_glist* mom, int32 n);
// The canvas that holds c; a top-level patch has none.
t_glist* canvas_parent(t_glist* c);
// From c outwards, the first canvas with an environment of its own: the
// enclosing abstraction or the top-level patch.
t_glist* canvas_with_env(t_glist* c);

// The widget behaviour of a class: null for objects not drawn in a canvas.
inline const t_widgetbehavior* class_getwidget(const t_class* c) { return c->c_wb; }

// The base of the objects that work on a canvas n levels up from their own.
struct CanvasObject : FObject {
    int32 n = 0;
    void constructor(int32 levels) { n = levels; }
    t_glist* chosen() const { return canvas_locate(mom, n); }
};
}  // namespace vexa
