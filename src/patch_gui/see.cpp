// #see: the last picture grid received, shown in the patch window as a Tk
// photo image in a frame; pointer and keys over it come back in picture
// coordinates through an inner mouse spy.
#include "patch_gui/see.hpp"
#include "patch_gui/mouse_spy.hpp"
#include "patch_gui/see_pixels.hpp"
#include "vexa/grid_helpers.hpp"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <unistd.h>
extern "C" {
#include <s_stuff.h>
}

namespace vexa {
static const char* tcl_gridsee_update =
    "proc gridsee_update {self c x1 y1 sx sy mx1 my1 mx2 my2 bg outline} {\n"
    "GUI_FObject_update $self $c $x1 $y1 $sx $sy $bg $outline\n"
    "set x2 [expr {$x1+$sx}]; set y2 [expr {$y1+$sy}]\n"
    "set x3 [expr {$x1+[max 0 [expr {$mx1-1}]]}]\n"
    "set y3 [expr {$y1+[max 0 [expr {$my1-1}]]}]\n"
    "set x4 [expr {$x2-[max 0 [expr {$mx2-1}]]}]\n"
    "set y4 [expr {$y2-[max 0 [expr {$my2-1}]]}]\n"
    "$c create rectangle $x3 $y3 $x4 $y4 -fill black -tags [list $self ${self}RR] -outline black\n"
    "$c create image  [expr {$x1+$mx1}] [expr {$y1+$my1}] -tags [list $self ${self}IMAGE] -image $self -anchor nw\n"
    "}\n";

// Huge margins must not overflow the box size.
static int32 saturated(int64 v) { return int32(std::min<int64>(v, 2147483647)); }

void GridSee::compute_size() {
    sy = saturated(int64(my1) + my2 + rows() - 1);
    sx = saturated(int64(mx1) + mx2 + columns() - 1);
}

void GridSee::constructor(bool fast_) {
    clock = clock_new(bself, host_fn<t_method>(doh));
    compute_size();
    sys_vgui("image create photo %s -width %d -height %d\n", rsym->s_name, sx, sy);
    fast = fast_;
    changed();
    t_atom a;
    SETSYMBOL(&a, s_empty);
    spy = make_inner_object("vx/mouse_spy", 1, &a);
    if (!spy) RAISE("no spy?");
    static_cast<MouseSpy*>(spy->self)->snd = &bself->te.ob_pd;
    if (fast) open_file();
}

// The picture files of this process, removed when it ends: the host frees
// no viewer when it quits, and a viewer that goes while a GUI is connected
// leaves its file behind, since the GUI may not have read it yet.
static std::set<std::string>& picture_files() {
    static std::set<std::string>* files = [] {
        std::atexit([] {
            for (const std::string& f : picture_files()) unlink(f.c_str());
        });
        return new std::set<std::string>;
    }();
    return *files;
}

GridSee::~GridSee() noexcept(false) {
    if (spy) pd_free(&spy->te.ob_pd);
    if (clock) clock_free(clock);
    if (receive) pd_unbind(&bself->te.ob_pd, receive);
    if (file) {
        fclose(file);
        if (!sys_havegui()) {
            unlink(filename.c_str());
            picture_files().erase(filename);
        }
    }
    // The photo image lives in the GUI until deleted: a viewer takes its own along.
    sys_vgui("catch {image delete %s}\n", rsym->s_name);
}

// Made fresh and private: a file already at that name (a link, another
// user's file) is never written through.
void GridSee::open_file() {
    char name[64];
    snprintf(name, sizeof name, "/tmp/%d-x%lx.ppm", int(getpid()), (unsigned long)(uintptr_t)this);
    int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    // One left by a viewer that was here before is ours: taken over whole, so
    // that the GUI still finds a picture in it.
    if (fd < 0 && errno == EEXIST && picture_files().count(name)) fd = open(name, O_RDWR | O_NOFOLLOW);
    if (fd < 0 && errno == EEXIST && unlink(name) == 0) fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) RAISE("can't open %s: %s", name, strerror(errno));
    file = fdopen(fd, "w+");
    if (!file) {
        close(fd);
        RAISE("can't open %s: %s", name, strerror(errno));
    }
    filename = name;
    picture_files().insert(filename);
}

template <class T> void GridSee::grin_0(GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) {
        if (in.dim.n != 3) RAISE("expecting 3 dimensions: rows,columns,channels");
        int k = in.dim[2];
        if (k < 1 || k > 4) RAISE("expecting 1 to 4 channels: y, ya, rgb, rgba (got %d)", k);
        if (in.dim.prod(0, 1) == 0) RAISE("zero-sized image not supported");
        in.set_chunk(0);
        // Cleared: a redraw before the data arrive shows black, not stale memory.
        buf = new Grid(in.dim, in.nt, true);
    } else if (grid_data(n)) {
        long room = long(buf->dim.prod()) - in.dex;
        std::copy(data, data + std::min(n, room), buf->as<T>() + in.dex);
        changed();
    }
}

