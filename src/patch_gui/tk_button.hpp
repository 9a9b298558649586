// vx/tk_button, a Tk push button in the patch window.
#pragma once

#include "patch_gui/gui_object.hpp"

namespace vexa {
struct VXTkButton : GUI_FObject {
    t_symbol* text = nullptr;

    void constructor(t_symbol* label) {
        sy = 32;
        sx = 64;
        text = label;
        outline = "#eeeeee";
    }
    void _0_bang() { out[0](); }
    void _0_size(int32 y, int32 x) {
        sy = y;
        sx = x;
    }
    void show() override;
    static void visfn(t_gobj* g, t_glist* glist, int flag);
};
}  // namespace vexa
