# Loaded by the real pd-gui in the GUI test: checks what vexa's setup sent,
# drives the menu entries, reports each finding to the patch (receive name
# vxgui) and quits pd. The expected library folder is in VEXA_EXPECTED_DIR.

source [file join $::current_plugin_loadpath .. .. .. support gui_check.tcl]
set ::vxtest::to vxgui

namespace eval ::vexa_gui_check {
    namespace path ::vxtest
}

proc ::vexa_gui_check::count {menu label} {
    set n 0
    set last [$menu index end]
    if {$last eq "none"} {return 0}
    for {set i 0} {$i <= $last} {incr i} {
        if {[$menu type $i] eq "command" && [$menu entrycget $i -label] eq $label} {incr n}
    }
    return $n
}

proc ::vexa_gui_check::run {} {
    if {[catch ::vexa_gui_check::checks err]} {
        report tcl-error $err
        pdsend "pd quit"
    }
}

proc ::vexa_gui_check::checks {} {
    if {![info exists ::vxdir]} {report vxdir missing; pdsend "pd quit"; return}
    report vxdir [expr {$::vxdir eq $::env(VEXA_EXPECTED_DIR) ? "matches" : "differs: $::vxdir"}]
    set mb $::pd_menus::menubar
    foreach label {{Vexa About} {Vexa Help Index} {Vexa Examples}} {
        report help [string map {" " _} $label] [count $mb.help $label]
    }
    foreach label {Display GridSee} {report put $label [count $mb.put $label]}
    report pd-proc [llength [info procs ::pd]]

    # The examples entry opens the file dialog in the examples folder and
    # puts the dialog's folder back afterwards.
    set before $::fileopendir
    rename ::menu_open ::vexa_gui_check::real_menu_open
    proc ::menu_open {} {set ::vexa_gui_check::seen $::fileopendir}
    $mb.help invoke [$mb.help index {Vexa Examples}]
    rename ::menu_open {}
    rename ::vexa_gui_check::real_menu_open ::menu_open
    report examples-dialog [expr {$::vexa_gui_check::seen eq "$::vxdir/examples" ? "in examples" : "in $::vexa_gui_check::seen"}]
    report examples-restored [expr {$::fileopendir eq $before}]

    # A shown box that changes its inlets is drawn again with its wires.
    # The window exists before pd has drawn into it; its wires come last.
    set c [window *gui.pd*].c
    await {[llength [$c find withtag cord]] == 3}
    set inlets [llength [$c find withtag inlet]]
    set cords [llength [$c find withtag cord]]
    pdsend "vxgui-shape inlets 5"
    await {[llength [$c find withtag inlet]] == $inlets + 2}
    report inlets-added [expr {[llength [$c find withtag inlet]] - $inlets}] cords [llength [$c find withtag cord]]/$cords
    pdsend "vxgui-shape inlets 1"
    await {[llength [$c find withtag inlet]] == $inlets - 2 && [llength [$c find withtag cord]] == $cords - 1}
    report inlets-removed [expr {$inlets - [llength [$c find withtag inlet]]}] cords [llength [$c find withtag cord]]/$cords

    # Put entries address the window that has the focus.
    set ::focused_window [window *gui.pd*]
    $mb.put invoke [$mb.put index Display]
    $mb.put invoke [$mb.put index GridSee]

    # Selecting the last box for editing needs a shown canvas: this one.
    pdsend "$::focused_window last_activate"

    # The forwarding proc reaches the patch.
    pd vxgui forwarded \;
    $mb.help invoke [$mb.help index {Vexa About}]
    when {[::vxtest::window *about.pd*] ne ""} {
        ::vxtest::report about-opened
        after 200 {pdsend "pd quit"}
    } {
        ::vxtest::report about-not-opened
        pdsend "pd quit"
    } 100 150
}

after 100 {::vxtest::when {[info exists ::vxdir] && [::vxtest::window *gui.pd*] ne ""} ::vexa_gui_check::run ::vexa_gui_check::run}
