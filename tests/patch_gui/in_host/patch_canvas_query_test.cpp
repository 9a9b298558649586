// The canvas objects that read and change a canvas around them, in nested
// sub-patches and abstractions.
#include "patch_objects_support.hpp"
#include <cmath>

using namespace vxtest;
using Lines = std::vector<std::string>;

// The tests depend on this nesting: inner is box 0 of sub, and sub is box 1 of the top-level
// patch. From inner, level 0 is inner itself, 1 is sub, 2 the top-level patch, and 3 does not
// exist.
struct CanvasQuery : FolderPatch {
    t_glist* sub = nullptr;    // [pd sub] at (30, 40) in the top-level patch
    t_glist* inner = nullptr;  // [pd inner] at (5, 6) in sub
    void SetUp() override {
        FolderPatch::SetUp();
        // This recorder takes index 0, so sub's index is 1 and cannot be mistaken for a default of
        // zero. It also gives the loadbang test a box that is not a canvas.
        box_in(top(), "vxtest/record first");
        sub = reinterpret_cast<t_glist*>(box_in(top(), "pd sub", 30, 40));
        inner = reinterpret_cast<t_glist*>(box_in(sub, "pd inner", 5, 6));
        records.clear();
    }
    // Every call leaves its object and recorder behind in c. They are appended, so the positions
    // of earlier boxes hold, but the number of boxes in c grows.
    Lines ask(t_glist* c, const std::string& text, const std::string& msg = "bang") {
        t_object* o = recorded(c, text, 1, "q");
        EXPECT_TRUE(o) << text << console.text;
        records.clear();
        // Creation can succeed although the level leads nowhere; the failure then shows up on this
        // message.
        if (o) send_to(o, msg);
        return records;
    }
};

TEST_F(CanvasQuery, EachObjectAnswersForTheCanvasItsLevelChooses) {
    // The canvas is given as a pointer to member, so a row names a field of the fixture and is
    // resolved when it runs. Levels are rounded and not cut off: 1.5 from inner climbs two steps
    // to the top-level patch. Negative levels count as 0.
    struct Case { const char* text; t_glist* CanvasQuery::*where; Lines want; } cases[] = {
        {"vx/canvas_filename", &CanvasQuery::inner, {"q0: symbol inner"}},
        {"vx/canvas_filename 1", &CanvasQuery::inner, {"q0: symbol sub"}},
        {"vx/canvas_filename 1.5", &CanvasQuery::inner, {"q0: symbol vxtest.pd"}},
        {"vx/canvas_filename -0.5", &CanvasQuery::inner, {"q0: symbol inner"}},
        {"vx/canvas_filename -7", &CanvasQuery::inner, {"q0: symbol inner"}},
        {"vx/canvas_getpos", &CanvasQuery::inner, {"q0: list 5 6"}},
        {"vx/canvas_getpos 1", &CanvasQuery::inner, {"q0: list 30 40"}},
        {"vx/canvas_index", &CanvasQuery::sub, {"q0: float 1"}},
        {"vx/canvas_index", &CanvasQuery::inner, {"q0: float 0"}},
        {"vx/canvas_edit_mode", &CanvasQuery::sub, {"q0: float 0"}},
        {"vx/canvas_isselected", &CanvasQuery::sub, {"q0: float 0"}},
    };
    for (auto& c : cases) EXPECT_EQ(ask(this->*c.where, c.text), c.want) << c.text;
}

TEST_F(CanvasQuery, CountIncludesTheQueryingObject) {
    t_glist* empty = reinterpret_cast<t_glist*>(box_in(inner, "pd empty"));
    // the query and its recorder
    EXPECT_EQ(ask(empty, "vx/canvas_count"), Lines{"q0: float 2"});
    // inner holds [pd empty] alone
    EXPECT_EQ(ask(empty, "vx/canvas_count 1"), Lines{"q0: float 1"});
}

TEST_F(CanvasQuery, EveryBangReadsTheCanvasAnew) {
    t_object* pos = recorded(inner, "vx/canvas_getpos 1", 1, "pos");
    t_object* edit = recorded(sub, "vx/canvas_edit_mode", 1, "edit");
    t_object* sel = recorded(sub, "vx/canvas_isselected", 1, "sel");
    // The fields are changed directly, without a message to the objects, so the new answers can
    // only come from reading the canvas again at the bang.
    sub->gl_obj.te_xpix = 70;
    sub->gl_edit = 1;
    records.clear();
    send_to(pos, "bang");
    send_to(edit, "bang");
    send_to(sel, "bang");
    EXPECT_EQ(records, (Lines{"pos0: list 70 40", "edit0: float 1", "sel0: float 0"}));
    sub->gl_edit = 0;
}

