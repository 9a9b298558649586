// vx/lol restyles, in the parent's window, the wires leaving one outlet of
// the box of its canvas, and outlines and lines up the boxes they reach. Its
// start-up lets comments take a wire into their left inlet without showing
// inlet or outlet marks.
#include "patch_objects.hpp"
#include <algorithm>

namespace vexa {
static t_widgetbehavior text_widgetbehavi0r;

static void text_visfn_hax0r(t_gobj* z, t_glist* canvas, int vis) {
    text_widgetbehavior.w_visfn(z, canvas, vis);
    // Only a canvas with an editor has box drawings to find; it may still be
    // drawing itself (not yet counted as visible).
    if (!vis || !canvas->gl_editor) return;
    t_object* ob = pd_checkobject(&z->g_pd);
    if (!ob) return;
    if (t_rtext* r = glist_findrtext(canvas, ob)) glist_eraseiofor(canvas, ob, rtext_gettag(r));
}

// The host tags the line of a wire "l" and its connection's address as %p
// writes it: "l0x...".
#define WIRE "l0x%lx"

static bool comment_sort_y_lt(t_object* a, t_object* b) { return a->te_ypix < b->te_ypix; }

struct VXLOL : FObject {
    int32 n = 0;
    void constructor(int32 outlet) { n = outlet; }

    t_glist* parent() const {
        if (!mom->gl_owner) RAISE("no such canvas");
        return mom->gl_owner;
    }
    // The outlet worked on and its first wire; null when a box without
    // outlets may be passed over quietly.
    t_outconnect* first_wire(t_outlet** o, bool quiet_if_none = false) const {
        t_object* box = &mom->gl_obj;
        const int nout = obj_noutlets(box);
        const int k = std::max(n, 0);
        if (quiet_if_none && n <= 0 && nout == 0) {
            *o = nullptr;
            return nullptr;
        }
        if (k >= nout) RAISE("no such outlet");
        return obj_starttraverseoutlet(box, o, k);
    }
    // The boxes reached by the wires of the outlet, in wire order, with the
    // wire that reaches each.
    std::vector<std::pair<t_object*, t_outconnect*>> reached() const {
        std::vector<std::pair<t_object*, t_outconnect*>> v;
        t_outlet* o;
        for (t_outconnect* c = first_wire(&o); c;) {
            t_object* dest;
            t_inlet* in;
            int which;
            t_outconnect* next = obj_nexttraverseoutlet(c, &dest, &in, &which);
            v.emplace_back(dest, c);
            c = next;
        }
        return v;
    }

    void _0_wire_hide() {
        t_glist* p = parent();
        for (auto& r : reached()) sys_vgui(".x%lx.c delete " WIRE "\n", tk_addr(p), tk_addr(r.second));
    }
    void _0_wire_dotted(int32 r, int32 g, int32 b) {
        t_glist* p = parent();
        for (auto& w : reached())
            sys_vgui(".x%lx.c itemconfigure " WIRE " -fill #%02x%02x%02x -dash {3 3 3 3}\n", tk_addr(p), tk_addr(w.second),
                     unsigned(r), unsigned(g), unsigned(b));
    }
    void _0_wire_bracket(int32 r, int32 g, int32 b) {
        t_glist* p = parent();
        t_outlet* o;
        first_wire(&o, true);
        if (!o) return;
        t_linetraverser t;
        linetraverser_start(&t, p);
        while (t_outconnect* c = linetraverser_next(&t)) {
            if (t.tr_outlet != o) continue;
            const int x1 = t.tr_lx1, y1 = t.tr_ly1, x2 = t.tr_lx2, y2 = t.tr_ly2;
            sys_vgui(".x%lx.c itemconfigure " WIRE " -fill #%02x%02x%02x -dash {}\n"
                     "; .x%lx.c coords " WIRE " %d %d %d %d %d %d %d %d %d %d\n",
                     tk_addr(p), tk_addr(c), unsigned(r), unsigned(g), unsigned(b), tk_addr(p), tk_addr(c), x1, y1, x1, y1 + 3,
                     x1 + 7, y1 + 3, x1 + 7, y2 + 8, x2 - 2, y2 + 8);
        }
    }
    void _0_box_dotted(int32, int32, int32) {
        t_glist* p = parent();
        for (auto& r : reached()) {
            int x1, y1, x2, y2;
            gobj_getrect(&r.first->te_g, p, &x1, &y1, &x2, &y2);
            sys_vgui(".x%lx.c delete %lxRECT; .x%lx.c create rectangle %d %d %d %d -outline #80d4b2 "
                     "-dash {2 6 2 6} -tags %lxRECT\n",
                     tk_addr(p), tk_addr(r.first), tk_addr(p), x1, y1, x2, y2, tk_addr(r.first));
        }
    }
    void _0_box_align(t_symbol* dir, int32 x0, int32 y0, int32 gap) {
        const bool column = dir == gensym("x");
        if (!column && dir != gensym("y")) RAISE("$1 must be x or y");
        t_glist* p = parent();
        std::vector<t_object*> boxes;
        for (auto& r : reached()) boxes.push_back(r.first);
        std::stable_sort(boxes.begin(), boxes.end(), comment_sort_y_lt);
        // In 64 bits and clamped into the box fields: no running sum overflows.
        int64 cx = x0, cy = y0;
        auto coord = [](int64 v) { return short(std::max<int64>(-32768, std::min<int64>(32767, v))); };
        for (t_object* b : boxes) {
            if (b->te_xpix != coord(cx) || b->te_ypix != coord(cy)) {
                gobj_vis(&b->te_g, p, 0);
                b->te_xpix = coord(cx);
                b->te_ypix = coord(cy);
                gobj_vis(&b->te_g, p, 1);
                canvas_fixlinesfor(p, b);
            }
            int x1, y1, x2, y2;
            gobj_getrect(&b->te_g, p, &x1, &y1, &x2, &y2);
            if (column) cy += int64(y2 - y1) + gap;
            else cx += int64(x2 - x1) + gap;
        }
        out[0](float(column ? cy - y0 : cx - x0));
    }
};

static void lol_host_changes() {
    // Comments and boxes that failed to create take a wire into their left inlet.
    text_class->c_firstin = 1;
    text_widgetbehavi0r = text_widgetbehavior;
    text_widgetbehavi0r.w_visfn = text_visfn_hax0r;
    class_setwidget(text_class, &text_widgetbehavi0r);
}

VX_CLASS(VXLOL, FObject, messages, VXCanvasSend) {
    c.constructor<&VXLOL::constructor>();
    c.method<&VXLOL::_0_wire_hide>(0, "wire_hide");
    c.method<&VXLOL::_0_wire_dotted>(0, "wire_dotted");
    c.method<&VXLOL::_0_wire_bracket>(0, "wire_bracket");
    c.method<&VXLOL::_0_box_dotted>(0, "box_dotted");
    c.method<&VXLOL::_0_box_align>(0, "box_align");
    c.install("vx/lol", 1, 1);
    lol_host_changes();
}
}  // namespace vexa
