// The fixture of the patch-window objects' tests: a patch of boxes whose
// outlets are recorded, shown as if in a window when a test asks. What they
// send to the GUI is checked by the tests in tests/patch_gui.
#pragma once

#include "grid_patch_support.hpp"
#include "patch_gui/display.hpp"
#include "patch_gui/mouse_spy.hpp"
#include "patch_gui/print.hpp"
#include "patch_gui/see.hpp"
#include "patch_gui/tk_button.hpp"
#include <cstdio>
#include <string>
extern "C" {
#include <s_stuff.h>
}

namespace vxtest {
namespace {
template <class T> T* lib(t_object* o) { return static_cast<T*>(self_of(o)); }
inline t_gobj* gobj(t_object* o) { return &o->te_g; }
inline std::string canvas_name(t_canvas* c) {
    char buf[40];
    snprintf(buf, sizeof buf, ".x%lx", (unsigned long)(uintptr_t)c);
    return buf;
}
}  // namespace

// Makes the patch count as shown in a window while it lives, so that the
// objects draw (into the GUI that batch mode does not have).
struct Shown {
    t_canvas* c;
    unsigned loading;
    explicit Shown(t_canvas* c) : c(c), loading(c->gl_loading) {
        c->gl_mapped = 1;
        c->gl_loading = 0;
    }
    ~Shown() {
        c->gl_mapped = 0;
        c->gl_loading = loading;
    }
};

// A message to a box and what its outlet must send in reply (null: nothing).
struct Step {
    const char* msg;
    const char* out;
};

struct PatchGui : GridPatch {
    template <size_t n> void run_steps(t_object* o, const Step (&steps)[n]) {
        for (const Step& s : steps) {
            records.clear();
            p.send(o, 0, s.msg);
            if (s.out) EXPECT_EQ(records_of(), Lines{s.out}) << s.msg;
            else EXPECT_TRUE(records_of().empty()) << s.msg;
        }
    }
    // Sends a message to whatever is bound to name, as the GUI would.
    void send_to(const std::string& name, const std::string& text) {
        t_symbol* s = gensym(name.c_str());
        ASSERT_TRUE(s->s_thing) << name << " is bound to nothing";
        std::vector<t_atom> v = atoms(text);
        pd_typedmess(s->s_thing, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
    }
};
}  // namespace vxtest
