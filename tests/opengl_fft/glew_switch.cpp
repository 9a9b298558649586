// GLEW's pointers to the later entry points, set or cleared by the tests.
#include "gl_context.hpp"
#include <GL/glew.h>
#include <EGL/egl.h>

namespace vxtest {

template <class F> static void entry(F& slot, const char* name, bool on) {
    slot = on ? reinterpret_cast<F>(eglGetProcAddress(name)) : nullptr;
}

void glew_entry_points(bool on) {
    entry(__glewTexImage3D, "glTexImage3D", on);
    entry(__glewTexSubImage3D, "glTexSubImage3D", on);
    entry(__glewCopyTexSubImage3D, "glCopyTexSubImage3D", on);
    entry(__glewBlendEquation, "glBlendEquation", on);
    entry(__glewLoadTransposeMatrixf, "glLoadTransposeMatrixf", on);
    entry(__glewMultTransposeMatrixf, "glMultTransposeMatrixf", on);
}

}  // namespace vxtest
