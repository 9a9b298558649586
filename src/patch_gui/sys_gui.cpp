// vx/sys_gui: a list becomes one Tcl command line for the GUI, word for word.
// Unescaped on purpose: driving the GUI with the patch's own Tcl is its job.
#include "patch_objects.hpp"
#include <sstream>

namespace vexa {
struct VXSysGui : FObject {
    void _0_list(int argc, t_atom2* argv) {
        std::ostringstream os;
        for (int i = 0; i < argc; i++) os << argv[i] << (i + 1 < argc ? " " : "\n");
        sys_gui(os.str().c_str());
    }
};
VX_CLASS(VXSysGui, FObject, messages, VXS2L) {
    c.method<&VXSysGui::_0_list>(0, "list");
    c.install("vx/sys_gui", 1, 0);
}
}  // namespace vexa