TEST_F(CanvasQuery, DollarZeroIsThatOfTheEnclosingEnvironment) {
    folder.write("zabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 vx/canvas_dollarzero;\n"
                            "#X obj 10 40 vxtest/record z;\n#X connect 0 0 1 0;\n");
    t_glist* abs = reinterpret_cast<t_glist*>(box_in(sub, "zabs"));
    ASSERT_TRUE(abs) << console.text;
    records.clear();
    send_to(nth_box(abs, 0), "bang");
    // The abstraction has an environment of its own, so $0 is its own number and not that of the
    // patch around it.
    EXPECT_EQ(records, Lines{"z: float " + std::to_string(canvas_getenv(abs)->ce_dollarzero)});
    // An abstraction is named by its file and counted in its parent.
    EXPECT_EQ(ask(abs, "vx/canvas_filename"), Lines{"q0: symbol zabs.pd"});
    // The abstraction was added to sub after inner, hence index 1.
    EXPECT_EQ(ask(abs, "vx/canvas_index"), Lines{"q0: float 1"});
    EXPECT_EQ(ask(abs, "vx/canvas_filename 1"), Lines{"q0: symbol sub"});
    records.clear();
    ask(inner, "vx/canvas_dollarzero 2");
    // A sub-patch such as sub or inner has no environment; Pd climbs to the nearest canvas that
    // has one, so from inside inner this is the top-level patch's $0.
    EXPECT_EQ(ask(inner, "vx/canvas_dollarzero 2"),
              Lines{"q0: float " + std::to_string(canvas_getenv(top())->ce_dollarzero)});
}

TEST_F(CanvasQuery, ChainsThatEndTooEarlyAreRefusedAtEachRequest) {
    // The two errors differ in where the chain ends. From inner, level 3 finds no canvas at all;
    // level 2 finds the top-level patch, which has no parent in which it could be selected or
    // counted. A null error marks the row that must answer.
    struct Case { const char* text; t_glist* CanvasQuery::*where; const char* error; } cases[] = {
        {"vx/canvas_getpos 3", &CanvasQuery::inner, "no such canvas"},
        {"vx/canvas_getpos 1", &CanvasQuery::sub, nullptr},
        {"vx/canvas_isselected 2", &CanvasQuery::inner, "chosen canvas is not in any canvas"},
        {"vx/canvas_index 1", &CanvasQuery::sub, "chosen canvas is not in any canvas"},
        {"vx/canvas_count 2", &CanvasQuery::sub, "no such canvas"},
    };
    // The objects are made without complaint, as ask expects; the level is checked on each bang,
    // and a refusal sends nothing from the outlet.
    for (auto& c : cases) {
        console.clear();
        Lines got = ask(this->*c.where, c.text);
        if (c.error) {
            EXPECT_EQ(got, Lines{}) << c.text;
            EXPECT_TRUE(console.has(c.error)) << c.text << console.text;
        } else {
            EXPECT_EQ(got.size(), 1u) << c.text;
        }
    }
    // The top-level patch answers where no parent is needed.
    EXPECT_EQ(ask(top(), "vx/canvas_getpos"), Lines{"q0: list 0 0"});
    EXPECT_EQ(ask(top(), "vx/canvas_edit_mode"), Lines{"q0: float 0"});
}

TEST_F(CanvasQuery, CreationArgumentsAndMessagesAreChecked) {
    // These are refused at creation, unlike a level that is merely too high for the canvas. 3e9 is
    // a valid float but exceeds the largest 32-bit int, 2147483647.
    struct Case { const char* text; const char* error; } cases[] = {
        {"vx/canvas_getpos 1 2", "got 2 args instead of at least 0, at most 1"},
        {"vx/canvas_count x", "expected float, got x"},
        {"vx/canvas_index 3e9", "is out of range"},
    };
    for (auto& c : cases) {
        console.clear();
        EXPECT_FALSE(box_in(sub, c.text)) << c.text;
        EXPECT_TRUE(console.has(c.error)) << c.text << console.text;
    }
}

