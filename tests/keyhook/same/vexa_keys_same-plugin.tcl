# Loaded by the real pd-gui in the test that compares keys with and without
# the key hook: presses and releases keys in keys_same.pd, each after a
# marker line (receive name vxkeys), and quits pd. ASCII and named keys go
# through the window's own bindings as X events (their character as Tk
# gives it: none on a release); the keyboard of the X server has no
# non-ASCII keys, so those are passed to the GUI's key procedure as its
# bindings would pass them. VEXA_KEYS_HOOK=1: waits for the hook first.

source [file join $::current_plugin_loadpath .. .. support gui_check.tcl]
set ::vxtest::to vxkeys
namespace eval ::vexa_keys_same {}

proc ::vexa_keys_same::run {} {
    set w [::vxtest::window *keys_same.pd*]
    encoding system utf-8
    focus -force $w.c
    update
    foreach {keysym mods} {a {} A Shift comma {} space {} Return {} Tab {} BackSpace {} Escape {} Up {} F1 {} 1 {}} {
        set pre [expr {$mods eq "" ? "" : "$mods-"}]
        ::vxtest::report x11 $keysym
        event generate $w.c <${pre}KeyPress> -keysym $keysym
        event generate $w.c <${pre}KeyRelease> -keysym $keysym
    }
    # key code, key name, character
    foreach {code keysym ch} [list 200 eacute \u00e9 201 Cyrillic_pe \u043f 202 {} \u4e2d 203 hebrew_alef \u05d0] {
        ::vxtest::report char $keysym [scan $ch %c]
        ::pd_bindings::sendkey $w.c 1 $keysym $ch 0 $code
        ::pd_bindings::sendkey $w.c 0 $keysym {} 0 $code
    }
    ::vxtest::report done
    after 300 {pdsend "pd quit"}
}

set ::vexa_keys_same::ready {[::vxtest::window *keys_same.pd*] ne ""}
if {[info exists ::env(VEXA_KEYS_HOOK)] && $::env(VEXA_KEYS_HOOK)} {
    append ::vexa_keys_same::ready { && [info commands ::pdtk_canvas_sendqui] ne ""}
}
after 200 {::vxtest::when $::vexa_keys_same::ready ::vexa_keys_same::run \
    {::vxtest::report gave up; pdsend "pd quit"}}
