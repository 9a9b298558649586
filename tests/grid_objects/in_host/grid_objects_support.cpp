/*
 * Holds the store of received grids that the tests share, and a sink box that passes each call, in
 * four element types, to keep_call under its own label.
 */
#include "grid_objects_support.hpp"

namespace vxtest {

std::map<std::string, std::vector<KeptGrid>> kept;

struct GKeep : FObject {
    std::string label;
    void constructor(t_symbol* l) { label = l->s_name; }
    template <class T> void grin_0(GridInlet& in, long n, T* data) { keep_call(label, in, n, data); }
};
VX_CLASS(GKeep) {
    c.constructor<&GKeep::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/gkeep", 1, 0);
}

static void grid_objects_support_startup() { fclass_install(&ciGKeep, &ciFObject); }
VX_TEST_STARTUP(grid_objects_support_startup);

}  // namespace vxtest
