// The patch-window objects as a patch uses them: the console printer, the
// text box, the mouse spy, the grid viewer and the Tk button. What they send
// to the GUI is checked by the tests in tests/patch_gui.
#include "grid_patch_support.hpp"
#include "patch_gui/display.hpp"
#include "patch_gui/mouse_spy.hpp"
#include "patch_gui/print.hpp"
#include "patch_gui/see.hpp"
#include "patch_gui/tk_button.hpp"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
extern "C" {
#include <s_stuff.h>
}

using namespace vxtest;

namespace {
// Drives the patch-window objects through messages and host hooks, then checks their outlets,
// console text, fields or files. A test makes an object with box, reaches the C++ object behind it
// with lib to read fields, and collects outlet messages in records through recorder. Input arrives
// either by p.send to an inlet or by send_to through a bound receive name, as GUI events do.
// Console text and records carry over between steps, so a step whose whole output is compared
// clears them first, and expected errors are taken with expect_error before a closing
// expect_quiet.
template <class T> T* lib(t_object* o) { return static_cast<T*>(self_of(o)); }
t_gobj* gobj(t_object* o) { return &o->te_g; }
// Pd binds a canvas to the symbol made of .x and its address in hex, so a message sent to this
// name reaches whatever listens to that canvas.
std::string canvas_name(t_canvas* c) {
    char buf[40];
    snprintf(buf, sizeof buf, ".x%lx", (unsigned long)(uintptr_t)c);
    return buf;
}
}  // namespace

// Makes the patch count as shown in a window while it lives, so that the
// objects draw (into the GUI that batch mode does not have).
struct Shown {
    // Borrowed, not owned: the canvas must outlive this object.
    t_canvas* c;
    // The value found at construction, put back by the destructor.
    unsigned loading;
    // Pd counts a canvas as visible when it is mapped and not loading, so both fields have to be
    // set.
    explicit Shown(t_canvas* c) : c(c), loading(c->gl_loading) {
        c->gl_mapped = 1;
        c->gl_loading = 0;
    }
    ~Shown() {
        c->gl_mapped = 0;
        c->gl_loading = loading;
    }
};

// A message to a box and what its outlet must send in reply (null: nothing).
struct Step {
    const char* msg;
    const char* out;
};

