// [vxtest/fkeep L]: keeps the grids it gets as [vxtest/gkeep L] does, and
// ignores every other message (end-of-file bangs, get answers).
#include "formats_support.hpp"

namespace vxtest {

struct FKeep : FObject {
    std::string label;
    void constructor(t_symbol* l) { label = l->s_name; }
    void _0_bang() {}  // before the grid inlet's list method takes it as an empty grid
    void anything(int, t_atom2*) {}
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        std::vector<KeptGrid>& v = kept[label];
        if (n == -1) {
            v.push_back(KeptGrid());
            v.back().dim = in.dim;
            v.back().nt = in.nt;
        } else if (v.empty()) {
            return;
        } else if (n == -2) {
            v.back().ended = true;
        } else {
            v.back().packets.push_back(n);
            v.back().values.insert(v.back().values.end(), data, data + n);
        }
    }
};
VX_CLASS(FKeep) {
    c.constructor<&FKeep::constructor>();
    c.method<&FKeep::_0_bang>(0, "bang");
    c.anything<&FKeep::anything>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/fkeep", 1, 0);
}

static void formats_support_startup() { fclass_install(&ciFKeep, &ciFObject); }
VX_TEST_STARTUP(formats_support_startup);

}  // namespace vxtest
