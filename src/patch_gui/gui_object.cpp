// The patch-window object base: its receive name, widget hooks and queued
// redraw, and the Tcl its subclasses share.
#include "patch_gui/gui_object.hpp"
extern "C" {
#include <s_stuff.h>
}
#include <algorithm>
#include <map>

namespace vexa {
const char* tcl_max = "proc max {a b} {if {$a>$b} {return $a} {return $b}}\n";

const char* tcl_gui_fobject_update =
    "proc GUI_FObject_update {self c x1 y1 sx sy bg outline} {\n"
    "$c delete $self\n"
    "set x2 [expr {$x1+$sx}]; set y2 [expr {$y1+$sy}]; set x7 [expr {$x1+7}]\n"
    "$c create rectangle $x1 $y1            $x2 $y2            -fill $bg   -tags [list $self ${self}R ] -outline $outline\n"
    "$c create rectangle $x1 $y1            $x7 [expr {$y1+2}] -fill white -tags [list $self ${self}i0] -outline black\n"
    "$c create rectangle $x1 [expr {$y2-2}] $x7 $y2            -fill white -tags [list $self ${self}o0] -outline black\n"
    "}\n";

// The GUI answers an object (its size, a click) under the object's name, and
// an answer it sent before it learnt of a deletion still arrives after it.
// Such names stay bound to a receiver that drops everything, until the GUI
// confirms it has seen the deletion (its answers come in order).
namespace {
t_class* gone_sink_class;
t_class* gone_seen_class;
t_pd* gone_sink;
t_pd* gone_seen;
std::map<t_symbol*, int> gone_pending;
t_symbol* gone_seen_name() { return gensym("__vexa_gui_gone"); }

void gone_drop(t_pd*, t_symbol*, int, t_atom*) {}

void gone_confirmed(t_pd*, t_symbol* name) {
    auto it = gone_pending.find(name);
    if (it == gone_pending.end()) return;
    if (--it->second > 0) return;
    gone_pending.erase(it);
    pd_unbind(gone_sink, name);
}

void drop_answers_to(t_symbol* name) {
    if (!sys_havegui()) return;
    if (!gone_sink_class) {
        gone_sink_class = class_new(gensym("__vexa_gui_gone_sink"), nullptr, nullptr, sizeof(t_pd), CLASS_PD, A_NULL);
        class_addanything(gone_sink_class, reinterpret_cast<t_method>(gone_drop));
        gone_seen_class = class_new(gensym("__vexa_gui_gone_seen"), nullptr, nullptr, sizeof(t_pd), CLASS_PD, A_NULL);
        class_addmethod(gone_seen_class, reinterpret_cast<t_method>(gone_confirmed), gensym("seen"), A_SYMBOL, A_NULL);
        gone_sink = pd_new(gone_sink_class);
        gone_seen = pd_new(gone_seen_class);
        pd_bind(gone_seen, gone_seen_name());
    }
    if (gone_pending[name]++ == 0) pd_bind(gone_sink, name);
    sys_vgui("pdsend {%s seen %s}\n", gone_seen_name()->s_name, name->s_name);
}
}  // namespace

GUI_FObject::GUI_FObject() {
    // The full address: eight digits would not keep names unique on 64 bits.
    rsym = symprintf("vx%08lx", (unsigned long)(uintptr_t)this);
    pd_bind(&bself->te.ob_pd, rsym);
}

GUI_FObject::~GUI_FObject() noexcept(false) {
    pd_unbind(&bself->te.ob_pd, rsym);
    drop_answers_to(rsym);
    sys_unqueuegui(bself);
}

void GUI_FObject::changed(t_symbol*) { sys_queuegui(bself, mom, redraw); }

std::string GUI_FObject::tk_canvas(t_glist* glist) {
    char buf[40];
    snprintf(buf, sizeof buf, ".x%lx.c", (unsigned long)(uintptr_t)glist_getcanvas(glist));
    return buf;
}

void GUI_FObject::redraw(t_gobj* client, t_glist*) {
    object_entry(reinterpret_cast<BFObject*>(client), "redraw",
                 [](FObject* self) { static_cast<GUI_FObject*>(self)->show(); });
}

// The far edge of a box that is at least one pixel wide: the host divides by
// a box's width when it looks for inlets and outlets under the pointer, and
// a size from the patch may be zero, negative or near the int range's end.
static int far_edge(int from, int32 size) {
    return int(std::min<int64>(int64(from) + std::max<int32>(size, 1), 2147483647));
}

void GUI_FObject::getrectfn(t_gobj* g, t_glist* glist, int* x1, int* y1, int* x2, int* y2) {
    GUI_FObject* self = of(g);
    t_text* t = reinterpret_cast<t_text*>(g);
    *x1 = text_xpix(t, glist);
    *y1 = text_ypix(t, glist);
    *x2 = far_edge(*x1, self->sx);
    *y2 = far_edge(*y1, self->sy);
}

void GUI_FObject::displacefn(t_gobj* g, t_glist* glist, int dx, int dy) {
    GUI_FObject* self = of(g);
    t_text* t = reinterpret_cast<t_text*>(g);
    t->te_xpix = short(t->te_xpix + dx);
    t->te_ypix = short(t->te_ypix + dy);
    sys_vgui("%s move %s %d %d\n", tk_canvas(glist).c_str(), self->rsym->s_name, dx, dy);
    canvas_fixlinesfor(glist, t);
}

void GUI_FObject::selectfn(t_gobj* g, t_glist* glist, int state) {
    GUI_FObject* self = of(g);
    self->selected = state != 0;
    sys_vgui("%s itemconfigure {%sR || %sTEXT} -outline %s\n", tk_canvas(glist).c_str(), self->rsym->s_name,
             self->rsym->s_name, self->selected ? "#0000ff" : self->outline.c_str());
}

void GUI_FObject::activatefn(t_gobj*, t_glist*, int) {}

void GUI_FObject::deletefn(t_gobj* g, t_glist* glist) {
    sys_vgui("%s delete %s\n", tk_canvas(glist).c_str(), of(g)->rsym->s_name);
    canvas_deletelinesfor(glist, reinterpret_cast<t_text*>(g));
    sys_unqueuegui(g);
}

void GUI_FObject::visfn(t_gobj* g, t_glist* glist, int flag) {
    GUI_FObject* self = of(g);
    self->vis = flag != 0;
    if (self->vis) {
        self->changed();
    } else {
        sys_vgui("%s delete %s\n", tk_canvas(glist).c_str(), self->rsym->s_name);
        sys_unqueuegui(g);
    }
}

int GUI_FObject::clickfn(t_gobj*, t_glist*, int, int, int, int, int, int) { return 0; }

void GUI_FObject::install_widget(FClass* fc, t_selectfn select, t_visfn vis) {
    t_widgetbehavior* wb = new t_widgetbehavior;
    wb->w_getrectfn = getrectfn;
    wb->w_displacefn = displacefn;
    wb->w_selectfn = select ? select : selectfn;
    wb->w_activatefn = activatefn;
    wb->w_deletefn = deletefn;
    wb->w_visfn = vis ? vis : visfn;
    wb->w_clickfn = clickfn;
    class_setwidget(fc->bfclass, wb);
}
}  // namespace vexa
