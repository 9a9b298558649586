// The Tcl sent to the GUI: the library folder, the Help menu entries, the
// Put menu entries that place the display object and the grid viewer, and the
// layout of a patch window settled when it maps.
#include "vexa/vexa.hpp"

namespace vexa {
// A Tcl word that stands for s exactly, whatever s holds. White space other
// than a blank or a tab gets its named escape: a backslash before a newline
// would join the lines into a blank.
std::string tcl_escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '\n': r += "\\n"; continue;
        case '\r': r += "\\r"; continue;
        case '\v': r += "\\v"; continue;
        case '\f': r += "\\f"; continue;
        }
        if (std::strchr("\\{}[]$\";", c) || c == ' ' || c == '\t') r += '\\';
        r += c;
    }
    return r.empty() ? "{}" : r;
}

// Opens the file dialog in the examples folder. The dialog's folder variable
// is ::fileopendir on the GUI here and ::pd_opendir on older ones.
static const char* tcl_menu_open =
    "proc vx_menu_open {parent} {\n"
    "if {[info exists ::pd_opendir]} {set v ::pd_opendir} else {set v ::fileopendir}\n"
    "set z [set $v]; set $v $::vxdir/examples;if {[catch {menu_open}]} {menu_open $parent};set $v $z}\n";

// Paths go to the host escaped, as its own menus send them.
static const char* tcl_menus =
    "proc vexa_enquote {s} {string map {\"\\\\\" \"\\\\\\\\\" \" \" \"\\\\ \" \",\" \"\\\\,\" \";\" \"\\\\;\" \"$\" \"\\\\$\"} $s}\n"
    "if {[info procs pd] eq \"\" && [info commands pd] eq \"\"} {proc pd {args} {pdsend [join $args \" \"]}}\n"
    "proc vexa_add_to_help {menu} {\n"
    "$menu add separator\n"
    "$menu add command -label {Vexa About}      -command {pd pd open about.pd [vexa_enquote $::vxdir/doc] \\;}\n"
    "$menu add command -label {Vexa Help Index} -command {pd pd open index.pd [vexa_enquote $::vxdir/doc] \\;}\n"
    "$menu add command -label {Vexa Examples}   -command {vx_menu_open .}\n"
    "}\n"
    "proc vexa_add_to_put {menu} {\n"
    "set c [regsub .m.put $menu \"\"]\n"
    "$menu add separator\n"
    "$menu add command -label {Display} -command [list pd $c put display \\;]\n"
    "$menu add command -label {GridSee} -command [list pd $c put \\#see  \\;]\n"
    "}\n"
    "catch {vexa_add_to_help .mbar.help}\n"
    "catch {vexa_add_to_help $::pd_menus::menubar.help}\n"
    "catch {rename menu_addstd menu_addstd_old\n"
    "proc menu_addstd {mbar} {menu_addstd_old $mbar; vexa_add_to_help $mbar.help\n"
    "vexa_add_to_put $mbar.put}}\n";

// The GUI here has one menu bar for every window and no menu_addstd: its Put
// menu gets the entries once, and they address the window that has the focus.
static const char* tcl_shared_put =
    "proc vexa_put {name} {\n"
    "if {[string match .x* $::focused_window]} {pdsend \"$::focused_window put $name\"}}\n"
    "if {[info procs menu_addstd_old] eq \"\" && [info exists ::pd_menus::menubar]\n"
    "    && [winfo exists $::pd_menus::menubar.put]} {\n"
    "set m $::pd_menus::menubar.put\n"
    "$m add separator\n"
    "$m add command -label {Display} -command {vexa_put display}\n"
    "$m add command -label {GridSee} -command {vexa_put #see}\n"
    "}\n";

// A patch window's canvas gets its size from the packer only when the GUI is
// next idle, and the map tells pd to draw the window and size its scrollbars.
// When pd answers before that (at start-up, once a library has taken a while
// to load, the window opens into an idle GUI and pd answers at once), the
// scrollbars are sized for a canvas of one pixel and stay. Laying the window
// out at the map, before the GUI reads pd's answer, leaves them as they are
// without the library.
static const char* tcl_map_layout = "bind PatchWindow <Map> {+update idletasks}\n";

void gui_setup(const std::string& folder) {
    sys_vgui("set vxdir %s\n", tcl_escape(folder).c_str());
    sys_gui(tcl_menu_open);
    sys_gui(tcl_menus);
    sys_gui(tcl_shared_put);
    sys_gui(tcl_map_layout);
}
}  // namespace vexa
