# Loaded by the real pd-gui in the key hook test: sends keys through the
# GUI's own key binding procedure into the test patch, reports to the patch
# (receive name vxkey) and quits pd.

namespace eval ::vexa_keyhook_check {variable tries 0}

proc ::vexa_keyhook_check::window {} {
    foreach w [winfo children .] {
        if {[string match .x* $w] && [string match *keys.pd* [wm title $w]]} {return $w}
    }
    return ""
}

proc ::vexa_keyhook_check::start {} {
    variable tries
    set w [window]
    if {($w eq "" || [info commands ::pdtk_canvas_sendqui] eq "") && [incr tries] < 100} {
        after 100 ::vexa_keyhook_check::start
        return
    }
    pdsend "vxkey replaced [llength [info commands ::pdtk_canvas_sendqui]]"
    encoding system utf-8
    ::pd_bindings::sendkey $w.c 1 eacute \u00e9 0 26
    ::pd_bindings::sendkey $w.c 1 a a 0 38
    ::pd_bindings::sendkey $w.c 1 Up {} 0 111
    after 500 {pdsend "vxkey done"; pdsend "pd quit"}
}

after 200 ::vexa_keyhook_check::start
