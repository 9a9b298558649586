// vx/error, vx/find_file, vx/propertybang, vx/object_bbox and vx/lol in
// patches with sub-patches and abstractions.
#include "patch_objects_support.hpp"
#include <algorithm>

using namespace vxtest;
using Lines = std::vector<std::string>;

// Runs small patch utilities in generated patch files and checks what they send, print or move.
// Fixtures write files into a folder, make boxes in the top-level patch with box_in, and find the
// objects inside an abstraction by their index with nth_box, so the order of boxes in the written
// text matters. Messages go in through send_to; recorder boxes fill the shared records and errors
// land in console, and tests clear these before the output they compare. The last test looks
// instead at the class table and at host changes made during start-up.
struct ErrorTest : FolderPatch {
    // Set by make and owned by the patch; null if the abstraction could not be created.
    t_glist* abs = nullptr;
    // [eabs 1 2] holding [pd sub] holding the box text.
    t_object* make(const std::string& text) {
        // The file is written anew on each call, so the abstraction made next holds the new box
        // text.
        folder.write("eabs.pd", "#N canvas 0 0 300 200 10;\n#N canvas 0 0 300 200 sub 0;\n#X obj 10 10 " + text +
                                    ";\n#X restore 10 10 pd sub;\n");
        abs = reinterpret_cast<t_glist*>(box_in(top(), "eabs 1 2"));
        EXPECT_TRUE(abs) << console.text;
        console.clear();
        // Box 0 of the abstraction is [pd sub], and box 0 of that is the object under test. The
        // cast works because a glist begins with its own box.
        return abs ? nth_box(reinterpret_cast<t_glist*>(nth_box(abs, 0)), 0) : nullptr;
    }
};

TEST_F(ErrorTest, FormatsAgainstTheEnclosingAbstraction) {
    // The two atoms 1 2 in the reports are the abstraction's creation arguments. %d cuts 5.7 to 5,
    // and atoms beyond the format's needs, such as extra, are dropped. uplevel takes its level
    // first and formats the rest, so "uplevel 1 7" prints 7 against the next patch outwards; a
    // level of -3 acts like 0.
    struct Case { const char* box; const char* msg; const char* want; } cases[] = {
        {"vx/error value %d is out of range", "300", "error: [eabs 1 2]: value 300 is out of range"},
        {"vx/error value %d is out of range", "5.7", "error: [eabs 1 2]: value 5 is out of range"},
        {"vx/error", "1 2", "error: [eabs 1 2]: \n"},
        {"vx/error plain 3", "bang", "error: [eabs 1 2]: plain 3\n"},
        {"vx/error 100%% sure", "bang", "error: [eabs 1 2]: 100% sure"},
        {"vx/error %s and %d", "list x 4 extra", "error: [eabs 1 2]: x and 4\n"},
        {"vx/error at %d", "uplevel 1 7", "error: [???]: at 7"},  // a top-level patch has no box
        {"vx/error at %d", "uplevel -3 7", "error: [eabs 1 2]: at 7"},
    };
    for (auto& c : cases) {
        // Each case gets its own abstraction, and make empties the console after building it.
        t_object* o = make(c.box);
        send_to(o, c.msg);
        EXPECT_TRUE(console.has(c.want)) << c.box << " / " << c.msg << "\n" << console.text;
    }
}

TEST_F(ErrorTest, FailuresAreReportedAgainstTheObject) {
    struct Case { const char* box; const char* msg; const char* want; } cases[] = {
        {"vx/error at %d", "bang", "[vx/error at %d] inlet 0 method bang: not enough args"},
        {"vx/error at %d", "symbol x", "expected float in $1"},
        {"vx/error at %d", "uplevel 2 7", "can't uplevel 2 times"},
        {"vx/error at %d", "uplevel", "got 0 args instead of at least 1"},
        {"vx/error at %ld", "1", "can't use length modifier 'l' in the context of pd"},
    };
    for (auto& c : cases) {
        t_object* o = make(c.box);
        send_to(o, c.msg);
        EXPECT_TRUE(console.has(c.want)) << c.box << " / " << c.msg << "\n" << console.text;
        // When the format or level is at fault, the report names the vx/error object and must not
        // look like one from the abstraction.
        EXPECT_FALSE(console.has("[eabs")) << c.msg;
    }
}

