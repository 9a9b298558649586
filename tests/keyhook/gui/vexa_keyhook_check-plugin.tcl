# Loaded by the real pd-gui in the key hook test: sends keys through the
# GUI's own key binding procedure into the test patch, reports to the patch
# (receive name vxkey) and quits pd.

source [file join $::current_plugin_loadpath .. .. support gui_check.tcl]
set ::vxtest::to vxkey
namespace eval ::vexa_keyhook_check {}

proc ::vexa_keyhook_check::keys {} {
    set w [::vxtest::window *keys.pd*]
    ::vxtest::report replaced [llength [info commands ::pdtk_canvas_sendqui]]
    encoding system utf-8
    ::pd_bindings::sendkey $w.c 1 eacute \u00e9 0 26
    ::pd_bindings::sendkey $w.c 1 a a 0 38
    ::pd_bindings::sendkey $w.c 1 Up {} 0 111
    after 500 {::vxtest::report done; pdsend "pd quit"}
}

after 200 {::vxtest::when {[::vxtest::window *keys.pd*] ne "" && [info commands ::pdtk_canvas_sendqui] ne ""} \
    ::vexa_keyhook_check::keys ::vexa_keyhook_check::keys}
