# What the Tcl plug-ins of the GUI tests share. A plug-in sources this file
# while the real pd-gui loads it (its folder is ::current_plugin_loadpath
# then), sets ::vxtest::to to the receive name of its patch and puts
# ::vxtest on its namespace's path.

namespace eval ::vxtest {
    variable to vxgui
}

# Sends the words to the patch as one symbol.
proc ::vxtest::report {args} {
    variable to
    pdsend "$to [enquote_path [join $args { }]]"
}

# Lets the GUI and pd talk for a while.
proc ::vxtest::sleep {ms} {
    after $ms [list set ::vxtest::wake 1]
    vwait ::vxtest::wake
}

# Waits until cond holds in the caller's scope, for at most fifteen seconds
# (a sanitizer build among many parallel tests is slow to draw).
proc ::vxtest::await {cond} {
    for {set i 0} {$i < 300 && ![uplevel 1 [list expr $cond]]} {incr i} {sleep 50}
}

# The patch window whose title matches pattern, or "".
proc ::vxtest::window {pattern} {
    foreach w [winfo children .] {
        if {[string match .x* $w] && [string match $pattern [wm title $w]]} {return $w}
    }
    return ""
}

# Runs script once condition holds, polling every ms milliseconds; when it
# still does not after tries polls (30 seconds by default), runs otherwise
# instead. Both run, and condition is tested, at global level: the GUI's
# event loop calls them.
proc ::vxtest::when {condition script otherwise {ms 100} {tries 300}} {
    if {[uplevel #0 [list expr $condition]]} {
        uplevel #0 $script
    } elseif {$tries > 1} {
        after $ms [list ::vxtest::when $condition $script $otherwise $ms [expr {$tries - 1}]]
    } else {
        uplevel #0 $otherwise
    }
}