TEST_F(CanvasQuery, SetPosMovesTheBoxOfTheChosenCanvas) {
    t_object* set = box_in(inner, "vx/canvas_setpos 1");
    t_object* set_top = box_in(inner, "vx/canvas_setpos 2");
    send_to(set, "100 50");
    EXPECT_EQ(sub->gl_obj.te_xpix, 100);
    EXPECT_EQ(sub->gl_obj.te_ypix, 50);
    EXPECT_EQ(ask(inner, "vx/canvas_getpos 1"), Lines{"q0: list 100 50"});
    // Halves round away from zero: 10.5 becomes 11 and -3.5 becomes -4.
    send_to(set, "10.5 -3.5");
    EXPECT_EQ(sub->gl_obj.te_xpix, 11);
    EXPECT_EQ(sub->gl_obj.te_ypix, -4);
    // The rows run in order on one box, so each expected position continues from the row before.
    // 40000 does not fit Pd's 16-bit box coordinates. x is stored before y is checked, so "0
    // 40000" moves x to 0 and then fails, and the later rows expect 0 as well.
    struct Case { const char* msg; const char* error; int x, y; } cases[] = {
        {"40000 0", "value 40000.000000 is out of range", 11, -4},
        {"0 40000", "value 40000.000000 is out of range", 0, -4},  // x is kept
        {"7", "wrong number of args", 0, -4},
        {"1 2 3", "wrong number of args", 0, -4},
        {"list a 2", "expected float, got a", 0, -4},
    };
    for (auto& c : cases) {
        console.clear();
        send_to(set, c.msg);
        EXPECT_TRUE(console.has(c.error)) << c.msg << console.text;
        EXPECT_EQ(sub->gl_obj.te_xpix, c.x) << c.msg;
        EXPECT_EQ(sub->gl_obj.te_ypix, c.y) << c.msg;
    }
    console.clear();
    send_to(set_top, "3 4");
    // The report does not undo the move: the top-level patch is in no canvas, but its coordinates
    // are set to 3 and 4 all the same.
    EXPECT_TRUE(console.has("chosen canvas is not in any canvas")) << console.text;
    EXPECT_EQ(top()->gl_obj.te_xpix, 3);
    EXPECT_EQ(top()->gl_obj.te_ypix, 4);
}

TEST_F(CanvasQuery, SetGopPassesTheTruncatedFlag) {
    t_object* gop = box_in(inner, "vx/canvas_setgop 1");
    // The number is cut towards zero before it is used as a flag: 1.9 becomes 1 and turns the
    // graph on, while -0.5 becomes 0 and turns it off.
    send_to(gop, "1.9");
    EXPECT_TRUE(sub->gl_isgraph);
    // a graph on parent is still found and measured by the queries
    EXPECT_EQ(ask(inner, "vx/canvas_index 1"), Lines{"q0: float 1"});
    send_to(gop, "-0.5");
    EXPECT_FALSE(sub->gl_isgraph);
    console.clear();
    send_to(box_in(inner, "vx/canvas_setgop 9"), "1");
    EXPECT_TRUE(console.has("no such canvas")) << console.text;
}

TEST_F(CanvasQuery, SetGopTakesFloatsBeyondAnyFlag) {
    // Numbers no int holds, and NaN, still make a flag: on for any nonzero one.
    t_object* gop = box_in(inner, "vx/canvas_setgop 1");
    // The first five rows alternate between on and off, so one that changed nothing would fail.
    // 0.5 is cut to 0 and NaN counts as off, while 1e10 and the infinities are on although no int
    // can hold them.
    struct Case { t_float f; bool graph; } cases[] = {
        {1e10f, true}, {0.5f, false}, {-INFINITY, true}, {NAN, false}, {INFINITY, true}, {-1e10f, true},
    };
    for (auto& c : cases) {
        // The float goes straight to the object, so infinities and NaN arrive without passing
        // through message text.
        pd_float(&gop->ob_pd, c.f);
        EXPECT_EQ(bool(sub->gl_isgraph), c.graph) << c.f;
    }
}