struct PatchGui : GridPatch {
    // Plays the steps in order on inlet 0. The box keeps its state from row to row, so an expected
    // line can depend on the rows before it, and reordering a table changes its meaning. A
    // recorder must already be wired to the box.
    template <size_t n> void run_steps(t_object* o, const Step (&steps)[n]) {
        for (const Step& s : steps) {
            // Clearing here makes each row answer for its own output, and a second, unexpected
            // line fails the row.
            records.clear();
            p.send(o, 0, s.msg);
            if (s.out) EXPECT_EQ(records_of(), Lines{s.out}) << s.msg;
            else EXPECT_TRUE(records_of().empty()) << s.msg;
        }
    }
    // Sends a message to whatever is bound to name, as the GUI would.
    void send_to(const std::string& name, const std::string& text) {
        t_symbol* s = gensym(name.c_str());
        // The assertion leaves this function before the null s_thing could be used; the calling
        // test itself goes on.
        ASSERT_TRUE(s->s_thing) << name << " is bound to nothing";
        std::vector<t_atom> v = atoms(text);
        // The first atom is the selector and the rest are its arguments, so "key 1 97 0" calls key
        // with three. The text must therefore start with a word.
        pd_typedmess(s->s_thing, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
    }
};

// ---------------------------------------------------------------- print

TEST_F(PatchGui, PrintWritesOneLinePerMessage) {
    t_object* o = box("print");
    ASSERT_TRUE(o);
    // The plain name print makes this library's class in place of the host's.
    EXPECT_EQ(std::string(class_getname(pd_class(&o->ob_pd))), "vx/print");
    const struct {
        const char* msg;
        const char* line;
    } cases[] = {
        {"bang", "print: bang\n"},
        {"float 3.5", "print: 3.5\n"},
        {"symbol foo", "print: symbol foo\n"},
        {"1 2 3", "print: 1 2 3\n"},
        {"list 7", "print: 7\n"},
        {"list foo", "print: symbol foo\n"},
        {"list", "print: bang\n"},
        {"list foo 2", "print: list foo 2\n"},
        {"foo 1 bar", "print: foo 1 bar\n"},
        {"float 0.1234567", "print: 0.123457\n"},
    };
    for (auto& c : cases) {
        // The comparison covers the whole console text, so an extra line would fail as well as a
        // wrong one.
        con.clear();
        p.send(o, 0, c.msg);
        EXPECT_EQ(con.text, c.line) << c.msg;
    }
    con.clear();
    p.send(o, 0, "get");
    expect_quiet();
}

TEST_F(PatchGui, PrintKeepsLongMessagesWhole) {
    t_object* o = box("print long");
    std::string msg;
    // Each turn adds a space and four digits, which makes 2000 characters in all. The x in front
    // of them keeps the message a list that starts with a symbol, whose selector is printed.
    for (int i = 0; i < 400; i++) msg += " " + std::to_string(1000 + i);
    con.clear();
    p.send(o, 0, "list x" + msg);
    EXPECT_EQ(con.text, "long: list x" + msg + "\n");
}

namespace {
// Global because the host's print hook is a plain function pointer with no room for a context
// argument.
std::vector<std::string> pieces;
void record_piece(const char* s) { pieces.push_back(s); }
}  // namespace

// The host sends each piece of a long line to its GUI as text of its own.
TEST_F(PatchGui, PrintCutsLongLinesBetweenCharacters) {
    t_object* o = box("print long");
    std::string msg;
    // Each turn adds six bytes, 1800 in all, so a cut at a fixed byte count could fall between the
    // two bytes of an é.
    for (int i = 0; i < 300; i++) msg += " \xc3\xa9t\xc3\xa9";  // "été", two bytes to each é
    t_printhook was = STUFF->st_printhook;
    STUFF->st_printhook = record_piece;
    pieces.clear();
    p.send(o, 0, "list x" + msg);
    // The hook is put back before any assertion, since a failing ASSERT would return and leave it
    // installed for later tests.
    STUFF->st_printhook = was;
    std::string whole;
    for (const std::string& s : pieces) {
        ASSERT_FALSE(s.empty());
        // UTF-8 continuation bytes have 10 as their top bits: 0xa9 masked with 0xC0 gives 0x80 and
        // is refused, while the lead byte 0xc3 gives 0xC0 and passes.
        EXPECT_NE(static_cast<unsigned char>(s[0]) & 0xC0, 0x80) << "a piece begins inside a character";
        whole += s;
    }
    // Without at least two cuts the loop above would prove little.
    EXPECT_GT(pieces.size(), 2u);
    EXPECT_EQ(whole, "long: list x" + msg + "\n");
}

TEST_F(PatchGui, PrintPrefixAndItsGridPrinter) {
    t_object* plain = box("print");
    t_object* three = box("vx.print 3");
    t_object* grids = box("#for 0 4");
    p.connect(grids, 0, plain, 0);
    p.connect(grids, 0, three, 0);
    con.clear();
    p.send(grids, 0, "bang");
    // a grid goes to the grid printer, whose header has the prefix only when given
    EXPECT_TRUE(con.has("3: Dim[4]: 0 1 2 3\n")) << con.text;
    // The unprefixed line must begin a line, either after a newline or as the first 16 characters
    // of the console text. A plain search would also match the line that starts with "3: ".
    EXPECT_TRUE(con.has("\nDim[4]: 0 1 2 3\n") || con.text.compare(0, 16, "Dim[4]: 0 1 2 3\n") == 0) << con.text;
    con.clear();
    p.send(three, 0, "float 1");
    EXPECT_EQ(con.text, "3: 1\n");
}

TEST_F(PatchGui, PrintCreation) {
    // The pd/ prefix reaches the host's own class, whose name has no vx/ in front.
    t_object* host = box("pd/print host");
    ASSERT_TRUE(host);
    EXPECT_EQ(std::string(class_getname(pd_class(&host->ob_pd))), "print");
    // several atoms make one prefix, as with the host's own print
    t_object* two = box("print a b");
    ASSERT_TRUE(two);
    con.clear();
    p.send(two, 0, "bang");
    EXPECT_EQ(con.text, "a b: bang\n");
}

TEST_F(PatchGui, RedirectedPrintWritesOnlyTheText) {
    t_object* o = box("print x");
    std::ostringstream s;
    // The box is given the address of a local stream, so it may print only while that stream is
    // alive.
    lib<VXPrint>(o)->redirect(&s);
    con.clear();
    p.send(o, 0, "foo 1");
    p.send(o, 0, "2");
    expect_quiet();
    // Neither the prefix nor the newline goes to the stream, so "foo 1" and "2" run together.
    EXPECT_EQ(s.str(), "foo 12");
}

// ---------------------------------------------------------------- display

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
    // Asking with get must leave the text of the last table row in place.
    p.send(o, 0, "get");
    EXPECT_EQ(d->text.str(), "foo 1");
    // The arguments are height, then width, and the rectangle the host sees must follow them.
    p.send(o, 0, "set_size 20 100");
    EXPECT_EQ(d->sy, 20);
    EXPECT_EQ(d->sx, 100);
    int x1, y1, x2, y2;
    gobj_getrect(gobj(o), p.canvas, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2 - x1, 100);
    EXPECT_EQ(y2 - y1, 20);
    // The wrong number of arguments is refused before either size changes.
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
    // #redim turns the six values 0 to 5 into two rows of three, and each row ends with a newline.
    EXPECT_EQ(lib<Display>(o)->text.str(), "Dim[2,3]: \n0 1 2\n3 4 5\n");
    // The brackets gain a backslash, inner newlines become two characters, and the final newline
    // disappears.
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
    // In the table, "a\nb\n" loses just its last newline, and two newlines alone leave one. A
    // single backslash comes out as four, because two rounds of substitution each halve the count.
    for (auto& c : cases) EXPECT_EQ(display_quote(c.text), c.quoted) << c.text;
}

