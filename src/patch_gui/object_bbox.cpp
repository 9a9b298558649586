// vx/object_bbox: the rectangle a box of this canvas occupies, as its own
// class draws it.
#include "patch_objects.hpp"

namespace vexa {
struct VXObjectBBox : FObject {
    void look_at(t_gobj* o) {
        const t_widgetbehavior* wb = class_getwidget(pd_class(&o->g_pd));
        if (!wb || !wb->w_getrectfn) RAISE("not a patchable object");
        t_gobj* g = mom->gl_list;
        while (g && g != o) g = g->g_next;
        if (!g) RAISE("object is not in this canvas");
        // A graph on parent without a window is placed through its owner: a
        // top-level one has none, and the host's geometry would follow a null one.
        for (t_glist* gl = mom; gl->gl_isgraph && !gl->gl_havewindow; gl = gl->gl_owner)
            if (!gl->gl_owner) RAISE("this canvas is a graph on parent with nowhere to be drawn");
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        wb->w_getrectfn(o, mom, &x1, &y1, &x2, &y2);
        t_atom a[4];
        SETFLOAT(&a[0], x1);
        SETFLOAT(&a[1], y1);
        SETFLOAT(&a[2], x2);
        SETFLOAT(&a[3], y2);
        out[0](4, a);
    }
    void _0_float(int32 i) {
        if (i < 0) RAISE("can't use a negative index");
        t_gobj* g = mom->gl_list;
        for (int32 k = 0; g && k < i; k++) g = g->g_next;
        if (!g) RAISE("past the end of the list of objects of this canvas");
        look_at(g);
    }
    void _0_symbol(t_symbol* s) {
        t_pd* thing = s->s_thing;
        if (!thing) RAISE("no such object");
        static t_symbol* s_bindlist = gensym("bindlist");
        if ((*thing)->c_name == s_bindlist) RAISE("multiple such objects");
        // Only a drawn object is a graphical object: test before reading it as one.
        if (!class_getwidget(*thing)) RAISE("not a patchable object");
        look_at(reinterpret_cast<t_gobj*>(thing));
    }
};
VX_CLASS(VXObjectBBox, FObject, messages, VXLOL) {
    c.method<&VXObjectBBox::_0_float>(0, "float");
    c.method<&VXObjectBBox::_0_symbol>(0, "symbol");
    c.install("vx/object_bbox", 1, 1);
}
}  // namespace vexa
