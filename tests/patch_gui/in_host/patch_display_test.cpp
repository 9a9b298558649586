// display: the last message or grid as text in the patch, and the quoting
// that keeps every text from the patch inert in the GUI's Tcl.
#include "patch_gui_support.hpp"
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace vxtest;

// Checks the text and size a display box keeps after messages and grids, and the escaping that
// makes this text fit inside a Tcl command. The first two tests drive a live box and read its
// fields; the quoting table calls display_quote alone, with no patch. The last test builds command
// lines with tcl_escape for button labels and display_quote for display texts, evaluates them in
// tclsh through run_as_gui, and compares the printed bytes as hex. It is skipped where tclsh is
// not installed.
TEST_F(PatchGui, DisplayShowsTheLastMessage) {
    t_object* o = box("display");
    ASSERT_TRUE(o);
    Display* d = lib<Display>(o);
    EXPECT_EQ(d->text.str(), "...");
    EXPECT_EQ(d->sx, 80);
    EXPECT_EQ(d->sy, 16);
    const struct {
        const char* msg;
        const char* text;
    } cases[] = {
        {"bang", "bang"},
        {"float 3.25", "3.25"},
        {"1 2 3", "1 2 3"},
        {"list foo", "symbol foo"},
        {"foo 1", "foo 1"},
    };
    for (auto& c : cases) {
        p.send(o, 0, c.msg);
        EXPECT_EQ(d->text.str(), c.text) << c.msg;
    }
    // The text must still be that of the table's last row, so get is not itself shown as a
    // message.
    p.send(o, 0, "get");
    EXPECT_EQ(d->text.str(), "foo 1");
    // Height comes first: 20 goes to sy and 100 to sx.
    p.send(o, 0, "set_size 20 100");
    EXPECT_EQ(d->sy, 20);
    EXPECT_EQ(d->sx, 100);
    int x1, y1, x2, y2;
    gobj_getrect(gobj(o), p.canvas, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2 - x1, 100);
    EXPECT_EQ(y2 - y1, 20);
    // A call with a missing argument changes nothing, so sx keeps its 100.
    p.send(o, 0, "set_size 20");
    expect_error("got 1 args instead of 2");
    EXPECT_EQ(d->sx, 100);
    expect_quiet();
}

TEST_F(PatchGui, DisplayShowsAGridAsItsLines) {
    t_object* o = box("display");
    t_object* g = wire(nullptr, "#for 0 6");
    t_object* r = wire(g, "#redim (2 3)");
    p.connect(r, 0, o, 0);
    p.send(g, 0, "bang");
    EXPECT_EQ(lib<Display>(o)->text.str(), "Dim[2,3]: \n0 1 2\n3 4 5\n");
    // Inner newlines become a backslash and an n, and the one that ends the last row is dropped.
    EXPECT_EQ(display_quote(lib<Display>(o)->text.str()), "Dim\\[2,3\\]: \\n0 1 2\\n3 4 5");
    EXPECT_FALSE(p.obj("display 1"));
    expect_error("got 1 args instead of 0");
}

TEST(DisplayQuote, NothingInTheTextRunsAsTcl) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\nb\n", "a\\nb"},
        {"{x}", "\\x7bx\\x7d"},
        {"[exit]", "\\[exit\\]"},
        {"$env(HOME)", "\\$env(HOME)"},
        {"say \"hi\"", "say \\\"hi\\\""},
        // the host's text item substitutes backslashes once more
        {"a\\b", "a\\\\\\\\b"},
        {"\n\n", "\\n"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(display_quote(c.text), c.quoted) << c.text;
}

namespace {
// Runs stream in tclsh as the GUI runs what pd sends it: read as utf-8 with
// any line-end convention, then evaluated; gives what it printed.
std::string run_as_gui(const std::string& procs, const std::string& stream) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/vexa_tcl_XXXXXX";
    if (!mkdtemp(dir)) return "mkdtemp failed";
    std::string script = std::string(dir) + "/gui.tcl", data = std::string(dir) + "/stream";
    // The temporary stream closes at the end of the statement, so the data is on disk before tclsh
    // opens it.
    std::ofstream(data, std::ios::binary) << stream;
    std::ofstream(script) << procs << "set f [open " << data << " r]\n"
                          << "fconfigure $f -encoding utf-8 -translation auto\n"
                          << "uplevel #0 [read $f]\n";
    std::string out;
    // Tcl errors are merged into the output and so fail the caller's comparison with their own
    // text.
    if (FILE* p = popen(("tclsh " + script + " 2>&1").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    unlink(script.c_str());
    unlink(data.c_str());
    rmdir(dir);
    return out;
}
std::string hex(const std::string& s) {
    std::string r;
    char b[3];
    // The unsigned loop variable keeps a byte such as 0xc3 from being sign-extended; it prints as
    // c3.
    for (unsigned char c : s) r += (snprintf(b, sizeof b, "%02x", c), b);
    return r;
}
bool have_tclsh() { return system("command -v tclsh >/dev/null 2>&1") == 0; }
}  // namespace

// Labels and texts from the patch reach the GUI's procedures whole, and none
// of their characters runs as Tcl there: each case also tries to run puts.
TEST(GuiQuoting, PatchTextArrivesWholeAndRunsNothing) {
    if (!have_tclsh()) GTEST_SKIP() << "no tclsh";
    const std::string procs =
        "proc vx/tk_button.create {self c x1 y1 text} {puts \"label [binary encode hex [encoding convertto utf-8 "
        "$text]]\"}\n"
        "proc display_update {self c x y fg bg outline font text} {puts \"text [binary encode hex [encoding "
        "convertto utf-8 [subst -nocommands -novariables $text]]]\"}\n";
    const char* labels[] = {
        "OK", "", "a b\tc", "[puts ran]", "{x", "x}", "$env(HOME)", "\"q\"", "back\\", "semi;puts ran",
        "cr\rputs\vran", "lf\nputs ran", "ff\fputs\fran", "nl\\\nputs ran", "\x01\x1f", "caf\xc3\xa9",
    };
    const char* texts[] = {
        "[puts ran]", "{unbalanced", "x}", "$env(HOME)", "say \"hi\";puts ran", "a\\b\\", "tab\tvt\vff\f",
        "two\nlines", "\\x7b \\n \\[",
    };
    std::string stream, want;
    for (const char* l : labels) {
        // The label is added without quotes, so tcl_escape has to yield exactly one Tcl word, even
        // for the empty label.
        stream += "vx/tk_button.create vx1 .x1.c 10 10 " + tcl_escape(l) + "\n";
        want += "label " + hex(l) + "\n";
    }
    for (const char* t : texts) {
        // Here the caller supplies the double quotes, and display_quote escapes what goes between
        // them.
        stream += "display_update vx1 .x1.c 10 10 #000000 #ffffc8 #aaaaaa 12 \"" + display_quote(t) + "\"\n";
        want += "text " + hex(t) + "\n";
    }
    EXPECT_EQ(run_as_gui(procs, stream), want) << stream;
}
