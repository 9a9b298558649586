# Loaded by the real pd-gui in the canvas window test: drives the patch's
# objects through receive names, checks the windows and items they change,
# reports each finding to the patch (receive name vxgui) and quits pd.

source [file join $::current_plugin_loadpath .. .. .. support gui_check.tcl]
set ::vxtest::to vxgui

namespace eval ::vxcheck {
    namespace path ::vxtest
    variable xid_seen 0
}

# The items of canvas c of a type whose option has a value.
proc ::vxcheck::items {c type option value} {
    set r {}
    foreach i [$c find all] {
        if {[$c type $i] eq $type && [$c itemcget $i $option] eq $value} {lappend r $i}
    }
    return $r
}

proc ::vxcheck::dialogs {} {
    lsearch -all -inline [winfo children .] .gfxstub*
}

# Called by the patch through vx/sys_gui with what vx/canvas_xid sent.
proc ::vxcheck::xid {canvas_id window_id path} {
    variable xid_seen 1
    set ok [expr {$path eq $::vxcheck::w && $canvas_id eq [winfo id $path.c] && $window_id eq [winfo id $path]}]
    report xid [expr {$ok ? "ok" : "differs: $canvas_id $window_id $path"}]
}

proc ::vxcheck::run {} {
    if {[catch ::vxcheck::checks err]} {report tcl-error $err}
    after 200 {pdsend "pd quit"}
}

proc ::vxcheck::checks {} {
    variable w [window *canvas_gui.pd*]
    set c $w.c
    update

    pdsend "vxc xid"
    await {$::vxcheck::xid_seen}

    pdsend "vxc hehehe 600"
    await {[string match 632x600+* [wm geometry $w]]}
    report hehehe [lindex [split [wm geometry $w] +] 0]
    # A height the window already has sends nothing: count the geometry
    # settings until an xid round trip shows pd has handled the request.
    variable geometries 0
    rename ::wm ::vxcheck::real_wm
    proc ::wm {args} {
        if {[lindex $args 0] eq "geometry" && [llength $args] == 3} {incr ::vxcheck::geometries}
        uplevel 1 [list ::vxcheck::real_wm {*}$args]
    }
    pdsend "vxc hehehe 300"
    set ::vxcheck::xid_seen 0
    pdsend "vxc xid"
    await {$::vxcheck::xid_seen}
    rename ::wm {}
    rename ::vxcheck::real_wm ::wm
    report hehehe unchanged sends $geometries

    pdsend "vxc hohoho"
    await {[llength [items $c rectangle -outline #80d4b2]] == 1}
    set r [items $c rectangle -outline #80d4b2]
    report hohoho drawn [llength $r] [list [$c itemcget [lindex $r 0] -dash]]
    pdsend "vxc hide"
    await {[llength [items $c rectangle -outline #80d4b2]] == 0}
    report hohoho [expr {[llength [items $c rectangle -outline #80d4b2]] == 0 ? "hidden" : "still there"}]

    # A box that failed to create takes a wire but shows no inlet or outlet.
    set marks 0
    foreach t [$c find all] {
        if {[$c type $t] eq "text" && [$c itemcget $t -text] eq "vxcheck_no_such_class"} {
            lassign [$c bbox $t] x1 y1 x2 y2
            foreach i [$c find overlapping [expr {$x1 - 4}] [expr {$y1 - 4}] [expr {$x2 + 4}] [expr {$y2 + 4}]] {
                set tags [$c gettags $i]
                if {"inlet" in $tags || "outlet" in $tags} {incr marks}
            }
        }
    }
    report broken marks $marks

    set cords [llength [$c find withtag cord]]
    pdsend "vxc-lol wire_dotted 255 128 0"
    await {[llength [items $c line -fill #ff8000]] == 2}
    set l [items $c line -fill #ff8000]
    report lol dotted [$c itemcget [lindex $l 0] -fill] [list [$c itemcget [lindex $l 0] -dash]]
    # A bracket: down 3 from the outlet, 7 right, down to 8 below the inlet
    # end, across to 2 left of it.
    lassign [$c coords [lindex $l 0]] x1 y1 x2 y2
    set want [list $x1 $y1 $x1 [expr {$y1 + 3}] [expr {$x1 + 7}] [expr {$y1 + 3}] [expr {$x1 + 7}] [expr {$y2 + 8}] [expr {$x2 - 2}] [expr {$y2 + 8}]]
    pdsend "vxc-lol wire_bracket 0 0 0"
    set b [lindex $l 0]
    await {[llength [$c coords $b]] == 10}
    set got [lmap v [$c coords $b] {expr {int($v)}}]
    report lol bracket [expr {$got eq [lmap v $want {expr {int($v)}}] ? "ok" : "differs: $got / $want"}] [$c itemcget $b -fill] [list [$c itemcget $b -dash]]
    pdsend "vxc-lol box_dotted 0 0 0"
    await {[llength [items $c rectangle -outline #80d4b2]] == 2}
    report lol box [llength [items $c rectangle -outline #80d4b2]]
    pdsend "vxc-lol wire_hide"
    await {[llength [$c find withtag cord]] == $cords - 2}
    report lol hidden [expr {$cords - [llength [$c find withtag cord]]}]

    # Properties of a box: the abstraction with vx/propertybang bangs it and
    # opens no dialog; the other one opens the host's dialog.
    pdsend "$w done-popup 0 405 305"
    sleep 300
    report prop sabs dialogs [llength [dialogs]]
    pdsend "$w done-popup 0 405 385"
    await {[llength [dialogs]] == 1}
    report prop labs dialogs [llength [dialogs]]
    foreach d [dialogs] {destroy $d}

    # The title of the abstraction's window is set as one word, whatever
    # the folder and the arguments hold.
    pdsend "pd-sabs.pd vis 1"
    await {[window sabs.pd*] ne ""}
    set s [window sabs.pd*]
    pdsend "vxc-setargs set sabs {a} \[b\] 7"
    set want "sabs.pd  ({a} \[b\] 7) - $::env(VEXA_PATCH_DIR)"
    await {[wm title $s] eq $want}
    report title [expr {[wm title $s] eq $want ? "ok" : "differs: [wm title $s]"}]

    # An edit whose redraw is still queued when its object is deleted: no
    # redraw runs, and pd goes on.
    pdsend "vxc-setargs add2 9; pd-sabs.pd clear"
    sleep 300
    set ::vxcheck::xid_seen 0
    pdsend "vxc xid"
    await {$::vxcheck::xid_seen}
    report after-clear [expr {[wm title $s] eq $want ? "title kept" : "title changed: [wm title $s]"}]
}

after 100 {::vxtest::when {[::vxtest::window *canvas_gui.pd*] ne ""} ::vxcheck::run ::vxcheck::run}