namespace {
// Runs stream in tclsh as the GUI runs what pd sends it: read as utf-8 with
// any line-end convention, then evaluated; gives what it printed.
std::string run_as_gui(const std::string& procs, const std::string& stream) {
    // The array is writable because mkdtemp fills in the X's in place.
    char dir[] = "/tmp/vexa_tcl_XXXXXX";
    if (!mkdtemp(dir)) return "mkdtemp failed";
    std::string script = std::string(dir) + "/gui.tcl", data = std::string(dir) + "/stream";
    // Binary mode keeps the carriage returns of the test labels as they are, and the temporary
    // stream is closed before tclsh starts.
    std::ofstream(data, std::ios::binary) << stream;
    // The procedures come first in the script, so that they exist when the stream is evaluated at
    // global level.
    std::ofstream(script) << procs << "set f [open " << data << " r]\n"
                          << "fconfigure $f -encoding utf-8 -translation auto\n"
                          << "uplevel #0 [read $f]\n";
    std::string out;
    // Standard error joins the output, so a Tcl error shows up in the comparison instead of being
    // lost.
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
    // snprintf fills b and the comma expression then yields it. Three bytes hold two digits and
    // the ending null.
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
        // An unescaped empty label would leave the procedure one argument short, so tcl_escape
        // must produce a word for it too.
        stream += "vx/tk_button.create vx1 .x1.c 10 10 " + tcl_escape(l) + "\n";
        want += "label " + hex(l) + "\n";
    }
    for (const char* t : texts) {
        stream += "display_update vx1 .x1.c 10 10 #000000 #ffffc8 #aaaaaa 12 \"" + display_quote(t) + "\"\n";
        want += "text " + hex(t) + "\n";
    }
    // Output is compared in order and in full, so a stray "ran" line from any text that was
    // executed fails the test.
    EXPECT_EQ(run_as_gui(procs, stream), want) << stream;
}

// ---------------------------------------------------------------- mouse spy

