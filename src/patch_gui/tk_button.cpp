// vx/tk_button: a real Tk push button in the patch window; a click, like a
// bang at the inlet, bangs the outlet.
#include "patch_gui/tk_button.hpp"

namespace vexa {
static const char* tcl_tk_button_create =
    "proc vx/tk_button.create {self c x1 y1 text} {\n"
    "if {[winfo exists $c.$self]} return\n"
    "button $c.$self -text $text -borderwidth 1 -command [list pd $self bang \\;]\n"
    "place $c.$self -x 0 -y 0\n"
    "}\n";

static const char* tcl_tk_button_update =
    "proc vx/tk_button.update {self c x1 y1 sx sy bg outline} {\n"
    "set sx2 [winfo width $c.$self]\n"
    "set sy2 [expr 5+[winfo height $c.$self]]\n"
    "if {$sx!=$sx2 || $sy!=$sy2} {pd $self size $sy2 $sx2 \\;}\n"
    "set sx $sx2; set sy $sy2\n"
    "$c delete $self\n"
    "set x2 [expr {$x1+$sx}]; set y2 [expr {$y1+$sy}]; set x7 [expr {$x1+7}]\n"
    "$c create rectangle $x1 $y1            $x7 [expr {$y1+2}] -fill white -tags [list $self ${self}i0] -outline black\n"
    "$c create rectangle $x1 [expr {$y2-2}] $x7 $y2            -fill white -tags [list $self ${self}o0] -outline black\n"
    "$c create window $x1 [expr $y1+3] -window $c.$self -anchor nw -tags [list $self ${self}W]\n"
    "}\n";

static const char* tcl_tk_button_destroy = "proc vx/tk_button.destroy {self c} {destroy $c.$self}\n";

void VXTkButton::show() {
    if (!drawn()) return;
    sys_vgui("vx/tk_button.update %s %s %d %d %d %d #ffffff %s\n", rsym->s_name, tk_canvas(mom).c_str(),
             text_xpix(&bself->te, mom), text_ypix(&bself->te, mom), sx, sy,
             selected ? "#0000ff" : outline.c_str());
}

void VXTkButton::visfn(t_gobj* g, t_glist* glist, int flag) {
    VXTkButton* self = static_cast<VXTkButton*>(of(g));
    std::string can = tk_canvas(glist);
    // Shown again while vis is still set: the host closed the window (and the
    // widget with it) without hiding the box, or redrew the canvas (and the
    // widget is still there, which the create procedure checks).
    if (flag) {
        // The label is one Tcl word that keeps every character and runs nothing.
        sys_vgui("vx/tk_button.create %s %s %d %d %s\n", self->rsym->s_name, can.c_str(),
                 text_xpix(&self->bself->te, self->mom), text_ypix(&self->bself->te, self->mom),
                 tcl_escape(self->text->s_name).c_str());
    } else if (!flag && self->vis) {
        sys_vgui("vx/tk_button.destroy %s %s\n", self->rsym->s_name, can.c_str());
    }
    GUI_FObject::visfn(g, glist, flag);
}

VX_CLASS(VXTkButton, FObject, patch_gui, GridSee) {
    c.constructor<&VXTkButton::constructor>(gensym("OK"));
    c.method<&VXTkButton::_0_size>(0, "size");
    c.method<&VXTkButton::_0_bang>(0, "bang");
    c.install("vx/tk_button", 1, 1);
    GUI_FObject::install_widget(c.fc, nullptr, VXTkButton::visfn);
    sys_gui(tcl_tk_button_create);
    sys_gui(tcl_tk_button_update);
    sys_gui(tcl_tk_button_destroy);
}
}  // namespace vexa
