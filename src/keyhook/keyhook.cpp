// vexa_keyhook: makes the GUI send every key that carries a character as one
// "key" message per byte of that character in the GUI's system encoding, so
// that patches get non-ASCII keys as byte values. The GUI's own procedure
// stays, renamed, for the keys without a character and the named ones.
extern "C" {
#include <m_pd.h>
}

// Inside one catch: a GUI without the procedure, or one that has it replaced
// already, is left as it is.
static const char keyhook_script[] =
    "catch {rename pdtk_canvas_sendkey pdtk_canvas_sendqui\n"
    "proc pdtk_canvas_sendkey {name state key iso shift} {\n"
    "if {$iso != \"\" && [lsearch {BackSpace Tab Return Escape Space Delete KP_Delete} $iso]<0} {\n"
    "  binary scan [encoding convertto $iso] c* bytes\n"
    "  foreach byte $bytes {pd [canvastosym $name] key $state [expr {$byte & 255}] $shift \\;}\n"
    "} else {pdtk_canvas_sendqui $name $state $key $iso $shift}}}\n";

extern "C" void vexa_keyhook_setup() { sys_gui(keyhook_script); }