TEST_F(CanvasQuery, LoadbangReachesTheSubCanvasesFromAPosition) {
    // sub holds: inner, [pd a], [pd b], each sub-canvas with a loadbang recorder.
    for (const char* name : {"a", "b"}) box_in(sub, std::string("pd ") + name);
    int k = 0;
    // Treating every box as a canvas is right only at this point, when sub holds nothing but
    // inner, a and b. Their recorders become lb0, lb1 and lb2 after their position.
    for (t_gobj* g = sub->gl_list; g; g = g->g_next, k++) {
        t_glist* c = reinterpret_cast<t_glist*>(g);
        t_object* lb = box_in(c, "loadbang");
        connect_in(c, lb, 0, box_in(c, "vxtest/record lb" + std::to_string(k)), 0);
    }
    t_object* loader = box_in(top(), "vx/canvas_loadbang 0");
    // This one lies in inner and addresses sub by level 1, so sub's own list of boxes stays as it
    // was numbered.
    t_object* sub_loader = box_in(inner, "vx/canvas_loadbang 1");
    // The message is the position to start from: 0.5 leaves out position 0 and begins with lb1,
    // and 3 is past the last sub-canvas, so nothing is sent.
    struct Case { t_object* o; const char* msg; Lines want; } cases[] = {
        {sub_loader, "0", {"lb0: bang", "lb1: bang", "lb2: bang"}},
        {sub_loader, "0.5", {"lb1: bang", "lb2: bang"}},
        {sub_loader, "2", {"lb2: bang"}},
        {sub_loader, "3", {}},
        // the recorder before sub does not count as a canvas
        {loader, "0", {"lb0: bang", "lb1: bang", "lb2: bang"}},
    };
    for (auto& c : cases) {
        records.clear();
        send_to(c.o, c.msg);
        // the loadbangs of the sub-canvases' own sub-canvases come first
        Lines got;
        // Only the recorders made for this test are compared; other recorders in the patch may
        // have added lines too.
        for (auto& r : records)
            if (r.compare(0, 2, "lb") == 0) got.push_back(r);
        EXPECT_EQ(got, c.want) << c.msg;
    }
}

TEST_F(CanvasQuery, SendForwardsEveryMessageButGet) {
    t_object* send = box_in(inner, "vx/canvas_send 1");
    send_to(send, "obj 10 10 vxtest/record made");
    ASSERT_TRUE(last_box(sub));
    // The message was run by sub and not by the sender's own canvas: inner is box 0 there, so the
    // new box is number 1.
    EXPECT_EQ(last_box(sub), nth_box(sub, 1));
    console.clear();
    send_to(send, "get x");  // the attribute query's, not the canvas's
    EXPECT_TRUE(console.has("[vx/canvas_send 1] inlet 0 method get")) << console.text;
    console.clear();
    send_to(send, "bang");  // reaches the canvas as it is
    EXPECT_TRUE(console.has("no method for 'bang'")) << console.text;
    // A message that deletes the sender itself.
    t_object* clear = box_in(inner, "vx/canvas_send");
    // The sender is freed while its own method is forwarding the message, so the object must not
    // be touched after the call; the test too looks only at the canvas.
    send_to(clear, "clear");
    EXPECT_EQ(inner->gl_list, nullptr);
}

TEST_F(CanvasQuery, SendMayDeleteItsOwnCanvas) {
    // clear deletes the sender with the rest of its canvas; then a level up
    // deletes the canvas the sender lies in.
    send_to(box_in(inner, "vx/canvas_send"), "clear");
    EXPECT_EQ(inner->gl_list, nullptr);
    // inner is empty but still exists, so it can take a new sender. Level 1 then clears sub, which
    // frees inner together with the sender inside it.
    send_to(box_in(inner, "vx/canvas_send 1"), "clear");
    EXPECT_EQ(sub->gl_list, nullptr);
    // The canvas was freed by the line before last, so the fixture drops its dangling pointer; sub
    // itself is still in the top-level patch.
    inner = nullptr;
}