TEST_F(PatchGui, MouseSpyTracksButtonsAndModifiers) {
    t_object* spy = box("vx/mouse_spy empty");
    recorder(spy);
    // Messages give x before y, and replies give y before x: "mouse 30 20 1 0" is reported as 20
    // 30. Button 1 sets 256 until its mouseup, and the motion between them keeps it. The last
    // argument of motion is doubled into the flags, so 1 gives 2 and 2 gives 4. The 2 set by
    // "motion 0 0 1" is not cleared by later rows, so it appears in the key rows as well.
    const Step steps[] = {
        {"mouse 30 20 1 0", "position 20 30 256"},
        {"motion 35 25 0", "position 25 35 256"},
        {"mouseup 35 25 1", "position 25 35 0"},
        {"mouse 1 2 3", "position 2 1 0"},  // button 3's bit is beyond what is reported
        {"mouseup 1 2 3", "position 2 1 0"},
        {"motion 0 0 2", "position 0 0 4"},
        {"motion 0 0 0", "position 0 0 0"},
        {"motion 0 0 1", "position 0 0 2"},
        {"motion 0 0 0", "position 0 0 2"},  // only 4 and 8 are cleared
        {"mouse 0 0 30", "position 0 0 2"},  // no bit for such a button
        {"mouse 0 0 -1", "position 0 0 2"},
        {"editmode 1", nullptr},
        {"key 1 97 0", "keypress 0 0 2 a"},
        {"key 0 65 0", "keyrelease 0 0 2 a"},
        {"key 1 96 0", "keypress 0 0 2 grave"},
        {"key 1 123 0", "keypress 0 0 2 {"},
        {"key 1 8 0", "keypress 0 0 2 BackSpace"},
        {"key 1 127 0", "keypress 0 0 2 Delete"},
        {"key 1 Up 0", "keypress 0 0 2 Up"},
        {"key 1 353 0", "keypress 0 0 2 a"},  // low 8 bits: 97
        {"key 1 3e+10 0", "keypress 0 0 2 "},
    };
    run_steps(spy, steps);
    // mouse takes three arguments or four, while key takes exactly three.
    p.send(spy, 0, "mouse 1 2");
    expect_error("got 2 args instead of at least 3, at most 4");
    p.send(spy, 0, "key 1 97");
    expect_error("got 2 args instead of 3");
    p.send(spy, 0, "motion a 0 0");
    expect_error("expected float, got a");
    EXPECT_FALSE(p.obj("vx/mouse_spy 1"));
    expect_error("expected symbol, got 1");
}

TEST_F(PatchGui, MouseSpyListensToItsCanvas) {
    // Without an argument the spy listens to the canvas it sits on, so a message to that canvas's
    // name reaches it.
    t_object* spy = box("vx/mouse_spy");
    recorder(spy);
    send_to(canvas_name(p.canvas), "key 1 97 0");
    EXPECT_EQ(records_of(), Lines{"keypress 0 0 0 a"});
    // one made with "empty" hears nothing until its proxy is bound
    records.clear();
    t_object* deaf = box("vx/mouse_spy empty");
    wire(deaf, "vxtest/record deaf");
    send_to(canvas_name(p.canvas), "mouse 5 6 1 0");
    EXPECT_TRUE(records_of("deaf").empty());
    // The first spy did hear this event, so the silence of the other one is not due to a lost
    // message.
    EXPECT_EQ(records_of(), Lines{"position 6 5 256"});
}

TEST_F(PatchGui, DestroyedSpyLeavesItsProxySilentUntilTheClock) {
    t_symbol* name = gensym("vxtest-spied");
    t_object* spy = box("vx/mouse_spy vxtest-spied");
    recorder(spy);
    // The proxy, and not the spy's own box, is what the receive name is bound to.
    BFObject* proxy = lib<MouseSpy>(spy)->proxy;
    ASSERT_EQ(name->s_thing, &proxy->te.ob_pd);
    glist_delete(p.canvas, gobj(spy));
    // Deleting the spy leaves the name bound to the same proxy, now without a sender and with a
    // clock set, so a late event still finds a receiver.
    ASSERT_EQ(name->s_thing, &proxy->te.ob_pd);
    MouseSpyProxy* px = static_cast<MouseSpyProxy*>(proxy->self);
    EXPECT_EQ(px->snd, nullptr);
    EXPECT_NE(px->clock, nullptr);
    // This event reaches the proxy and must stop there.
    send_to("vxtest-spied", "mouse 1 1 1 0");
    EXPECT_TRUE(records_of().empty());
    // The clock is not waited for; calling bye directly ends the binding at once.
    MouseSpyProxy::bye(proxy);  // what the clock does
    EXPECT_EQ(name->s_thing, nullptr);
}

// ---------------------------------------------------------------- #see

