// [vxtest/fkeep L]: keeps the grids it gets as [vxtest/gkeep L] does, and
// ignores every other message (end-of-file bangs, get answers).
// [vxtest/fpoke]: sends a message to another box from inside a transfer.
#include "formats_support.hpp"

namespace vxtest {

struct FKeep : FObject {
    std::string label;
    void constructor(t_symbol* l) { label = l->s_name; }
    void _0_bang() {}  // before the grid inlet's list method takes it as an empty grid
    void anything(int, t_atom2*) {}
    template <class T> void grin_0(GridInlet& in, long n, T* data) { keep_call(label, in, n, data); }
};
VX_CLASS(FKeep) {
    c.constructor<&FKeep::constructor>();
    c.method<&FKeep::_0_bang>(0, "bang");
    c.anything<&FKeep::anything>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/fkeep", 1, 0);
}

t_object* poke_target = nullptr;
std::string poke_text;

struct FPoke : FObject {
    template <class T> void grin_0(GridInlet&, long n, T*) {
        if (!grid_data(n) || !poke_target) return;
        t_object* t = poke_target;
        poke_target = nullptr;
        std::vector<t_atom> v = atoms(poke_text);
        if (v[0].a_type == A_SYMBOL) pd_typedmess(&t->ob_pd, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
        else pd_typedmess(&t->ob_pd, &s_list, int(v.size()), v.data());
    }
};
VX_CLASS(FPoke) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/fpoke", 1, 0);
}

static void formats_support_startup() {
    fclass_install(&ciFKeep, &ciFObject);
    fclass_install(&ciFPoke, &ciFObject);
}
VX_TEST_STARTUP(formats_support_startup);

}  // namespace vxtest