TEST_F(CanvasQuery, WindowObjectsCheckTheirArgumentsAndCanvas) {
    struct Case { const char* text; const char* error; } refused[] = {
        {"vx/canvas_hohoho", "got 0 args instead of 1"},
        {"vx/canvas_hehehe", "got 0 args instead of 1"},
        {"vx/canvas_hehehe 1 2", "got 2 args instead of 1"},
        {"vx/canvas_xid 1 2", "got 2 args instead of at least 0, at most 1"},
    };
    // A wrong number of arguments stops creation, so there is no box, in contrast to the messages
    // below, which go to objects that exist.
    for (auto& c : refused) {
        console.clear();
        EXPECT_FALSE(box_in(sub, c.text)) << c.text;
        EXPECT_TRUE(console.has(c.error)) << c.text << console.text;
    }
    t_object* ho = box_in(sub, "vx/canvas_hohoho 0");
    // Level 5 lies beyond the top-level patch, but that is not checked here; the error comes with
    // the first complete message.
    t_object* far = box_in(sub, "vx/canvas_hohoho 5");
    t_object* he = box_in(sub, "vx/canvas_hehehe 5");
    struct Msg { t_object* o; const char* msg; const char* error; } msgs[] = {
        {ho, "1 2 3", "got 3 args instead of 4"},
        {ho, "bang", "got 0 args instead of 4"},
        {ho, "1 2 3 x", "expected float, got x"},
        {ho, "hide 1", "got 1 args instead of 0"},
        {far, "1 2 3 4", "no such canvas"},
        {he, "400", "no such canvas"},
    };
    for (auto& m : msgs) {
        console.clear();
        send_to(m.o, m.msg);
        EXPECT_TRUE(console.has(m.error)) << m.msg << console.text;
    }
    // Without a window the rectangle commands go nowhere, but the calls are whole.
    send_to(ho, "1 2 3 4");
    send_to(ho, "hide");
}

TEST_F(CanvasQuery, HeHeHeSetsTheWidthAndGrowsTheHeight) {
    t_object* he = box_in(sub, "vx/canvas_hehehe 0");
    // The width becomes 632 whatever is asked. The height only grows: 400 raises 300 to 400, while
    // 200 or 250.9 leave it at 300. 1e30 is held to 1000000000, which still fits an int after the
    // top edge of 20 is added.
    struct Case { int w, h; const char* msg; int want_w, want_h; } cases[] = {
        {500, 300, "400", 632, 400},
        {500, 300, "200", 632, 300},
        {632, 400, "300", 632, 400},
        {500, 300, "250.9", 632, 300},
        {500, 300, "1e30", 632, 1000000000},  // capped, not overflowed
    };
    for (auto& c : cases) {
        // A corner away from zero tells a size from a coordinate: code that stored the height as
        // the bottom edge would be off by 20.
        sub->gl_screenx1 = 10;
        sub->gl_screeny1 = 20;
        sub->gl_screenx2 = 10 + c.w;
        sub->gl_screeny2 = 20 + c.h;
        send_to(he, c.msg);
        EXPECT_EQ(sub->gl_screenx2 - sub->gl_screenx1, c.want_w) << c.msg;
        EXPECT_EQ(sub->gl_screeny2 - sub->gl_screeny1, c.want_h) << c.msg;
    }
}

TEST_F(CanvasQuery, XidObjectsHaveReceiveNamesOfTheirOwn) {
    t_object* a = recorded(inner, "vx/canvas_xid", 3, "a");
    t_object* b = recorded(inner, "vx/canvas_xid 1", 3, "b");
    char name[64];
    // The receive name contains the object's address in hexadecimal, so two such objects in one
    // canvas never share a name while both exist.
    std::snprintf(name, sizeof name, "vx/canvas_xid:%lx", (unsigned long)(uintptr_t)a);
    records.clear();
    // an answer needs no request: it is output as it comes
    send_to(gensym(name)->s_thing, "xid 0x11 0x22");
    char path[64];
    std::snprintf(path, sizeof path, ".x%lx", (unsigned long)(uintptr_t)inner);
    // Output runs from right to left: the canvas's window path, then the second identifier, then
    // the first. Object b hears nothing, as the name belongs to a alone.
    EXPECT_EQ(records, (Lines{std::string("a2: symbol ") + path, "a1: symbol 0x22", "a0: symbol 0x11"}));
    records.clear();
    std::snprintf(name, sizeof name, "vx/canvas_xid:%lx", (unsigned long)(uintptr_t)b);
    send_to(gensym(name)->s_thing, "xid 1 2");
    // The numbers 1 and 2 are floats, not symbols, and the whole answer is refused, so not even
    // the path is sent.
    EXPECT_EQ(records, Lines{});
    EXPECT_TRUE(console.has("expected symbol, got 1")) << console.text;
    // the name goes with the object
    glist_delete(inner, &b->te_g);
    // Pd keeps symbols once they are made, so the name can still be looked up; an empty s_thing
    // shows that deletion unbound the object and no later answer can reach freed memory.
    EXPECT_EQ(gensym(name)->s_thing, nullptr);
}
