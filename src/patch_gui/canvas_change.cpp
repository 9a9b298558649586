// Objects that change a canvas around them through the host's own functions.
#include "patch_objects.hpp"

namespace vexa {
struct VXCanvasSetPos : CanvasObject {
    void _0_list(int argc, t_atom2* argv) {
        t_glist* c = chosen();
        if (argc != 2) RAISE("wrong number of args");
        // Each coordinate is stored as soon as it converts.
        c->gl_obj.te_xpix = vx::from_atom<int16>(argv[0]);
        c->gl_obj.te_ypix = vx::from_atom<int16>(argv[1]);
        t_glist* parent = canvas_parent(c);
        gobj_vis(&c->gl_gobj, parent, 0);
        gobj_vis(&c->gl_gobj, parent, 1);
        canvas_fixlinesfor(glist_getcanvas(parent), &c->gl_obj);
    }
};
VX_CLASS(VXCanvasSetPos, FObject, messages, VXCanvasGetPos) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasSetPos::_0_list>(0, "list");
    c.install("vx/canvas_setpos", 1, 0);
}

// Truncated toward zero; NaN is no flag, and a number beyond an int the nearest one.
static int gop_flag(float f) {
    if (std::isnan(f)) return 0;
    return int(std::max(-2147483648.0, std::min(std::trunc(double(f)), 2147483647.0)));
}

struct VXCanvasSetGOP : CanvasObject {
    void _0_float(float f) { canvas_setgraph(chosen(), gop_flag(f), 0); }
};
VX_CLASS(VXCanvasSetGOP, FObject, messages, VXCanvasIsSelected) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasSetGOP::_0_float>(0, "float");
    c.install("vx/canvas_setgop", 1, 0);
}

struct VXCanvasLoadbang : CanvasObject {
    void _0_float(float from) {
        t_glist* c = chosen();
        std::vector<t_gobj*> subs;
        int j = 0;
        for (t_gobj* g = c->gl_list; g; g = g->g_next, j++)
            if (float(j) >= from && pd_class(&g->g_pd) == canvas_class) subs.push_back(g);
        // A loadbang may delete boxes of this canvas: only those still in
        // it are visited.
        for (t_gobj* s : subs) {
            bool present = false;
            for (t_gobj* g = c->gl_list; g && !present; g = g->g_next) present = g == s;
            // the address may now hold another box: it must still be a canvas
            if (present && pd_class(&s->g_pd) == canvas_class) canvas_loadbang(reinterpret_cast<t_glist*>(s));
        }
    }
};
VX_CLASS(VXCanvasLoadbang, FObject, messages, VXCanvasIndex) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&VXCanvasLoadbang::_0_float>(0, "float");
    c.install("vx/canvas_loadbang", 1, 0);
}

struct VXCanvasSend : CanvasObject {
    // The catch-all: the inlet number and the selector come first.
    void anything(int argc, t_atom2* argv) {
        t_glist* c = chosen();
        t_symbol* sel = vx::from_atom<t_symbol*>(argv[1]);
        pd_typedmess(&c->gl_pd, sel, argc - 2, argv + 2);
    }
};
VX_CLASS(VXCanvasSend, FObject, messages, VXCanvasLoadbang) {
    c.constructor<&CanvasObject::constructor>(0);
    c.anything<&VXCanvasSend::anything>();
    c.install("vx/canvas_send", 1, 0);
}
}  // namespace vexa
