// vx/print and every box typed as print: console lines, the prefix, the
// inner grid printer, redirection.
#include "patch_gui_support.hpp"

using namespace vxtest;

TEST_F(PatchGui, PrintWritesOneLinePerMessage) {
    t_object* o = box("print");
    ASSERT_TRUE(o);
    // named as the host's print in what the host says of it
    EXPECT_EQ(std::string(class_getname(pd_class(&o->ob_pd))), "print");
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
        {"get", "print: get\n"},
        {"grid 1 2", "print: grid 1 2\n"},
        {"symbol", "print: symbol \n"},
        {"float", "print: 0\n"},
        {"list 1 x", "print: 1 x\n"},
    };
    for (auto& c : cases) {
        con.clear();
        p.send(o, 0, c.msg);
        EXPECT_EQ(con.text, c.line) << c.msg;
    }
}

TEST_F(PatchGui, PrintKeepsLongMessagesWhole) {
    t_object* o = box("print long");
    std::string msg;
    for (int i = 0; i < 400; i++) msg += " " + std::to_string(1000 + i);
    con.clear();
    p.send(o, 0, "list x" + msg);
    EXPECT_EQ(con.text, "long: list x" + msg + "\n");
}

namespace {
std::vector<std::string> pieces;
void record_piece(const char* s) { pieces.push_back(s); }
}  // namespace

// The host sends each piece of a long line to its GUI as text of its own.
TEST_F(PatchGui, PrintCutsLongLinesBetweenCharacters) {
    t_object* o = box("print long");
    std::string msg;
    for (int i = 0; i < 300; i++) msg += " \xc3\xa9t\xc3\xa9";  // "été", two bytes to each é
    t_printhook was = STUFF->st_printhook;
    STUFF->st_printhook = record_piece;
    pieces.clear();
    p.send(o, 0, "list x" + msg);
    STUFF->st_printhook = was;
    std::string whole;
    for (const std::string& s : pieces) {
        ASSERT_FALSE(s.empty());
        EXPECT_NE(static_cast<unsigned char>(s[0]) & 0xC0, 0x80) << "a piece begins inside a character";
        whole += s;
    }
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
    EXPECT_TRUE(con.has("\nDim[4]: 0 1 2 3\n") || con.text.compare(0, 16, "Dim[4]: 0 1 2 3\n") == 0) << con.text;
    con.clear();
    p.send(three, 0, "float 1");
    EXPECT_EQ(con.text, "3: 1\n");
}

TEST_F(PatchGui, PrintCreation) {
    t_object* host = box("pd/print host");
    ASSERT_TRUE(host);
    EXPECT_EQ(std::string(class_getname(pd_class(&host->ob_pd))), "print");
    EXPECT_NE(pd_class(&host->ob_pd), pd_class(&box("print")->ob_pd));
    // several atoms make one prefix, as with the host's own print
    t_object* two = box("print a b");
    ASSERT_TRUE(two);
    con.clear();
    p.send(two, 0, "bang");
    EXPECT_EQ(con.text, "a b: bang\n");
    // a comma is part of the prefix, as with the host's print: no message
    // to the new box
    con.clear();
    t_object* comma = box("print x , y");
    ASSERT_TRUE(comma);
    expect_quiet();
    p.send(comma, 0, "symbol a\\ b");
    EXPECT_EQ(con.text, "x \\, y: symbol a\\ b\n");
}

TEST_F(PatchGui, RedirectedPrintWritesOnlyTheText) {
    t_object* o = box("print x");
    std::ostringstream s;
    lib<VXPrint>(o)->redirect(&s);
    con.clear();
    p.send(o, 0, "foo 1");
    p.send(o, 0, "2");
    expect_quiet();
    EXPECT_EQ(s.str(), "foo 12");
}
