// vx/mouse_spy and its proxy: the canvas's mouse and keys as messages.
#include "patch_gui_support.hpp"

using namespace vxtest;

// Sends a spy mouse, motion and key messages, directly or through its canvas's name, and compares
// what a wired recorder receives. Reports give y before x, then a flags word that the spy carries
// from one message to the next. The last test follows a proxy that outlives its spy.
TEST_F(PatchGui, MouseSpyTracksButtonsAndModifiers) {
    t_object* spy = box("vx/mouse_spy empty");
    recorder(spy);
    // The rows share one spy, so their order matters: the 2 set by modifier 1 stays in each later
    // report, and the key rows repeat the last position, 0 0. A modifier is reported doubled, 2 as
    // 4, and button 1 as 256.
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
    t_object* spy = box("vx/mouse_spy");
    recorder(spy);
    send_to(canvas_name(p.canvas), "key 1 97 0");
    EXPECT_EQ(records_of(), Lines{"keypress 0 0 0 a"});
    // one made with "empty" hears nothing until its proxy is bound
    records.clear();
    t_object* deaf = box("vx/mouse_spy empty");
    wire(deaf, "vxtest/record deaf");
    // Both spies are on this canvas, so one message shows that the first reports it and the second
    // does not.
    send_to(canvas_name(p.canvas), "mouse 5 6 1 0");
    EXPECT_TRUE(records_of("deaf").empty());
    EXPECT_EQ(records_of(), Lines{"position 6 5 256"});
}

TEST_F(PatchGui, DestroyedSpyLeavesItsProxySilentUntilTheClock) {
    t_symbol* name = gensym("vxtest-spied");
    t_object* spy = box("vx/mouse_spy vxtest-spied");
    recorder(spy);
    BFObject* proxy = lib<MouseSpy>(spy)->proxy;
    // The name is bound to nothing else, so s_thing is the proxy itself and not a list of
    // receivers.
    ASSERT_EQ(name->s_thing, &proxy->te.ob_pd);
    glist_delete(p.canvas, gobj(spy));
    ASSERT_EQ(name->s_thing, &proxy->te.ob_pd);
    MouseSpyProxy* px = static_cast<MouseSpyProxy*>(proxy->self);
    EXPECT_EQ(px->snd, nullptr);
    EXPECT_NE(px->clock, nullptr);
    // The name still leads to the proxy here, but with snd null nothing is passed on.
    send_to("vxtest-spied", "mouse 1 1 1 0");
    EXPECT_TRUE(records_of().empty());
    MouseSpyProxy::bye(proxy);  // what the clock does
    EXPECT_EQ(name->s_thing, nullptr);
}