// Searches need two separate places: the patch's own folder, which holds near.txt, and a data
// folder that is added to the library's search path. secret.txt lies one step above that data
// folder, where a search must not reach.
struct FindFileTest : FolderPatch {
    Folder data;
    std::string here;
    void SetUp() override {
        FolderPatch::SetUp();
        folder.write("near.txt", "x");
        mkdir((data.path + "/in").c_str(), 0700);
        data.write("in/far.txt", "x");
        data.write("secret.txt", "x");
        // Just the inner folder is registered, which leaves secret.txt outside.
        vx_data_path.push_back(data.path + "/in");
        char buf[4096];
        here = getcwd(buf, sizeof buf) ? buf : ".";
    }
    // The path list is shared by all tests, so the entry added in SetUp has to come off again; it
    // must still be the last one.
    void TearDown() override { vx_data_path.pop_back(); }
};

TEST_F(FindFileTest, ResolvesInOrderOrBangs) {
    // The finder sits in a sub-patch, which has no file of its own, so near.txt is found in the
    // folder of the patch around it.
    t_glist* sub = reinterpret_cast<t_glist*>(box_in(top(), "pd sub"));
    // Outlet 0 gives the full path of a file that was found and outlet 1 bangs for one that was
    // not; the recorder labels them f0 and f1.
    t_object* f = recorded(sub, "vx/find_file", 2, "f");
    mkdir((folder.path + "/adir").c_str(), 0700);
    mkdir((data.path + "/in/ddir").c_str(), 0700);
    struct Case { std::string name; Lines want; } cases[] = {
        {"near.txt", {"f0: symbol " + folder.path + "/near.txt"}},
        {folder.path + "/near.txt", {"f0: symbol " + folder.path + "/near.txt"}},
        {"far.txt", {"f0: symbol " + data.path + "/in/far.txt"}},
        {"nowhere.txt", {"f1: bang"}},
        // folders are no files
        {"adir", {"f1: bang"}},
        {"ddir", {"f1: bang"}},
        // a data folder does not lead out of itself
        {"../secret.txt", {"f1: bang"}},
    };
    for (auto& c : cases) {
        records.clear();
        t_atom a;
        // The atom is built directly, so the name reaches the object whole and is not parsed as
        // message text.
        SETSYMBOL(&a, gensym(c.name.c_str()));
        pd_typedmess(&f->ob_pd, &s_symbol, 1, &a);
        EXPECT_EQ(records, c.want) << c.name << console.text;
    }
    console.clear();
    // Level 2 goes out past the top-level patch, which is an error and not a failed search:
    // neither outlet sends.
    t_object* far = recorded(sub, "vx/find_file 2", 2, "g");
    records.clear();
    send_to(far, "symbol near.txt");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(console.has("no such canvas")) << console.text;
    console.clear();
    EXPECT_FALSE(box_in(sub, "vx/find_file 1 2"));
    EXPECT_TRUE(console.has("got 2 args instead of at least 0, at most 1")) << console.text;
}

TEST_F(FindFileTest, NamesLongerThanAnyPathAreFoundNowhere) {
    t_object* f = recorded(top(), "vx/find_file", 2, "f");
    // No such files exist, so the answer must be a plain bang at every length, with the name
    // neither cut short nor refused with an error.
    for (size_t len : {999, 5000, 20000}) {
        records.clear();
        t_atom a;
        SETSYMBOL(&a, gensym(std::string(len, 'a').c_str()));
        pd_typedmess(&f->ob_pd, &s_symbol, 1, &a);
        EXPECT_EQ(records, Lines{"f1: bang"}) << len;
    }
}

