# Loaded by the real pd-gui in the typing test: types text with a non-ASCII
# character into a new object, message and comment of type.pd through the
# GUI's own key binding procedure, wires and runs the boxes, types into an
# atom box in run mode, presses the same character in run mode, saves the
# patch into $::env(VEXA_TYPING_OUT), reports to the patch (receive name
# vxtyping) and quits pd.

source [file join $::current_plugin_loadpath .. .. support gui_check.tcl]
set ::vxtest::to vxtyping
namespace eval ::vexa_typing_check {namespace path ::vxtest}

# Runs script once condition holds, polling; gives up (and quits) after a while.
proc ::vexa_typing_check::when {condition script} {
    ::vxtest::when $condition $script [list ::vexa_typing_check::give_up $condition] 50 200
}
proc ::vexa_typing_check::give_up {condition} {
    report gave-up-waiting-for [string map {$ S ( < ) > \[ < \] > \{ < \} >} $condition]
    pdsend "pd quit"
}

# Each character as a key press and release, as the GUI's bindings pass them.
proc ::vexa_typing_check::type {w text} {
    foreach ch [split $text {}] {
        ::pd_bindings::sendkey $w.c 1 $ch $ch 0 0
        ::pd_bindings::sendkey $w.c 0 $ch $ch 0 0
    }
}

# Places a new box of kind (obj, msg, text) at x y and types text into it.
# A new comment is only selected: a double click opens it for typing, with
# its one word selected, which the text typed replaces.
proc ::vexa_typing_check::put {w kind x y text next} {
    pdsend "$w motion $x $y 0"
    pdsend "$w $kind 0"
    if {$kind eq "text"} {
        pdsend "$w mouseup $x $y 1"
        foreach click {1 2} {
            pdsend "$w mouse [expr {$x + 4}] [expr {$y + 4}] 1 0"
            pdsend "$w mouseup [expr {$x + 4}] [expr {$y + 4}] 1"
        }
    }
    when "\$::editingtext($w)" [list ::vexa_typing_check::typed $w $text $next]
}
proc ::vexa_typing_check::typed {w text next} {
    type $w $text
    pdsend "$w deselectall"
    when "!\$::editingtext($w)" $next
}

proc ::vexa_typing_check::start {} {
    set w [window *type.pd*]
    encoding system utf-8
    put $w obj 10 20 "vx/sprintf caf\u00e9%d" [list \
    ::vexa_typing_check::put $w msg 150 20 "caf\u00e9" [list \
    ::vexa_typing_check::put $w text 10 150 "caf\u00e9 au lait" [list ::vexa_typing_check::run $w]]]
}

proc ::vexa_typing_check::run {w} {
    # the new boxes are 9, 10 and 11
    foreach c {{0 0 9 0} {9 0 1 0} {2 0 10 0} {10 0 1 0}} {pdsend "$w connect $c"}
    pdsend "$w editmode 0"
    when "!\$::editmode($w)" [list ::vexa_typing_check::finish $w]
}

# A click as the pointer makes it, through the window's own bindings.
proc ::vexa_typing_check::click {w x y} {
    event generate $w.c <ButtonPress-1> -x $x -y $y
    event generate $w.c <ButtonRelease-1> -x $x -y $y
}

proc ::vexa_typing_check::finish {w} {
    pdsend "vxtype 5"
    pdsend "vxmsg bang"
    # the symbol atom box, typed into in run mode, a non-ASCII key first
    click $w 160 308
    type $w "\u00e9t\u00e9"
    ::pd_bindings::sendkey $w.c 1 Return "\r" 0 36
    # a click elsewhere ends the typing: the key reaches [key] as bytes
    click $w 480 390
    report run-mode
    ::pd_bindings::sendkey $w.c 1 eacute \u00e9 0 26
    pdsend "$w savetofile type.pd $::env(VEXA_TYPING_OUT)"
    report done
    pdsend "pd quit"
}

after 200 {::vxtest::when {[::vxtest::window *type.pd*] ne "" && [info commands ::pdtk_canvas_sendqui] ne ""} \
    ::vexa_typing_check::start ::vexa_typing_check::start}
