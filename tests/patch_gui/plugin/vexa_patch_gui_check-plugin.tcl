# Loaded by the real pd-gui in the patch-window test: looks at what #see,
# display and vx/tk_button drew in the window of xvfb_view.pd, drives the
# mouse spy and the button, reports to the patch (receive name vxview) and
# quits pd.

namespace eval ::vexa_view_check {
    variable tries 0
}

proc ::vexa_view_check::report {args} {
    pdsend "vxview [join $args { }]"
}

# Any Tcl error that the GUI reports is passed on to the patch.
rename ::pdwindow::error ::vexa_view_check::real_error
proc ::pdwindow::error {message} {
    ::vexa_view_check::report gui-error-seen
    ::vexa_view_check::real_error $message
}

proc ::vexa_view_check::window {} {
    foreach w [winfo children .] {
        if {[string match .x* $w] && [string match *xvfb_view.pd* [wm title $w]]} {return $w}
    }
    return ""
}

# The items of c whose tags include one that matches pattern.
proc ::vexa_view_check::tagged {c pattern} {
    set r {}
    foreach id [$c find all] {
        foreach t [$c gettags $id] {
            if {[string match $pattern $t]} {lappend r $id; break}
        }
    }
    return $r
}

proc ::vexa_view_check::start {} {
    variable tries
    set w [window]
    # Waits until every object has drawn itself.
    if {($w eq "" || [llength [tagged $w.c vx*IMAGE]] < 2 || [llength [tagged $w.c vx*TEXT]] < 1)
        && [incr tries] < 100} {
        after 100 ::vexa_view_check::start
        return
    }
    if {[catch {::vexa_view_check::checks $w.c} err]} {
        report tcl-error [string map {\{ ( \} ) \[ ( \] ) \$ S \; ,} $err]
        pdsend "pd quit"
    }
}

proc ::vexa_view_check::checks {c} {
    # the pictures, sent as text and through a file: their photo images
    # hold the grid's pixels
    foreach id [tagged $c vx*IMAGE] {lappend images [list [lindex [$c coords $id] 0] $id]}
    foreach pair [lsort -real -index 0 $images] {
        set img [$c itemcget [lindex $pair 1] -image]
        report see-size [image width $img] [image height $img]
        foreach {x y} {0 0 1 0 0 1 1 1} {report see-pixel $x $y [$img get $x $y]}
    }
    # the text, shown exactly as the message reads
    set text [$c itemcget [lindex [tagged $c vx*TEXT] 0] -text]
    report display-text [expr {$text eq "symbol \{\[\$\\\"\}\];" ? "exact" : "differs"}]
    # the button, labelled with every character of its argument
    foreach b [winfo children $c] {
        if {[string match *.vx* $b] && [winfo class $b] eq "Button"} {
            report button-label [expr {[$b cget -text] eq "a\{b\}\[c\]" ? "exact" : "differs"}]
            report button-embedded [llength [tagged $c vx*W]]
            $b invoke
        }
    }
    # the pointer, as the canvas's spy hears it
    event generate $c <Motion> -x 30 -y 20
    # closed and opened again, the window gets its button back
    pdsend "pd-xvfb_view.pd vis 0"
    pdsend "pd-xvfb_view.pd vis 1"
    after 300 ::vexa_view_check::reopened
}

proc ::vexa_view_check::reopened {} {
    variable tries
    set w [window]
    set buttons {}
    if {$w ne ""} {
        foreach b [winfo children $w.c] {
            if {[string match *.vx* $b] && [winfo class $b] eq "Button"} {lappend buttons $b}
        }
    }
    if {[llength $buttons] == 0 && [incr tries] < 200} {
        after 100 ::vexa_view_check::reopened
        return
    }
    report reopened-buttons [llength $buttons]
    foreach b $buttons {$b invoke}
    after 300 {pdsend "pd quit"}
}

after 100 ::vexa_view_check::start