TEST_F(FindFileTest, LevelsChooseTheFolderSearchedFirst) {
    // An abstraction in a folder of its own: its level 0 is that folder.
    mkdir((folder.path + "/lib").c_str(), 0700);
    folder.write("lib/only_lib.txt", "x");
    // The same name exists in both folders, so the path that comes out tells which folder was
    // searched first.
    folder.write("lib/near.txt", "x");
    // Boxes 0 and 1 are the finders for levels 0 and 1, and their first outlets lead to the
    // recorders f0 and f1.
    folder.write("lib/fabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 vx/find_file;\n#X obj 10 40 vx/find_file 1;\n"
                                "#X obj 10 70 vxtest/record f0;\n#X obj 60 70 vxtest/record f1;\n"
                                "#X connect 0 0 2 0;\n#X connect 1 0 3 0;\n");
    t_glist* abs = reinterpret_cast<t_glist*>(box_in(top(), "lib/fabs"));
    ASSERT_TRUE(abs) << console.text;
    records.clear();
    send_to(nth_box(abs, 0), "symbol near.txt");
    send_to(nth_box(abs, 1), "symbol near.txt");
    EXPECT_EQ(records, (Lines{"f0: symbol " + folder.path + "/lib/near.txt", "f1: symbol " + folder.path + "/near.txt"}));
}

TEST(SysGui, OnlyListsAreCommands) {
    Patch patch;
    Console console;
    t_object* g = patch.obj("vx/sys_gui");
    ASSERT_TRUE(g);
    // The message's selector is set, not list, so it must not be taken as a command.
    patch.send(g, 0, "set x 1");
    EXPECT_TRUE(console.has("method 'set' not found")) << console.text;
    console.clear();
    EXPECT_FALSE(patch.obj("vx/sys_gui 1"));
    EXPECT_TRUE(console.has("got 1 args instead of 0")) << console.text;
}

struct PropertyBangTest : FolderPatch {
    void SetUp() override {
        FolderPatch::SetUp();
        // The box order gives the indices used below: 0 and 1 are the bangers, 2 and 3 their
        // recorders, and 4 is [pd sub], whose own boxes count from 0 again.
        folder.write("pabs.pd", "#N canvas 0 0 300 200 10;\n#X obj 10 10 vx/propertybang;\n"
                                "#X obj 10 40 vx/propertybang;\n#X obj 10 70 vxtest/record p0;\n"
                                "#X obj 60 70 vxtest/record p1;\n#N canvas 0 0 300 200 sub 0;\n"
                                "#X obj 10 10 vx/propertybang;\n#X obj 10 40 vxtest/record psub;\n"
                                "#X connect 0 0 1 0;\n#X restore 10 100 pd sub;\n"
                                "#X connect 0 0 2 0;\n#X connect 1 0 3 0;\n");
    }
    void properties(t_glist* of, t_glist* in) {
        records.clear();
        // Calls the function the host runs when Properties is chosen for a canvas, so no menu or
        // window is needed.
        class_getpropertiesfn(canvas_class)(&of->gl_gobj, in);
    }
};

TEST_F(PropertyBangTest, PropertiesBangTheAbstractionsObjectsInAddressOrder) {
    t_glist* abs = reinterpret_cast<t_glist*>(box_in(top(), "pabs"));
    ASSERT_TRUE(abs) << console.text;
    properties(abs, top());
    t_object* a = nth_box(abs, 0);
    t_object* b = nth_box(abs, 1);
    // Addresses differ from run to run, so the expected order is worked out from the objects
    // themselves.
    Lines want = a < b ? Lines{"p0: bang", "p1: bang"} : Lines{"p1: bang", "p0: bang"};
    // the one inside [pd sub] belongs to the abstraction too
    t_glist* sub = reinterpret_cast<t_glist*>(nth_box(abs, 4));
    t_object* s = nth_box(sub, 0);
    // Inserts psub at index 0, 1 or 2 by its address. If a < s < b, it goes to 1 and the result is
    // p0, psub, p1.
    want.insert(want.begin() + (s < std::min(a, b) ? 0 : s < std::max(a, b) ? 1 : 2), "psub: bang");
    EXPECT_EQ(records, want);
    // Properties of the sub-patch itself open the host's dialog.
    properties(sub, abs);
    EXPECT_TRUE(records.empty());
    // Once every one is gone the abstraction has the host's dialog again.
    glist_delete(sub, &s->te_g);
    glist_delete(abs, &a->te_g);
    glist_delete(abs, &b->te_g);
    properties(abs, top());
    EXPECT_TRUE(records.empty());
    // A top-level patch has no parent, hence the null owner.
    properties(top(), nullptr);
    EXPECT_TRUE(records.empty());
    console.clear();
    // The object answers to Properties alone; a bang at its inlet is an unknown message.
    send_to(box_in(top(), "vx/propertybang"), "bang");
    EXPECT_TRUE(console.has("method 'bang' not found")) << console.text;
}

