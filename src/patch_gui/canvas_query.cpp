// The canvas locator and the objects that read a canvas around them. Every
// request looks its canvas up again: nothing read is kept between messages.
#include "patch_objects.hpp"

namespace vexa {
// Follows gl_owner links outward from a canvas and reports one fact about the canvas chosen, such
// as its name, position or place among its siblings. canvas_locate climbs n owners: zero or a
// negative n stays at mom, and climbing past the top level raises. The query objects add no fields
// and share CanvasObject's constructor; those that need the surrounding canvas go through
// canvas_parent, which raises instead of returning null.
t_glist* canvas_locate(t_glist* mom, int32 n) {
    t_glist* c = mom;
    for (int32 i = 0; i < n; i++) {
        c = c->gl_owner;
        if (!c) RAISE("no such canvas");
    }
    return c;
}

t_glist* canvas_parent(t_glist* c) {
    if (!c->gl_owner) RAISE("chosen canvas is not in any canvas");
    return c->gl_owner;
}

// The nearest canvas, from c outward, that has its own environment; a plain subpatch has none and
// is passed over. top trails one step behind c, so when the loop runs out it still holds the
// outermost canvas for the report and the return.
t_glist* canvas_with_env(t_glist* c) {
    t_glist* top = c;
    for (; c; c = c->gl_owner) {
        if (c->gl_env) return c;
        top = c;
    }
    // Every top-level patch has an environment: this is the host's fault.
    bug("t_canvasenvironment %p", static_cast<void*>(top));
    return top;
}

// Walks the whole list on each call. A subpatch counts as one object, since its own gl_list is not
// entered.
static int count_objects(t_glist* c) {
    int k = 0;
    for (t_gobj* g = c->gl_list; g; g = g->g_next) k++;
    return k;
}

struct VXCanvasFileName : CanvasObject {
    void _0_bang() {
        t_glist* c = chosen();
        out[0](c->gl_name ? c->gl_name : gensym("empty"));
    }
};
VX_CLASS(VXCanvasFileName, FObject, messages, ForEach) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasFileName::_0_bang>(0, "bang");
    c.install("vx/canvas_filename", 1, 1);
}

struct VXCanvasDollarZero : CanvasObject {
    // Subpatches share the environment of the patch or abstraction around them, so they give the
    // same number.
    void _0_bang() { out[0](canvas_getenv(chosen())->ce_dollarzero); }
};
VX_CLASS(VXCanvasDollarZero, FObject, messages, VXCanvasFileName) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasDollarZero::_0_bang>(0, "bang");
    c.install("vx/canvas_dollarzero", 1, 1);
}

struct VXCanvasGetPos : CanvasObject {
    void _0_bang() {
        t_glist* c = chosen();
        t_atom a[2];
        // This is where the canvas's box sits in its parent, not where its window is; x comes
        // first, as vx/canvas_setpos expects it.
        SETFLOAT(&a[0], c->gl_obj.te_xpix);
        SETFLOAT(&a[1], c->gl_obj.te_ypix);
        out[0](2, a);
    }
};
VX_CLASS(VXCanvasGetPos, FObject, messages, VXCanvasDollarZero) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasGetPos::_0_bang>(0, "bang");
    c.install("vx/canvas_getpos", 1, 1);
}

struct VXCanvasEditMode : CanvasObject {
    void _0_bang() { out[0](chosen()->gl_edit ? 1 : 0); }
};
VX_CLASS(VXCanvasEditMode, FObject, messages, VXCanvasSetPos) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasEditMode::_0_bang>(0, "bang");
    c.install("vx/canvas_edit_mode", 1, 1);
}

struct VXCanvasIsSelected : CanvasObject {
    void _0_bang() {
        t_glist* c = chosen();
        // The selection is kept by the surrounding canvas, so a top-level patch raises here
        // instead of answering 0.
        out[0](glist_isselected(canvas_parent(c), &c->gl_gobj));
    }
};
VX_CLASS(VXCanvasIsSelected, FObject, messages, VXCanvasEditMode) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasIsSelected::_0_bang>(0, "bang");
    c.install("vx/canvas_isselected", 1, 1);
}

struct VXCanvasCount : CanvasObject {
    void _0_bang() { out[0](count_objects(chosen())); }
};
VX_CLASS(VXCanvasCount, FObject, messages, VXCanvasHoHoHo) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasCount::_0_bang>(0, "bang");
    c.install("vx/canvas_count", 1, 1);
}

struct VXCanvasIndex : CanvasObject {
    void _0_bang() {
        t_glist* c = chosen();
        int k = 0;
        // Counts the boxes ahead of this one, so the first gives 0 and the third gives 2.
        // vx/canvas_loadbang numbers boxes the same way.
        for (t_gobj* g = canvas_parent(c)->gl_list; g && g != &c->gl_gobj; g = g->g_next) k++;
        out[0](k);
    }
};
VX_CLASS(VXCanvasIndex, FObject, messages, VXCanvasCount) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasIndex::_0_bang>(0, "bang");
    c.install("vx/canvas_index", 1, 1);
}
}  // namespace vexa
