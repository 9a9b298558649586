// vx/error: a patch's own error, posted against the abstraction (or patch)
// that holds it, or one further out, so that the host's "find last error"
// leads there.
#include "patch_objects.hpp"
#include <sstream>

namespace vexa {
struct VXError : FObject {
    std::string format;

    void constructor(int argc, t_atom2* argv) {
        std::ostringstream os;
        pd_oprint(os, argc, argv);
        format = os.str();
    }
    void _0_list(int argc, t_atom2* argv) { err(0, argc, argv); }
    void _0_uplevel(int32 n, int argc, t_atom2* argv) { err(n, argc, argv); }

    void err(int32 n, int argc, t_atom* argv) {
        t_glist* r = canvas_getrootfor(mom);
        for (int32 i = 0; i < n; i++) {
            t_glist* p = r->gl_owner;
            if (!p) RAISE("can't uplevel %d times", n);
            r = canvas_getrootfor(p);
        }
        std::ostringstream os;
        os << "[";
        t_binbuf* b = r->gl_obj.te_binbuf;
        if (b && binbuf_getnatom(b) > 0) os << binbuf_getvec(b)[0];
        else os << "???";
        if (t_canvasenvironment* env = canvas_getenv(r))
            for (int i = 0; i < env->ce_argc; i++) os << " " << env->ce_argv[i];
        os << "]: ";
        pd_oprintf(os, format.c_str(), argc, argv);
        pd_error(r, "%s", os.str().c_str());
    }
};
VX_CLASS(VXError, FObject, messages, TSCTime) {
    c.constructor<&VXError::constructor>();
    c.method<&VXError::_0_list>(0, "list");
    c.method<&VXError::_0_uplevel>(0, "uplevel");
    c.install("vx/error", 1, 0);
}
}  // namespace vexa
