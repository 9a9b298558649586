// #see, the grid viewer of the patch window.
#pragma once

#include "patch_gui/gui_object.hpp"
#include <cstdio>

namespace vexa {
// Holds a grid in buf for display in the patch window and turns pointer and key messages into
// events. The position, keypress and keyrelease handlers each add their selector and share
// event(), while rows() and columns() take their values from buf.
struct GridSee : GUI_FObject {
    BFObject* spy = nullptr;
    P<Grid> buf;
    bool hold = false;
    bool fast = false;
    std::string filename;
    FILE* file = nullptr;
    t_clock* clock = nullptr;
    int32 my1 = 5, mx1 = 3, my2 = 5, mx2 = 3;
    t_symbol* receive = nullptr;

    void constructor(bool fast);
    ~GridSee() noexcept(false) override;
    template <class T> void grin_0(GridInlet& in, long n, T* data);
    // Sets the flag and nothing else: this call itself triggers no redraw.
    void _0_fast(bool f) { fast = f; }
    void _0_margins(int32 y1, int32 x1, int32 y2, int32 x2);
    void _0_receive(t_symbol* name);
    void _0_position(int32 y, int32 x, int32 flags) { event(gensym("position"), y, x, flags); }
    void _0_keypress(int32 y, int32 x, int32 flags, t_symbol* key) { event(gensym("keypress"), y, x, flags, key); }
    void _0_keyrelease(int32 y, int32 x, int32 flags, t_symbol* key) { event(gensym("keyrelease"), y, x, flags, key); }
    void show() override;
    static void visfn(t_gobj* g, t_glist* glist, int flag);
    static void doh(BFObject* bself);

private:
    // Without a grid the answer is 48 rows by 64 columns; a grid held in buf needs at least two
    // dimensions.
    int64 rows() const { return buf ? buf->dim[0] : 48; }
    int64 columns() const { return buf ? buf->dim[1] : 64; }
    void compute_size();
    void open_file();
    void sendbuf();
    template <class T> void pixels(uint8* rgb);
    // key is null for position, which passes none.
    void event(t_symbol* sel, int32 y, int32 x, int32 flags, t_symbol* key = nullptr);
};
}  // namespace vexa
