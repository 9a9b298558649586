// What every object drawn in the patch window shares: receive names and hooks.
#include "patch_gui_support.hpp"

using namespace vxtest;

TEST_F(PatchGui, GuiObjectsHaveTheirOwnReceiveNames) {
    t_object* a = box("#see");
    t_object* b = box("display");
    t_symbol* ra = lib<GUI_FObject>(a)->rsym;
    t_symbol* rb = lib<GUI_FObject>(b)->rsym;
    EXPECT_NE(ra, rb);
    EXPECT_EQ(std::string(ra->s_name, 2), "vx");
    EXPECT_EQ(ra->s_thing, &a->ob_pd);
    // the name reaches inlet 0 like any message
    pd_typedmess(rb->s_thing, gensym("foo"), 0, nullptr);
    EXPECT_EQ(lib<Display>(b)->text.str(), "foo");
    glist_delete(p.canvas, gobj(b));
    EXPECT_EQ(rb->s_thing, nullptr);
}

TEST_F(PatchGui, GuiObjectHooks) {
    t_object* o = box("vx/tk_button");
    GUI_FObject* g = lib<GUI_FObject>(o);
    int x1, y1, x2, y2;
    gobj_getrect(gobj(o), p.canvas, &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 10, 74, 42}));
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
    EXPECT_EQ(gobj_click(gobj(o), p.canvas, 20, 20, 0, 0, 0, 1), 0);
    expect_quiet();
}