TEST_F(PatchGui, SeeBoxFollowsItsPicture) {
    t_object* o = box("#see");
    ASSERT_TRUE(o);
    GridSee* s = lib<GridSee>(o);
    // An empty picture counts as 64 wide and 48 high, and the default margins add 5 and 9.
    EXPECT_EQ(s->sx, 69);
    EXPECT_EQ(s->sy, 57);
    t_object* src = box("#store");
    p.send(src, 1, "240 320 3 b # 0");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "bang");
    // Called directly so that the box takes the new size now: 320 + 5 wide and 240 + 9 high.
    s->show();
    EXPECT_EQ(s->sx, 325);
    EXPECT_EQ(s->sy, 249);
    EXPECT_EQ(s->buf->nt, uint8_e);
    const struct {
        const char* grid;
        const char* error;
    } refused[] = {
        {"2 3 # 1", "expecting 3 dimensions: rows,columns,channels"},
        {"float 3", "expecting 3 dimensions: rows,columns,channels"},
        {"2 2 5 # 1", "expecting 1 to 4 channels: y, ya, rgb, rgba (got 5)"},
        {"2 2 0 #", "expecting 1 to 4 channels: y, ya, rgb, rgba (got 0)"},
        {"0 2 3 #", "zero-sized image not supported"},
    };
    for (auto& r : refused) {
        p.send(o, 0, r.grid);
        expect_error(r.error);
        // A refused grid must leave the picture before it in the buffer.
        EXPECT_EQ(s->buf->dim, Dim(240, 320, 3)) << r.grid;
    }
    p.send(o, 0, "list 10 20 1 # 7");
    // With no margins the size is one less than the picture: 10 rows give 9 and 20 columns give
    // 19.
    p.send(o, 0, "margins 0 0 0 0");
    EXPECT_EQ(s->sy, 9);
    EXPECT_EQ(s->sx, 19);
    // A negative margin is taken as 0; the other values are used as given.
    p.send(o, 0, "margins -5 2 2 2");
    EXPECT_EQ(s->my1, 0);
    EXPECT_EQ(s->mx1, 2);
    // The first and third margins both add to the height, and their sum of 4000000000 does not fit
    // in an int.
    p.send(o, 0, "margins 2000000000 0 2000000000 0");  // saturates, no overflow
    EXPECT_EQ(s->sy, 2147483647);
    p.send(o, 0, "margins 1 2 3");
    expect_error("got 3 args instead of 4");
    // The argument must be 0 or 1, and there may be just one.
    EXPECT_FALSE(p.obj("#see 2"));
    expect_error("value 2.000000 is out of range");
    EXPECT_FALSE(p.obj("#see 0 1"));
    expect_error("got 2 args instead of at least 0, at most 1");
}

TEST_F(PatchGui, SeeReportsEventsInPictureCoordinates) {
    t_object* o = box("#see");
    // A known position makes the arithmetic below checkable. With the default margins the picture
    // starts 4 down and 2 right of the box corner, at y 54 and x 102.
    o->te_xpix = 100;
    o->te_ypix = 50;
    recorder(o);
    // Positions are y, then x: 55 103 becomes 1 1. A press inside keeps the drag alive, so the
    // release at 10 10 is reported as 10 - 54 = -44 and 10 - 102 = -92; the same position is
    // dropped once nothing is held.
    const Step steps[] = {
        {"position 55 103 256", "position 1 1 256"},  // press inside: held
        {"position 10 10 0", "position -44 -92 0"},   // release outside, still reported
        {"position 10 10 0", nullptr},                // not held any more
        {"keypress 55 103 0 a", "keypress 1 1 0 a"},
        {"keyrelease 10 10 0 a", nullptr},
        {"position 54 102 0", "position 0 0 0"},
        {"position 101 165 0", "position 47 63 0"},  // the last pixel of an empty 48 by 64 picture
        {"position 102 165 0", nullptr},
        {"position 101 166 0", nullptr},
    };
    run_steps(o, steps);
    // margins move the origin to the picture frame's corner
    p.send(o, 0, "margins 10 10 10 10");
    records.clear();
    // The origin lies one less than the margin from the corner: 50 + 9 = 59 and 100 + 9 = 109.
    p.send(o, 0, "position 59 109 0");
    EXPECT_EQ(records_of(), Lines{"position 0 0 0"});
    expect_quiet();
}

TEST_F(PatchGui, SeeHearsTheCanvasOnceShown) {
    t_object* o = box("#see");
    o->te_xpix = 100;
    o->te_ypix = 50;
    recorder(o);
    std::string name = canvas_name(p.canvas);
    GridSee* s = lib<GridSee>(o);
    gobj_vis(gobj(o), p.canvas, 1);
    EXPECT_TRUE(s->vis);
    // Called directly so that the viewer listens to the canvas without waiting for a clock.
    GridSee::doh(reinterpret_cast<BFObject*>(o));  // the clock's work
    // Canvas events carry x first, so this is the same point as y 55, x 103 in the test above.
    send_to(name, "motion 103 55 0");
    EXPECT_EQ(records_of(), Lines{"position 1 1 0"});
    gobj_vis(gobj(o), p.canvas, 0);
    EXPECT_FALSE(s->vis);
}

