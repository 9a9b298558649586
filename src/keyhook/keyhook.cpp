// vexa_keyhook: makes the GUI send the press of a non-ASCII character key,
// in a patch window in run mode, as one "key" message per byte of that
// character in the GUI's system encoding, so that patches get such keys as
// byte values. Every other key, press or release, goes to the GUI's own
// procedure (kept under a new name) exactly as without the hook: ASCII
// keys, named keys (Return reaches [keyname] as Return), keys without a
// character, and keys that edit text (in edit mode, or while a box is typed
// into: the host's editor takes each key message as one character).
extern "C" {
#include <m_pd.h>
}

// Inside one catch: a GUI without the procedure, or one that has it replaced
// already, is left as it is. The GUI keeps the edit state of each window
// (.x%lx, the canvas's toplevel) in ::editmode and ::editingtext. An atom box
// clicked in run mode takes the keys that follow, and the host tells the GUI
// so only once the first key has arrived: a click on an atom box counts as
// editing until the next click in that window. Keys of other windows (the
// Pd window, dialogs), which the GUI sends to pd itself, stay as they are.
// A release comes from the GUI without its character; the GUI's procedure
// finds it from what the press of the same key code gave, which a press
// taken here records as the GUI would (vexa_keyhook::remember, where the
// layer below knows the key code).
static const char keyhook_script[] =
    "catch {rename pdtk_canvas_sendkey pdtk_canvas_sendqui\n"
    "proc vexa_keyhook_edits {name} {set top .[lindex [split $name .] 1]\n"
    "  foreach v {::editmode ::editingtext ::vexa_keyhook_atom} {\n"
    "    if {[info exists ${v}($top)] && [set ${v}($top)]} {return 1}}\n"
    "  return 0}\n"
    "proc vexa_keyhook_click {w x y} {\n"
    "  if {[winfo class $w] ne \"Canvas\"} return\n"
    "  set x [$w canvasx $x]; set y [$w canvasy $y]; set atom 0\n"
    "  foreach id [$w find withtag atom] {lassign [$w bbox $id] x1 y1 x2 y2\n"
    "    if {$x >= $x1 && $x <= $x2 && $y >= $y1 && $y <= $y2} {set atom 1}}\n"
    "  set ::vexa_keyhook_atom([winfo toplevel $w]) $atom}\n"
    "catch {bind all <ButtonPress-1> {+vexa_keyhook_click %W %x %y}}\n"
    "proc pdtk_canvas_sendkey {name state key iso shift} {\n"
    "if {$state == 1 && [string length $iso] == 1 && [scan $iso %c] > 127 && [canvastosym $name] ne \"pd\"\n"
    "    && ![vexa_keyhook_edits $name]} {\n"
    "  catch {::vexa_keyhook::remember $key $iso}\n"
    "  binary scan [encoding convertto $iso] c* bytes\n"
    "  foreach byte $bytes {pd [canvastosym $name] key $state [expr {$byte & 255}] $shift \\;}\n"
    "} else {pdtk_canvas_sendqui $name $state $key $iso $shift}}}\n";

// A GUI that forwards keys through ::pd_bindings::sendkey (with a sixth
// argument, the key code) and has no pdtk_canvas_sendkey, canvastosym or pd
// gets them here first, so that the script above finds what it replaces.
static const char keyhook_layer[] =
    "if {[info commands ::pdtk_canvas_sendkey] eq \"\" && [info commands ::pd_bindings::sendkey] ne \"\"} {\n"
    "  namespace eval ::vexa_keyhook {variable keycode {}}\n"
    "  rename ::pd_bindings::sendkey ::vexa_keyhook::sendkey\n"
    "  proc ::pd_bindings::sendkey {window state key iso shift {keycode {}}} {\n"
    "    set ::vexa_keyhook::keycode $keycode\n"
    "    ::pdtk_canvas_sendkey $window $state $key $iso $shift}\n"
    "  proc ::pdtk_canvas_sendkey {name state key iso shift} {\n"
    "    ::vexa_keyhook::sendkey $name $state $key $iso $shift $::vexa_keyhook::keycode}\n"
    "  proc ::vexa_keyhook::remember {key iso} {\n"
    "    set code $::vexa_keyhook::keycode; if {$code eq \"\"} {set code $key}\n"
    "    if {$::pd_bindings::key2iso eq \"\"} {set ::pd_bindings::key2iso [dict create]}\n"
    "    dict set ::pd_bindings::key2iso $code $iso}}\n"
    "if {[info commands ::canvastosym] eq \"\"} {\n"
    "  proc ::canvastosym {name} {\n"
    "    if {[winfo exists $name] && [winfo class [winfo toplevel $name]] eq \"PatchWindow\"} {\n"
    "      return [winfo toplevel $name]}\n"
    "    return pd}}\n"
    "if {[info commands ::pd] eq \"\"} {proc ::pd {args} {pdsend [join $args \" \"]}}\n";

extern "C" __attribute__((visibility("default"))) void vexa_keyhook_setup() {
    sys_gui(keyhook_layer);
    sys_gui(keyhook_script);
}