void GridSee::_0_margins(int32 y1, int32 x1, int32 y2, int32 x2) {
    my1 = std::max(0, y1);
    mx1 = std::max(0, x1);
    my2 = std::max(0, y2);
    mx2 = std::max(0, x2);
    compute_size();
    changed();
}

void GridSee::_0_receive(t_symbol* name) {
    if (receive) pd_unbind(&bself->te.ob_pd, receive);
    receive = name;
    pd_bind(&bself->te.ob_pd, receive);
}

template <class T> void GridSee::pixels(uint8* rgb) {
    see_pixels::to_rgb(buf->as<T>(), long(buf->dim.prod(0, 1)), buf->dim[2], rgb);
}

void GridSee::sendbuf() {
    compute_size();
    const size_t n = size_t(buf->dim.prod(0, 1)) * 3;
    std::vector<uint8> rgb(n);
    with_streamed_type(buf->nt, [&](auto* t) { pixels<std::remove_pointer_t<decltype(t)>>(rgb.data()); });
    const int rows = buf->dim[0], cols = buf->dim[1];
    if (fast && !file) open_file();
    if (fast) {
        // A picture that did not reach the file (a full disk) is reported;
        // the GUI is not sent to read a broken one.
        bool ok = fprintf(file, "P6\n%d %d\n255\n", cols, rows) > 0 && fwrite(rgb.data(), 1, n, file) == n &&
                  fflush(file) == 0;
        int err = errno;
        rewind(file);
        if (!ok) RAISE("can't write %s: %s", filename.c_str(), strerror(err));
        sys_vgui("image create photo %s -file %s\n", rsym->s_name, tcl_escape(filename).c_str());
    } else {
        std::string text(n * 2, '0');
        see_pixels::to_hex(rgb.data(), n, &text[0]);
        sys_gui("set zut ");
        sys_gui(text.c_str());
        sys_vgui("\nimage create photo %s -data \"P6\\n%d %d\\n255\\n[binary format H* $zut]\"\n", rsym->s_name, cols,
                 rows);
    }
}

void GridSee::show() {
    const int32 osx = sx, osy = sy;
    // A window that is not drawn has no canvas in the GUI to draw into; the
    // next show-hook queues a full redraw.
    if (drawn()) {
        if (buf) sendbuf();
        t_canvas* can = glist_getcanvas(mom);
        if (sx != osx || sy != osy) canvas_fixlinesfor(can, &bself->te);
        sys_vgui("gridsee_update %s .x%lx.c %d %d %d %d %d %d %d %d #cccccc %s\n", rsym->s_name,
                 (unsigned long)(uintptr_t)can, text_xpix(&bself->te, mom), text_ypix(&bself->te, mom), sx, sy, mx1,
                 my1, mx2, my2, selected ? "#0000ff" : "#aaaaaa");
    } else {
        compute_size();
    }
    out[0](gensym("shown"), 0, nullptr);
}

void GridSee::event(t_symbol* sel, int32 y, int32 x, int32 flags, t_symbol* key) {
    const int64 yy = int64(y) - text_ypix(&bself->te, mom) - std::max(0, my1 - 1);
    const int64 xx = int64(x) - text_xpix(&bself->te, mom) - std::max(0, mx1 - 1);
    const int64 r = int64(sy) - (int64(my1) + my2 - 1), w = int64(sx) - (int64(mx1) + mx2 - 1);
    if (!hold && !(yy >= 0 && yy < r && xx >= 0 && xx < w)) return;
    hold = (uint32(flags) & ~255u) != 0;
    t_atom a[4];
    SETFLOAT(&a[0], t_float(yy));
    SETFLOAT(&a[1], t_float(xx));
    SETFLOAT(&a[2], t_float(flags));
    if (key) SETSYMBOL(&a[3], key);
    out[0](sel, key ? 4 : 3, a);
}

void GridSee::visfn(t_gobj* g, t_glist* glist, int flag) {
    GUI_FObject::visfn(g, glist, flag);
    clock_delay(static_cast<GridSee*>(of(g))->clock, 0);
}

void GridSee::doh(BFObject* bself) {
    object_entry(bself, "clock", [](FObject* o) {
        GridSee* self = static_cast<GridSee*>(o);
        t_symbol* name = symprintf(".x%lx", (unsigned long)(uintptr_t)glist_getcanvas(self->mom));
        static_cast<MouseSpy*>(self->spy->self)->the_proxy()->rebind(name);
    });
}

VX_CLASS(GridSee, FObject, patch_gui, MouseSpy) {
    c.constructor<&GridSee::constructor>(false);
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.method<&GridSee::_0_fast>(0, "fast", true);
    c.method<&GridSee::_0_margins>(0, "margins");
    c.method<&GridSee::_0_receive>(0, "receive");
    c.method<&GridSee::_0_position>(0, "position");
    c.method<&GridSee::_0_keypress>(0, "keypress");
    c.method<&GridSee::_0_keyrelease>(0, "keyrelease");
    c.install("#see", 1, 1);
    GUI_FObject::install_widget(c.fc, nullptr, GridSee::visfn);
    sys_gui(tcl_max);
    sys_gui(tcl_gui_fobject_update);
    sys_gui(tcl_gridsee_update);
}
}  // namespace vexa
