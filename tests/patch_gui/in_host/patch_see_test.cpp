// #see: a grid shown inside the patch, its events, its fast mode through a file.
#include "patch_gui_support.hpp"
#include <fstream>
#include <iterator>

using namespace vxtest;

// Drives a grid viewer by messages and by direct calls, then checks its box size, its events and
// the image file of its fast mode. A grid sent to it lands in buf, and the tests call show or
// redraw themselves instead of waiting for the host to draw. Refused grids leave buf as it was.
// Several tests also cover what deletion must undo: the image file and the bound receive name.
TEST_F(PatchGui, SeeBoxFollowsItsPicture) {
    t_object* o = box("#see");
    ASSERT_TRUE(o);
    GridSee* s = lib<GridSee>(o);
    // A side is the picture plus its two margins less one. An empty viewer counts as 48 rows by 64
    // columns, and the default margins add up to 6 across and 10 down, so 64 + 6 - 1 = 69 and 48 +
    // 10 - 1 = 57.
    EXPECT_EQ(s->sx, 69);
    EXPECT_EQ(s->sy, 57);
    t_object* src = box("#store");
    p.send(src, 1, "240 320 3 b # 0");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "bang");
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
        EXPECT_EQ(s->buf->dim, Dim(240, 320, 3)) << r.grid;
    }
    p.send(o, 0, "list 10 20 1 # 7");
    p.send(o, 0, "margins 0 0 0 0");
    // With no margins, 10 rows give 10 - 1 = 9 and 20 columns give 19.
    EXPECT_EQ(s->sy, 9);
    EXPECT_EQ(s->sx, 19);
    // Margins come as top, left, bottom, right, and a negative one is taken as 0.
    p.send(o, 0, "margins -5 2 2 2");
    EXPECT_EQ(s->my1, 0);
    EXPECT_EQ(s->mx1, 2);
    p.send(o, 0, "margins 2000000000 0 2000000000 0");  // saturates, no overflow
    EXPECT_EQ(s->sy, 2147483647);
    p.send(o, 0, "margins 1 2 3");
    expect_error("got 3 args instead of 4");
    EXPECT_FALSE(p.obj("#see 2"));
    expect_error("value 2.000000 is out of range");
    EXPECT_FALSE(p.obj("#see 0 1"));
    expect_error("got 2 args instead of at least 0, at most 1");
}

TEST_F(PatchGui, SeeReportsEventsInPictureCoordinates) {
    t_object* o = box("#see");
    o->te_xpix = 100;
    o->te_ypix = 50;
    recorder(o);
    // The picture's corner is at y 50 + 5 - 1 = 54 and x 100 + 3 - 1 = 102, which is subtracted
    // from each position: 10 10 becomes -44 -92. The rows run in order, as the press in the first
    // is what lets the second through.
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
    // The new corner is y 50 + 10 - 1 = 59 and x 100 + 10 - 1 = 109.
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
    // Called by hand so that the test need not wait for the clock; the motion sent to the canvas's
    // name is expected to arrive after it.
    GridSee::doh(reinterpret_cast<BFObject*>(o));  // the clock's work
    send_to(name, "motion 103 55 0");
    EXPECT_EQ(records_of(), Lines{"position 1 1 0"});
    gobj_vis(gobj(o), p.canvas, 0);
    EXPECT_FALSE(s->vis);
}

namespace {
// A file that can't be opened reads as an empty string, the same as an empty file.
std::string file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(PatchGui, SeeFastModeWritesPixelsToItsFile) {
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
        // The header wants width before height, while a grid's dimensions start with rows, so
        // dim[1] comes first.
        std::string header = "P6\n" + std::to_string(g->dim[1]) + " " + std::to_string(g->dim[0]) + "\n255\n";
        // Only the header and the expected pixels are compared, so bytes left after a smaller
        // picture don't count.
        EXPECT_EQ(file_bytes(s->filename).substr(0, header.size() + c.rgb.size()), header + c.rgb) << c.grid;
    }
    // Copied because the viewer, which owns the string, goes away on the next line.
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
    p.send(o, 0, "fast");
    EXPECT_TRUE(s->fast);
    gobj_vis(gobj(o), p.canvas, 1);
    p.send(o, 0, "1 1 1 # 65");
    s->show();
    // Sample 65 is the letter A, repeated for red, green and blue.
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
    // The viewer's own stream is closed before its pointer is replaced, or it would leak.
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
    p.send(o, 0, "receive vxtest-see-b");
    // A second receive name replaces the first, which must be left unbound.
    EXPECT_EQ(gensym("vxtest-see-a")->s_thing, nullptr);
    send_to("vxtest-see-b", "margins 1 1 1 1");
    EXPECT_EQ(lib<GridSee>(o)->my1, 1);
    glist_delete(p.canvas, gobj(o));
    EXPECT_EQ(gensym("vxtest-see-b")->s_thing, nullptr);
}
