# Loaded by the real pd-gui in the window size test: once the patch windows
# the test opens are all there, reports each one's place and size as the
# screen has it (the menu bar included) to the patch (receive name vxwin),
# in the order of their names, and quits pd.

source [file join $::current_plugin_loadpath .. .. support gui_check.tcl]
set ::vxtest::to vxwin

namespace eval ::vxwindow {
    namespace path ::vxtest
    variable want $::env(VEXA_WINDOWS)
}

# The patch windows mapped at their own size, by name (the title's first word).
proc ::vxwindow::windows {} {
    set r {}
    foreach w [winfo children .] {
        if {[string match .x* $w] && [winfo ismapped $w] && [winfo width $w] > 1} {
            lappend r [list [lindex [wm title $w] 0] $w]
        }
    }
    return [lsort -index 0 $r]
}

proc ::vxwindow::report_all {} {
    foreach entry [windows] {
        lassign $entry name w
        regexp {^\d+x\d+\+(-?\d+)\+(-?\d+)$} [wm geometry $w] -> x y
        # the toplevel starts below the menu bar that the window puts above it
        pdsend "vxwin $name $x $y [winfo width $w] [expr {[winfo height $w] + [winfo rooty $w] - $y}]"
    }
    pdsend "pd quit"
}

::vxtest::when {[llength [::vxwindow::windows]] >= $::vxwindow::want} \
    {after 500 ::vxwindow::report_all} \
    {pdsend "vxwin timeout [llength [::vxwindow::windows]]"; pdsend "pd quit"}