TEST_F(FolderPatch, ObjectBBoxMeasuresBoxesOfItsCanvas) {
    // Creation order sets the index: this box is 0, the two of the same name are 1 and 2, the
    // value box 3, the sub-patch 4 and the measuring object 5.
    t_object* r = box_in(top(), "r vxtest_bbox_one", 40, 50);
    box_in(top(), "r vxtest_bbox_two");
    box_in(top(), "r vxtest_bbox_two");
    box_in(top(), "value vxtest_bbox_value");
    t_glist* sub = reinterpret_cast<t_glist*>(box_in(top(), "pd sub"));
    box_in(sub, "r vxtest_bbox_sub");
    t_object* bb = recorded(top(), "vx/object_bbox", 1, "bb");
    // Builds the line the recorder should hold from the host's own rectangle, so the test does not
    // depend on font sizes.
    auto rect = [&](t_object* o) {
        int x1, y1, x2, y2;
        gobj_getrect(&o->te_g, top(), &x1, &y1, &x2, &y2);
        std::ostringstream os;
        os << "bb0: list " << x1 << " " << y1 << " " << x2 << " " << y2;
        return os.str();
    };
    // A number picks a box by index and a symbol picks it by receive name. 5.5 gives box 5 and
    // -0.4 gives box 0, but -0.5 already counts as negative. A symbol must lead to exactly one
    // patchable box on this very canvas, and each way of failing has its own message.
    struct Case { const char* msg; Lines want; const char* error; } cases[] = {
        {"0", {rect(r)}, nullptr},
        {"-0.4", {rect(r)}, nullptr},
        {"5.5", {rect(bb)}, nullptr},  // itself
        {"symbol vxtest_bbox_one", {rect(r)}, nullptr},
        {"-0.5", {}, "can't use a negative index"},
        {"7", {}, "past the end of the list of objects of this canvas"},
        {"symbol vxtest_bbox_none", {}, "no such object"},
        {"symbol vxtest_bbox_two", {}, "multiple such objects"},
        {"symbol vxtest_bbox_sub", {}, "object is not in this canvas"},
        {"symbol vxtest_bbox_value", {}, "not a patchable object"},
    };
    for (auto& c : cases) {
        records.clear();
        console.clear();
        send_to(bb, c.msg);
        EXPECT_EQ(records, c.want) << c.msg;
        if (c.error) {
            EXPECT_TRUE(console.has(c.error)) << c.msg << console.text;
        }
    }
}

// [labs] with two outlets, in the top-level patch.
struct LolTest : FolderPatch {
    t_glist* abs = nullptr;
    void make(int noutlets, const std::string& lol) {
        std::string t = "#N canvas 0 0 300 200 10;\n#X obj 10 10 " + lol + ";\n";
        // Outlets stand 50 apart from left to right, and Pd numbers them by that horizontal order.
        for (int i = 0; i < noutlets; i++) t += "#X obj " + std::to_string(10 + 50 * i) + " 100 outlet;\n";
        // The recorder comes after vx/lol and the outlets, so its index is noutlets + 1: with two
        // outlets it is box 3.
        t += "#X obj 10 50 vxtest/record lol;\n#X connect 0 0 " + std::to_string(noutlets + 1) + " 0;\n";
        folder.write("labs.pd", t);
        abs = reinterpret_cast<t_glist*>(box_in(top(), "labs"));
        ASSERT_TRUE(abs) << console.text;
    }
    t_object* comment(int x, int y, const std::string& text) {
        std::vector<t_atom> v = atoms(std::to_string(x) + " " + std::to_string(y) + " " + text);
        // Sends the canvas the message that places a comment at x, y; the new comment is then the
        // last box of the list.
        pd_typedmess(&top()->gl_pd, gensym("text"), int(v.size()), v.data());
        return last_box(top());
    }
};

