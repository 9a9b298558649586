# Loaded by the real pd-gui in the deletion test: once the GUI objects in
# the subpatch "objects" of gone.pd have drawn themselves, deletes them all and then sends, under each
# one's name, the answer the GUI would have had in flight (a size). Reports
# to the patch (receive name vxgone) and quits pd after the host has seen it.

namespace eval ::vexa_gone_check {variable tries 0}

proc ::vexa_gone_check::window {} {
    foreach w [winfo children .] {
        if {[string match .x* $w] && [string match objects* [wm title $w]]} {return $w}
    }
    return ""
}

# The names of the library's objects drawn in c: their items are tagged so.
proc ::vexa_gone_check::names {c} {
    set r {}
    foreach id [$c find all] {
        foreach t [$c gettags $id] {
            if {[regexp {^vx[0-9a-f]+$} $t] && [lsearch $r $t] < 0} {lappend r $t}
        }
    }
    return $r
}

proc ::vexa_gone_check::start {} {
    variable tries
    set w [window]
    if {($w eq "" || [llength [names $w.c]] < 3) && [incr tries] < 100} {
        after 100 ::vexa_gone_check::start
        return
    }
    set names [names $w.c]
    pdsend "vxgone drawn [llength $names]"
    pdsend "pd-objects selectall"
    pdsend "pd-objects cut"
    foreach n $names {
        pdsend "$n set_size 16 80"
        pdsend "$n size 20 30"
        pdsend "$n bang"
    }
    pdsend "vxgone answered"
    pdsend "pd quit"
}

after 200 ::vexa_gone_check::start
