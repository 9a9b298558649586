// What vexa_keyhook sends to the GUI, and what it makes of key events: the
// script runs in tclsh beside stand-ins for the GUI's own procedures.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" void vexa_keyhook_setup();

static std::vector<std::string> sent;
extern "C" void sys_gui(const char* s) { sent.push_back(s); }

namespace {

// The layer for GUIs that forward keys otherwise, then the script.
std::string layer() {
    sent.clear();
    vexa_keyhook_setup();
    EXPECT_EQ(sent.size(), 2u);
    return sent.size() < 2 ? "" : sent[0];
}
std::string script() {
    sent.clear();
    vexa_keyhook_setup();
    EXPECT_EQ(sent.size(), 2u);
    return sent.size() < 2 ? "" : sent[1];
}

TEST(KeyHook, SendsOneScript) {
    std::string s = script();
    const char* lines[] = {
        "catch {rename pdtk_canvas_sendkey pdtk_canvas_sendqui",
        "proc vexa_keyhook_edits {name} {set top .[lindex [split $name .] 1]",
        "  foreach v {::editmode ::editingtext ::vexa_keyhook_atom} {",
        "    if {[info exists ${v}($top)] && [set ${v}($top)]} {return 1}}",
        "  return 0}",
        "proc vexa_keyhook_click {w x y} {",
        "  if {[winfo class $w] ne \"Canvas\"} return",
        "  set x [$w canvasx $x]; set y [$w canvasy $y]; set atom 0",
        "  foreach id [$w find withtag atom] {lassign [$w bbox $id] x1 y1 x2 y2",
        "    if {$x >= $x1 && $x <= $x2 && $y >= $y1 && $y <= $y2} {set atom 1}}",
        "  set ::vexa_keyhook_atom([winfo toplevel $w]) $atom}",
        "catch {bind all <ButtonPress-1> {+vexa_keyhook_click %W %x %y}}",
        "proc pdtk_canvas_sendkey {name state key iso shift} {",
        "if {$state == 1 && [string length $iso] == 1 && [scan $iso %c] > 127 && [canvastosym $name] ne \"pd\"",
        "    && ![vexa_keyhook_edits $name]} {",
        "  catch {::vexa_keyhook::remember $key $iso}",
        "  binary scan [encoding convertto $iso] c* bytes",
        "  foreach byte $bytes {pd [canvastosym $name] key $state [expr {$byte & 255}] $shift \\;}",
        "} else {pdtk_canvas_sendqui $name $state $key $iso $shift}}}",
    };
    std::string want;
    for (const char* l : lines) want += std::string(l) + "\n";
    EXPECT_EQ(s, want);
}

// What tclsh prints for this script.
std::string tcl(const std::string& text) {
    char path[] = "/tmp/vexa_keyhook_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    std::ofstream(path) << text;
    std::string out;
    if (FILE* p = popen((std::string(VEXA_TCLSH) + " " + path + " 2>&1").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    unlink(path);
    return out;
}

// Runs the GUI stand-in, the script (twice when asked), then the key events;
// gives what reached the host (pd ...) and the GUI's own procedure (orig ...).
std::string run_gui(const std::string& events, bool twice = false) {
    std::string s = script();
    return tcl("proc pdtk_canvas_sendkey {name state key iso shift} {puts \"orig $name $state $key {$iso} $shift\"}\n"
               "proc canvastosym {name} {\n"
               "  if {[string match .x* $name]} {return \"pd-[string range $name 0 end-2]\"} else {return pd}}\n"
               "proc pd {args} {puts \"pd [join $args { }]\"}\n" +
               s + (twice ? s : "") + events);
}

class KeyHookGui : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(VEXA_TCLSH).find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "no tclsh";
    }
};

TEST_F(KeyHookGui, NonAsciiPressesBecomeBytesInTheSystemEncoding) {
    std::string events =
        "encoding system utf-8\n"
        "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 1\n"
        "pdtk_canvas_sendkey .x1.c 1 1087 \\u043f 0\n"
        "encoding system cp1252\n"
        "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 0\n";
    EXPECT_EQ(run_gui(events),
              "pd pd-.x1 key 1 195 1 ;\n"
              "pd pd-.x1 key 1 169 1 ;\n"
              "pd pd-.x1 key 1 208 0 ;\n"
              "pd pd-.x1 key 1 191 0 ;\n"
              "pd pd-.x1 key 1 233 0 ;\n");
}

// Everything but the press of a non-ASCII character reaches the GUI's own
// procedure as it came: ASCII characters, releases, named keys, keys without
// a character, several characters at once (which that procedure splits),
// keys of a window that is no patch (the GUI sends those to pd itself).
TEST_F(KeyHookGui, OtherKeysGoToTheGuisOwnProcedure) {
    std::string events =
        "encoding system utf-8\n"
        "pdtk_canvas_sendkey .x1.c 1 a a 1\n"
        "pdtk_canvas_sendkey .x1.c 0 a a 1\n"
        "pdtk_canvas_sendkey .x1.c 0 eacute \\u00e9 0\n"
        "pdtk_canvas_sendkey .x1.c 0 eacute {} 0\n"
        "pdtk_canvas_sendkey .x1.c 1 Return \\r 0\n"
        "pdtk_canvas_sendkey .x1.c 1 comma , 0\n"
        "pdtk_canvas_sendkey .x1.c 1 Up {} 0\n"
        "pdtk_canvas_sendkey .x1.c 1 BackSpace \\b 0\n"
        "pdtk_canvas_sendkey .x1.c 1 asciicircum ^\\u00e9 0\n"
        "pdtk_canvas_sendkey .x1.c 1 127 \\x7f 0\n"
        "pdtk_canvas_sendkey .pdwindow.text 1 eacute \\u00e9 0\n";
    EXPECT_EQ(run_gui(events),
              "orig .x1.c 1 a {a} 1\n"
              "orig .x1.c 0 a {a} 1\n"
              "orig .x1.c 0 eacute {\u00e9} 0\n"
              "orig .x1.c 0 eacute {} 0\n"
              "orig .x1.c 1 Return {\r} 0\n"
              "orig .x1.c 1 comma {,} 0\n"
              "orig .x1.c 1 Up {} 0\n"
              "orig .x1.c 1 BackSpace {\b} 0\n"
              "orig .x1.c 1 asciicircum {^\u00e9} 0\n"
              "orig .x1.c 1 127 {\x7f} 0\n"
              "orig .pdwindow.text 1 eacute {\u00e9} 0\n");
}

// Keys that edit text reach the GUI's own procedure unchanged: in edit mode,
// while a box is typed into, or after a click on an atom box in run mode,
// for that window only.
TEST_F(KeyHookGui, KeysThatEditTextGoAsTheGuiSendsThem) {
    std::string events =
        "encoding system utf-8\n"
        "set ::editmode(.x1) 1\n"
        "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 0\n"
        "pdtk_canvas_sendkey .x2.c 1 233 \\u00e9 0\n"
        "set ::editmode(.x1) 0; set ::editingtext(.x1) 1\n"
        "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 0\n"
        "set ::editingtext(.x1) 0; set ::vexa_keyhook_atom(.x2) 1\n"
        "pdtk_canvas_sendkey .x2.c 1 233 \\u00e9 0\n"
        "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 0\n";
    EXPECT_EQ(run_gui(events),
              "orig .x1.c 1 233 {\u00e9} 0\n"
              "pd pd-.x2 key 1 195 0 ;\n"
              "pd pd-.x2 key 1 169 0 ;\n"
              "orig .x1.c 1 233 {\u00e9} 0\n"
              "orig .x2.c 1 233 {\u00e9} 0\n"
              "pd pd-.x1 key 1 195 0 ;\n"
              "pd pd-.x1 key 1 169 0 ;\n");
}

// A second script finds the procedure's new name taken and changes nothing:
// no procedure ends up calling itself.
TEST_F(KeyHookGui, SendingTwiceChangesNothing) {
    EXPECT_EQ(run_gui("encoding system cp1252\npdtk_canvas_sendkey .x1.c 1 Up {} 0\n"
                      "pdtk_canvas_sendkey .x1.c 1 233 \\u00e9 0\n",
                      true),
              "orig .x1.c 1 Up {} 0\npd pd-.x1 key 1 233 0 ;\n");
}

TEST_F(KeyHookGui, AGuiWithoutTheProcedureStaysAsItIs) {
    EXPECT_EQ(tcl(script() + "puts [llength [info procs pdtk_canvas_*]]\n"), "0\n");
    EXPECT_EQ(tcl(layer() + "proc pd {args} {}\nproc canvastosym {n} {}\n" + script() +
                  "puts [llength [info procs pdtk_canvas_*]]\n"),
              "0\n");
}

// A GUI whose bindings call ::pd_bindings::sendkey with a key code: the
// layer gives the script its procedure, and the keys it passes on reach the
// GUI's own procedure with their key code. That procedure finds the
// character of a release from the press of the same key code, so a press
// the hook takes is recorded there for it.
TEST_F(KeyHookGui, TheLayerAdaptsAGuiThatForwardsKeysWithAKeyCode) {
    std::string gui =
        "namespace eval ::pd_bindings {}\n"
        "set ::pd_bindings::key2iso {}\n"
        "proc ::pd_bindings::sendkey {window state key iso shift {keycode {}}} {\n"
        "  if {$iso eq {} && $state == 0} {catch {set iso [dict get $::pd_bindings::key2iso $keycode]}}\n"
        "  puts \"orig $window $state $key {$iso} $shift $keycode\"}\n"
        "proc canvastosym {name} {return \"pd-[string range $name 0 end-2]\"}\n"
        "proc pd {args} {puts \"pd [join $args { }]\"}\n";
    std::string events =
        "encoding system utf-8\n"
        "::pd_bindings::sendkey .x1.c 1 eacute \\u00e9 0 26\n"
        "::pd_bindings::sendkey .x1.c 0 eacute {} 0 26\n"
        "::pd_bindings::sendkey .x1.c 1 Up {} 0 111\n"
        "::pd_bindings::sendkey .x1.c 0 Tab Tab 1\n";
    EXPECT_EQ(tcl(gui + layer() + script() + layer() + script() + events),
              "pd pd-.x1 key 1 195 0 ;\n"
              "pd pd-.x1 key 1 169 0 ;\n"
              "orig .x1.c 0 eacute {\u00e9} 0 26\n"
              "orig .x1.c 1 Up {} 0 111\n"
              "orig .x1.c 0 Tab {Tab} 1 \n");
}

}  // namespace
