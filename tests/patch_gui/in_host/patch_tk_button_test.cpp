// vx/tk_button.
#include "patch_gui_support.hpp"

using namespace vxtest;

// Checks a button's label, its bang output and its size message, then the creation arguments it
// refuses.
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
    // A click arrives as a bang to whatever is bound to the button's rsym, so the test sends one
    // there without a GUI.
    pd_typedmess(lib<GUI_FObject>(go)->rsym->s_thing, &s_bang, 0, nullptr);  // a click
    EXPECT_EQ(records_of(), Lines{"bang"});
    // Height comes first, then width.
    p.send(go, 0, "size 37 50");
    EXPECT_EQ(lib<VXTkButton>(go)->sy, 37);
    EXPECT_EQ(lib<VXTkButton>(go)->sx, 50);
    expect_quiet();
    EXPECT_FALSE(p.obj("vx/tk_button 1"));
    expect_error("expected symbol, got 1");
    EXPECT_FALSE(p.obj("vx/tk_button a b"));
    expect_error("got 2 args instead of at least 0, at most 1");
}