TEST_F(LolTest, CommentsTakeAWireIntoTheirLeftInlet) {
    make(2, "vx/lol 1");
    t_object* c = comment(100, 100, "hello");
    // Comments have an inlet here because of the c_firstin setting on the text class, which the
    // last test checks.
    EXPECT_EQ(obj_ninlets(c), 1);
    connect_in(top(), &abs->gl_obj, 1, c, 0);
    EXPECT_TRUE(canvas_isconnected(top(), &abs->gl_obj, 1, c, 0));
}

TEST_F(LolTest, BoxAlignStacksTheReachedBoxesByTheirFormerHeight) {
    make(2, "vx/lol 1");
    t_object* low = comment(300, 90, "c");
    t_object* high = comment(200, 10, "a");
    t_object* mid = comment(5, 50, "b");
    // The wiring order differs from the vertical order on purpose, so a result that merely follows
    // the wires would fail. Outlet 1 is the one named in vx/lol 1.
    for (t_object* c : {low, high, mid}) connect_in(top(), &abs->gl_obj, 1, c, 0);
    auto height = [&](t_object* o) {
        int x1, y1, x2, y2;
        gobj_getrect(&o->te_g, top(), &x1, &y1, &x2, &y2);
        return y2 - y1;
    };
    records.clear();
    // Stacks from x 10, y 20 with a gap of 5.
    send_to(nth_box(abs, 0), "box_align x 10 20 5");
    // top first, each below the one before, gap included
    EXPECT_EQ(std::make_pair(high->te_xpix, high->te_ypix), std::make_pair(short(10), short(20)));
    EXPECT_EQ(mid->te_xpix, 10);
    EXPECT_EQ(mid->te_ypix, high->te_ypix + height(high) + 5);
    EXPECT_EQ(low->te_xpix, 10);
    EXPECT_EQ(low->te_ypix, mid->te_ypix + height(mid) + 5);
    // The output is the length used, from the start at 20 to the end of the last box, and the gap
    // after that box is included.
    EXPECT_EQ(records, Lines{"lol: float " + std::to_string(low->te_ypix + height(low) + 5 - 20)});
    int w = 0;
    for (t_object* o : {high, mid, low}) {
        int x1, y1, x2, y2;
        gobj_getrect(&o->te_g, top(), &x1, &y1, &x2, &y2);
        // Each box counts for its width plus the gap of 2 used in the next message.
        w += x2 - x1 + 2;
    }
    records.clear();
    // The y form lines the boxes up in a row: they share one y and the total is made of widths.
    send_to(nth_box(abs, 0), "box_align y 0 0 2");
    EXPECT_EQ(records, Lines{"lol: float " + std::to_string(w)});
    EXPECT_EQ(high->te_ypix, 0);
    EXPECT_EQ(low->te_ypix, 0);
}

TEST_F(LolTest, ABoxReachedTwiceIsPlacedTwice) {
    make(1, "vx/lol 0");
    // The wire into the right inlet reaches an inlet record: its owner counts.
    t_object* plus = box_in(top(), "+", 200, 200);
    connect_in(top(), &abs->gl_obj, 0, plus, 0);
    connect_in(top(), &abs->gl_obj, 0, plus, 1);
    int x1, y1, x2, y2;
    gobj_getrect(&plus->te_g, top(), &x1, &y1, &x2, &y2);
    const int w = x2 - x1;
    records.clear();
    send_to(nth_box(abs, 0), "box_align y 30 40 3");
    // Both wires count, so the one box adds its width and gap twice. For a width of 20 it would be
    // placed at x 30 and then at 53, with 46 as the output.
    EXPECT_EQ(records, Lines{"lol: float " + std::to_string(2 * (w + 3))});
    // the second placement wins
    EXPECT_EQ(plus->te_xpix, 30 + w + 3);
    EXPECT_EQ(plus->te_ypix, 40);
}