namespace {
// A file that cannot be opened gives an empty string, which is how the test below sees that the
// picture file is gone.
std::string file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(PatchGui, SeeFastModeWritesPixelsToItsFile) {
    // Must be in place before gobj_vis and stay until the end, because nothing is drawn on a
    // canvas that is not visible.
    Shown shown(p.canvas);
    t_object* o = box("#see 1");
    ASSERT_TRUE(o);
    GridSee* s = lib<GridSee>(o);
    ASSERT_FALSE(s->filename.empty());
    gobj_vis(gobj(o), p.canvas, 1);
    // grey, grey with alpha, rgb and rgba pixels; samples keep their low 8 bits
    const struct {
        const char* grid;
        std::string rgb;
    } cases[] = {
        {"1 3 1 # 300 -1 7", std::string("\x2c\x2c\x2c\xff\xff\xff\x07\x07\x07", 9)},
        {"1 1 2 # 5 9", std::string("\x05\x05\x05", 3)},
        {"1 1 3 # 1 2 3", std::string("\x01\x02\x03", 3)},
        {"1 1 4 # 1 2 3 4", std::string("\x01\x02\x03", 3)},
        {"1 4 1 f # 1.9 -1.5 3e+09 256.5", std::string("\x01\x01\x01\xff\xff\xff\x00\x00\x00\x00\x00\x00", 12)},
        {"1 2 1 s # -32768 255", std::string("\x00\x00\x00\xff\xff\xff", 6)},
    };
    for (auto& c : cases) {
        p.send(o, 0, c.grid);
        s->show();
        Grid* g = s->buf;
        // The image header wants width before height, while grid dimensions are rows first, so
        // dim[1] leads: "1 3 1" gives "3 1".
        std::string header = "P6\n" + std::to_string(g->dim[1]) + " " + std::to_string(g->dim[0]) + "\n255\n";
        // Bytes beyond the current picture are not compared, as a short picture can follow a
        // longer one.
        EXPECT_EQ(file_bytes(s->filename).substr(0, header.size() + c.rgb.size()), header + c.rgb) << c.grid;
    }
    // Copied now, because the viewer and its filename go away with the box.
    std::string path = s->filename;
    glist_delete(p.canvas, gobj(o));
    EXPECT_TRUE(file_bytes(path).empty());  // removed with its viewer
    expect_quiet();
}

TEST_F(PatchGui, SeeFastModeSwitchedOnLater) {
    Shown shown(p.canvas);
    t_object* o = box("#see");
    GridSee* s = lib<GridSee>(o);
    EXPECT_TRUE(s->filename.empty());
    // With no argument fast switches the mode on; 0 switches it off again.
    p.send(o, 0, "fast");
    EXPECT_TRUE(s->fast);
    gobj_vis(gobj(o), p.canvas, 1);
    p.send(o, 0, "1 1 1 # 65");
    s->show();
    // The grey value 65 is the letter A, written once for each of red, green and blue.
    EXPECT_EQ(file_bytes(s->filename), "P6\n1 1\n255\nAAA");
    p.send(o, 0, "fast 0");
    EXPECT_FALSE(s->fast);
    expect_quiet();
}

TEST_F(PatchGui, SeeFastModeReportsAPictureThatCouldNotBeWritten) {
    Shown shown(p.canvas);
    t_object* o = box("#see 1");
    GridSee* s = lib<GridSee>(o);
    gobj_vis(gobj(o), p.canvas, 1);
    // The viewer's own stream is closed first, since the next line overwrites the pointer to it.
    // The filename stays, so the error still names the picture file.
    fclose(s->file);
    s->file = fopen("/dev/full", "w+");  // every write fails as on a full disk
    ASSERT_TRUE(s->file);
    recorder(o);
    p.send(o, 0, "1 1 3 # 1 2 3");
    GUI_FObject::redraw(gobj(o), p.canvas);
    expect_error("can't write " + s->filename + ": No space left on device");
    EXPECT_TRUE(records_of().empty());  // no shown for a picture not shown
    expect_quiet();
}

TEST_F(PatchGui, SeeReceiveName) {
    t_object* o = box("#see");
    p.send(o, 0, "receive vxtest-see-a");
    // The second name replaces the first, which must be left unbound.
    p.send(o, 0, "receive vxtest-see-b");
    EXPECT_EQ(gensym("vxtest-see-a")->s_thing, nullptr);
    send_to("vxtest-see-b", "margins 1 1 1 1");
    EXPECT_EQ(lib<GridSee>(o)->my1, 1);
    glist_delete(p.canvas, gobj(o));
    EXPECT_EQ(gensym("vxtest-see-b")->s_thing, nullptr);
}

// ---------------------------------------------------------------- base

TEST_F(PatchGui, GuiObjectsHaveTheirOwnReceiveNames) {
    t_object* a = box("#see");
    t_object* b = box("display");
    t_symbol* ra = lib<GUI_FObject>(a)->rsym;
    t_symbol* rb = lib<GUI_FObject>(b)->rsym;
    EXPECT_NE(ra, rb);
    EXPECT_EQ(std::string(ra->s_name, 2), "vx");
    // The name is bound to the box itself, with no proxy between them.
    EXPECT_EQ(ra->s_thing, &a->ob_pd);
    // the name reaches inlet 0 like any message
    pd_typedmess(rb->s_thing, gensym("foo"), 0, nullptr);
    EXPECT_EQ(lib<Display>(b)->text.str(), "foo");
    glist_delete(p.canvas, gobj(b));
    // Pd keeps symbols for good, so rb can still be read after its box is deleted.
    EXPECT_EQ(rb->s_thing, nullptr);
}

TEST_F(PatchGui, GuiObjectHooks) {
    t_object* o = box("vx/tk_button");
    GUI_FObject* g = lib<GUI_FObject>(o);
    int x1, y1, x2, y2;
    gobj_getrect(gobj(o), p.canvas, &x1, &y1, &x2, &y2);
    // The box stands at 10 10 and the button is 64 wide and 32 high.
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 10, 74, 42}));
    // Moves by x, then y: 10 + 5 = 15 and 10 - 3 = 7.
    gobj_displace(gobj(o), p.canvas, 5, -3);
    EXPECT_EQ(o->te_xpix, 15);
    EXPECT_EQ(o->te_ypix, 7);
    // the host calls these only on a shown canvas
    const t_widgetbehavior* wb = pd_class(&o->ob_pd)->c_wb;
    wb->w_selectfn(gobj(o), p.canvas, 1);
    EXPECT_TRUE(g->selected);
    wb->w_selectfn(gobj(o), p.canvas, 0);
    EXPECT_FALSE(g->selected);
    wb->w_activatefn(gobj(o), p.canvas, 1);
    // The result 0 tells the host that the object has not claimed the click.
    EXPECT_EQ(gobj_click(gobj(o), p.canvas, 20, 20, 0, 0, 0, 1), 0);
    expect_quiet();
}

