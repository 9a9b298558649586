// The base of the objects that draw themselves in the patch window instead of
// a text box: a receive name that also tags their Tk items, a rectangle the
// host hit-tests, the host's widget hooks, and redraws through the GUI queue.
#pragma once

#include "vexa/vexa.hpp"
extern "C" {
#include <g_canvas.h>
}
#include <string>

namespace vexa {
struct GUI_FObject : FObject {
    bool selected = false;
    bool vis = false;
    bool use_queue = true;
    int32 sy = 0;
    int32 sx = 0;
    t_symbol* rsym;
    std::string outline = "#aaaaaa";

    GUI_FObject();
    ~GUI_FObject() noexcept(false) override;
    // Any change only asks for a redraw; show runs when the host next
    // services its GUI queue, so a burst of changes costs one drawing.
    void changed(t_symbol* attribute = nullptr) override;
    virtual void show() = 0;
    // Drawn in a window that exists in the GUI now. The host closes a window
    // without hiding its boxes first, so vis alone can outlive the window.
    bool drawn() const { return vis && mom && glist_isvisible(mom); }

    // The Tk canvas path of the window that shows glist.
    static std::string tk_canvas(t_glist* glist);
    static GUI_FObject* of(t_gobj* g) { return static_cast<GUI_FObject*>(reinterpret_cast<BFObject*>(g)->self); }

    static void redraw(t_gobj* client, t_glist* glist);
    static void getrectfn(t_gobj* g, t_glist* glist, int* x1, int* y1, int* x2, int* y2);
    static void displacefn(t_gobj* g, t_glist* glist, int dx, int dy);
    static void selectfn(t_gobj* g, t_glist* glist, int state);
    static void activatefn(t_gobj* g, t_glist* glist, int state);
    static void deletefn(t_gobj* g, t_glist* glist);
    static void visfn(t_gobj* g, t_glist* glist, int flag);
    static int clickfn(t_gobj* g, t_glist* glist, int xpix, int ypix, int shift, int alt, int dbl, int doit);

    // Gives the class's host class a widget record: the base hooks, with the
    // select and show-or-hide hooks replaced where given. Kept for the life
    // of the process, as the host expects.
    static void install_widget(FClass* fc, t_selectfn select = nullptr, t_visfn vis = nullptr);
};

// The Tcl shared by the patch-window objects, sent once by the grid viewer's
// start-up.
extern const char* tcl_max;
extern const char* tcl_gui_fobject_update;
}  // namespace vexa