TEST_F(LolTest, OutletAndCanvasFailures) {
    // nout is the number of outlets [labs] is given, and the number after vx/lol picks one of
    // them, counted from 0. With two outlets, 2 is one too many, while -1 is accepted without a
    // word. A null error means that the console must stay empty.
    struct Case { int nout; const char* lol; const char* msg; const char* error; } cases[] = {
        {2, "vx/lol 2", "wire_hide", "no such outlet"},
        {2, "vx/lol 2", "box_align x 0 0 0", "no such outlet"},
        {2, "vx/lol 1", "box_align z 0 0 0", "$1 must be x or y"},
        {0, "vx/lol 0", "wire_dotted 1 2 3", "no such outlet"},
        {0, "vx/lol 0", "wire_bracket 1 2 3", nullptr},
        {0, "vx/lol 1", "wire_bracket 1 2 3", "no such outlet"},
        {2, "vx/lol -1", "box_align x 0 0 0", nullptr},
        {2, "vx/lol 0", "box_dotted 1 2", "got 2 args instead of 3"},
    };
    for (auto& c : cases) {
        // Rewrites labs.pd and adds a new [labs]; abs then points to the newest one.
        make(c.nout, c.lol);
        console.clear();
        records.clear();
        send_to(nth_box(abs, 0), c.msg);
        if (c.error) EXPECT_TRUE(console.has(c.error)) << c.lol << " / " << c.msg << console.text;
        else EXPECT_EQ(console.text, "") << c.lol << " / " << c.msg;
    }
    console.clear();
    // In the top-level patch there is no enclosing box whose outlets could be meant.
    t_object* at_top = box_in(top(), "vx/lol 0");
    send_to(at_top, "wire_hide");
    EXPECT_TRUE(console.has("no such canvas")) << console.text;
    console.clear();
    EXPECT_FALSE(box_in(top(), "vx/lol"));
    EXPECT_TRUE(console.has("got 0 args instead of 1")) << console.text;
}

TEST(PatchClasses, NamesAndShapes) {
    struct Case { const char* name; int inlets, outlets; } cases[] = {
        {"args", 1, 1}, {"setargs", 1, 0}, {"vx/error", 1, 0},
        {"vx/canvas_filename", 1, 1}, {"vx/canvas_dollarzero", 1, 1}, {"vx/canvas_getpos", 1, 1},
        {"vx/canvas_setpos", 1, 0}, {"vx/canvas_edit_mode", 1, 1}, {"vx/canvas_isselected", 1, 1},
        {"vx/canvas_setgop", 1, 0}, {"vx/canvas_xid", 1, 3}, {"vx/canvas_hehehe", 1, 1},
        {"vx/canvas_hohoho", 1, 0}, {"vx/canvas_count", 1, 1}, {"vx/canvas_index", 1, 1},
        {"vx/canvas_loadbang", 1, 0}, {"vx/canvas_send", 1, 0}, {"vx/lol", 1, 1},
        {"vx/object_bbox", 1, 1}, {"vx/find_file", 1, 2}, {"vx/sys_gui", 1, 0},
        {"vx/propertybang", 1, 1},
    };
    for (auto& c : cases) {
        auto it = fclasses.find(gensym(c.name));
        // Must be an ASSERT: the lines after it read through the iterator.
        ASSERT_NE(it, fclasses.end()) << c.name;
        EXPECT_EQ(it->second->name, gensym(c.name));
        EXPECT_EQ(it->second->ninlets, c.inlets) << c.name;
        EXPECT_EQ(it->second->noutlets, c.outlets) << c.name;
        // These classes share one base class record, compared here by address.
        EXPECT_EQ(it->second->super, &ciFObject) << c.name;
    }
    // The host changes of the start-ups are in place.
    EXPECT_TRUE(text_class->c_firstin);
    // host_fn gives the host's own function, so a difference shows that the replacement which
    // vx/propertybang depends on is installed.
    EXPECT_NE(class_getpropertiesfn(canvas_class), host_fn<t_propertiesfn>(canvas_properties));
}