// ---------------------------------------------------------------- tk button

TEST_F(PatchGui, TkButton) {
    t_object* ok = box("vx/tk_button");
    t_object* go = box("vx/tk_button Go");
    EXPECT_EQ(std::string(lib<VXTkButton>(ok)->text->s_name), "OK");
    EXPECT_EQ(std::string(lib<VXTkButton>(go)->text->s_name), "Go");
    EXPECT_EQ(lib<VXTkButton>(go)->outline, "#eeeeee");
    recorder(go);
    p.send(go, 0, "bang");
    EXPECT_EQ(records_of(), Lines{"bang"});
    records.clear();
    // A bang through the receive name must give the same output as one at the inlet.
    pd_typedmess(lib<GUI_FObject>(go)->rsym->s_thing, &s_bang, 0, nullptr);  // a click
    EXPECT_EQ(records_of(), Lines{"bang"});
    // Height comes before width here too.
    p.send(go, 0, "size 37 50");
    EXPECT_EQ(lib<VXTkButton>(go)->sy, 37);
    EXPECT_EQ(lib<VXTkButton>(go)->sx, 50);
    expect_quiet();
    EXPECT_FALSE(p.obj("vx/tk_button 1"));
    expect_error("expected symbol, got 1");
    EXPECT_FALSE(p.obj("vx/tk_button a b"));
    expect_error("got 2 args instead of at least 0, at most 1");
}
