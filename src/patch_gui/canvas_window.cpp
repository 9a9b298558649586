// Objects that work on the window the GUI shows a canvas in. The Tk names
// are the host's: ".x%lx" for the window, ".x%lx.c" for its canvas widget.
#include "patch_objects.hpp"

namespace vexa {
// Sends Tcl commands to the GUI about the window of a chosen canvas: to ask for its window ids, to
// resize it, or to draw a dashed rectangle in it. sys_vgui returns no result, so the id query
// passes along a receiver name bound to the object, and the answer arrives later as a separate xid
// message. The rectangle object remembers the canvas it drew in, because erasing must go there
// even when another canvas is chosen by then.
struct VXCanvasXID : CanvasObject {
    t_symbol* name = nullptr;  // where the GUI answers
    void constructor(int32 levels) {
        n = levels;
        name = symprintf("vx/canvas_xid:%lx", tk_addr(bself));
        pd_bind(&bself->te.ob_pd, name);
    }
    // A reply may still be on its way when the object goes; once unbound, the name no longer leads
    // to it.
    ~VXCanvasXID() {
        if (name) pd_unbind(&bself->te.ob_pd, name);
    }
    void _0_bang() {
        t_glist* c = chosen();
        // Tcl fills in both ids before sending. The escaped semicolon reaches the host as the end
        // of its message instead of ending the Tcl command.
        sys_vgui("pd %s xid [winfo id .x%lx.c] [winfo id .x%lx]\\;\n", name->s_name, tk_addr(c), tk_addr(c));
    }
    // a is the id of the canvas widget and b that of the window, in the order of the request; the
    // outlets fire right to left.
    void _0_xid(t_symbol* a, t_symbol* b) {
        t_glist* c = chosen();
        out[2](symprintf(".x%lx", tk_addr(c)));
        out[1](b);
        out[0](a);
    }
};
VX_CLASS(VXCanvasXID, FObject, messages, VXCanvasSetGOP) {
    c.constructor<&VXCanvasXID::constructor>(0);
    c.method<&VXCanvasXID::_0_bang>(0, "bang");
    c.method<&VXCanvasXID::_0_xid>(0, "xid");
    c.install("vx/canvas_xid", 1, 3);
}

// Keeps a sum within int: a left edge at INT32_MAX plus 632 stays at INT32_MAX.
static int clamp_int(int64 v) { return int(std::max<int64>(INT32_MIN, std::min<int64>(INT32_MAX, v))); }

struct VXCanvasHeHeHe : CanvasObject {
    void _0_float(float h) {
        t_glist* c = chosen();
        // In 64 bits: a patch file may give any window rectangle.
        const int64 old_w = int64(c->gl_screenx2) - c->gl_screenx1;
        const int64 old_h = int64(c->gl_screeny2) - c->gl_screeny1;
        c->gl_screenx2 = clamp_int(int64(c->gl_screenx1) + 632);
        const double want = std::trunc(double(h));
        // The height only grows: at 300, a request for 400 gives 400 and one for 200 changes
        // nothing. NaN fails the comparison, and the cap keeps infinity out of the integer
        // conversion.
        if (double(old_h) < want) c->gl_screeny2 = clamp_int(int64(c->gl_screeny1) + int64(std::min(want, 1e9)));
        const int64 w = int64(c->gl_screenx2) - c->gl_screenx1;
        const int64 hh = int64(c->gl_screeny2) - c->gl_screeny1;
        if (w != old_w || hh != old_h) sys_vgui("wm geometry .x%lx %lldx%lld\n", tk_addr(c), (long long)w, (long long)hh);
    }
};
VX_CLASS(VXCanvasHeHeHe, FObject, messages, VXCanvasXID) {
    c.constructor<&CanvasObject::constructor>();
    c.method<&VXCanvasHeHeHe::_0_float>(0, "float");
    c.install("vx/canvas_hehehe", 1, 1);
}

struct VXCanvasHoHoHo : CanvasObject {
    t_glist* last = nullptr;  // where the rectangle was drawn
    ~VXCanvasHoHoHo() { _0_hide(); }
    void _0_list(int32 x1, int32 y1, int32 x2, int32 y2) {
        t_glist* c = chosen();
        // Must come before last changes, since hiding addresses last; otherwise a rectangle in the
        // previous canvas would stay there.
        _0_hide();
        last = c;
        // The tag holds this object's address, so several objects can draw in one canvas and each
        // deletes only its own rectangle.
        sys_vgui(".x%lx.c create rectangle %d %d %d %d -outline #80d4b2 -dash {2 6 2 6} -tags %lxRECT\n",
                 tk_addr(c), x1, y1, x2, y2, tk_addr(bself));
    }
    void _0_hide() {
        if (last) sys_vgui(".x%lx.c delete %lxRECT\n", tk_addr(last), tk_addr(bself));
    }
};
VX_CLASS(VXCanvasHoHoHo, FObject, messages, VXCanvasHeHeHe) {
    c.constructor<&CanvasObject::constructor>();
    c.method<&VXCanvasHoHoHo::_0_list>(0, "list");
    c.method<&VXCanvasHoHoHo::_0_hide>(0, "hide");
    c.install("vx/canvas_hohoho", 1, 0);
}
}  // namespace vexa
