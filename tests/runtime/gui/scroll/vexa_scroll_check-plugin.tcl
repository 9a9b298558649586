# Loaded by the real pd-gui in the scrollbar test. Once each of the patch
# windows it waits for is drawn, writes which scrollbars each one shows (by
# the title's first word, one window a line: name x y, 1 for a scrollbar
# packed and mapped) into the file VEXA_SCROLL_OUT and quits pd.
#
# VEXA_SCROLL_MODE says when the GUI reads pd's drawing of a window that has
# just mapped:
#   early:   before the GUI is next idle, as it happens at start-up when pd
#            answers the map at once; the GUI reads pd's socket itself from a
#            timer, which runs before idle handlers.
#   settled: only once the GUI has done what is pending at the map, so that
#            the run shows the scrollbars each window is meant to have.

source [file join $::current_plugin_loadpath .. .. .. support gui_check.tcl]

namespace eval ::vxscroll {
    namespace path ::vxtest
    variable want $::env(VEXA_SCROLL_WINDOWS)
    variable mode $::env(VEXA_SCROLL_MODE)
    variable drawn
    array set drawn {}
}

# pd sizes the scrollbars once it has drawn the window: a canvas with items.
proc ::vxscroll::getscroll {cmd op} {
    set c [lindex $cmd 1]
    if {[winfo exists $c] && [$c bbox all] ne ""} {set ::vxscroll::drawn($c) 1}
}
trace add execution ::pdtk_canvas::pdtk_canvas_getscroll enter ::vxscroll::getscroll

# Reads and runs what pd sends until it has drawn canvas c (for at most 60
# seconds: a sanitizer build among parallel tests is slow), the GUI doing
# nothing else meanwhile.
proc ::vxscroll::read_drawing {c} {
    variable drawn
    for {set i 0} {$i < 6000 && ![info exists drawn($c)]} {incr i} {
        after 10
        ::pd_connect::pd_readsocket
    }
}

proc ::vxscroll::mapped {w} {
    variable mode
    if {$mode eq "early"} {
        after 0 [list ::vxscroll::read_drawing $w.c]
    } else {
        update idletasks
    }
}
bind PatchWindow <Map> {+::vxscroll::mapped %W}

proc ::vxscroll::shown {w bar} {
    expr {[winfo ismapped $w.$bar] && [lsearch -exact [pack slaves $w] $w.$bar] >= 0}
}

proc ::vxscroll::windows {} {
    variable drawn
    set r {}
    foreach w [winfo children .] {
        if {[string match .x* $w] && [info exists drawn($w.c)]} {lappend r $w}
    }
    return $r
}

proc ::vxscroll::report {} {
    set lines {}
    foreach w [windows] {
        lappend lines "[lindex [wm title $w] 0] [shown $w xscroll] [shown $w yscroll]"
    }
    set f [open $::env(VEXA_SCROLL_OUT) w]
    puts $f [join [lsort $lines] \n]
    close $f
    pdsend "pd quit"
}

# Once every window is drawn, the GUI settles a while before the look.
::vxtest::when {[llength [::vxscroll::windows]] >= $::vxscroll::want} \
    {after 500 ::vxscroll::report} \
    {set f [open $::env(VEXA_SCROLL_OUT) w]; puts $f "timeout: [llength [::vxscroll::windows]] windows drawn"; close $f
     pdsend "pd quit"} 100 600
