// display, the text box of the patch window.
#pragma once

#include "patch_gui/gui_object.hpp"
#include <sstream>

namespace vexa {
struct Display : GUI_FObject {
    std::ostringstream text;
    BFObject* printer = nullptr;

    void constructor();
    ~Display() noexcept(false) override;
    void anything(int argc, t_atom2* argv);
    void _0_grid(int argc, t_atom2* argv);
    void _0_set_size(int32 y, int32 x) {
        sy = y;
        sx = x;
    }
    void show() override;
    static void selectfn(t_gobj* g, t_glist* glist, int state);
};

// The text as the inside of one double-quoted Tcl word that runs nothing.
std::string display_quote(const std::string& s);
}  // namespace vexa
