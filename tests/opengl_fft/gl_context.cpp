// The entry point of vexa_gltest: makes a Mesa context current through EGL
// without any window, gives it a frame buffer object to draw into, then hands
// over to the host-test runner.
#define GL_GLEXT_PROTOTYPES 1
#include "gl_context.hpp"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdio>
#include <sstream>

// Supplies the GL half of the fixture that the GL tests derive from. The set-up function makes a
// context current first and calls vexa_test_setup only if that worked, so test bodies can call GL
// directly. One static frame buffer name is shared by the context set-up and use_test_framebuffer.
// The fixture starts and ends a test in reset_gl. What a message caused is read from records
// through answers, and from the console through expect_error and expect_quiet.
extern "C" void vexa_test_setup();

namespace vxtest {

static GLuint framebuffer;

void use_test_framebuffer(bool on) { glBindFramebuffer(GL_FRAMEBUFFER, on ? framebuffer : 0); }

static bool make_current() {
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) return false;
    EGLDisplay dpy = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major, minor;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) return false;
    // EGL starts with OpenGL ES as the bound API, and eglCreateContext follows the binding, so
    // this must come first: ES has no glDrawBuffer.
    if (!eglBindAPI(EGL_OPENGL_API)) return false;
    EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    // With no surface there is no default frame buffer, so drawing and reading need the object
    // built below.
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) return false;
    GLuint colour, depth;
    glGenFramebuffers(1, &framebuffer);
    use_test_framebuffer(true);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, FB_SIZE, FB_SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, FB_SIZE, FB_SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Reads whichever frame buffer is bound, with y counted from the bottom row. If GL refuses the
// read, the result stays all zeros.
std::array<int, 4> pixel(int x, int y) {
    unsigned char c[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
    return {c[0], c[1], c[2], c[3]};
}

void reset_gl() {
    while (glGetError() != GL_NO_ERROR) {}
    // GL_MODELVIEW comes last so that it is left as the current matrix mode, which is GL's initial
    // one.
    for (GLenum m : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glLoadIdentity();
    }
    // A context first made current without a surface has a 0 x 0 viewport, in which nothing would
    // be drawn.
    glViewport(0, 0, FB_SIZE, FB_SIZE);
    for (GLenum c : {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE})
        glDisable(c);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glew_entry_points(false);
}

void GL::SetUp() {
    reset_gl();
    records.clear();
    gl = p.obj("vx/gl");
    // A fatal failure in SetUp makes the test framework skip the test body, so tests can use gl
    // without a null check.
    ASSERT_TRUE(gl) << con.text;
    p.connect(gl, 0, p.obj("vxtest/record g"), 0);
}
void GL::TearDown() { reset_gl(); }

std::vector<std::string> GL::answers() {
    std::vector<std::string> r;
    for (const std::string& l : records) r.push_back(l.substr(3));  // "g: "
    records.clear();
    return r;
}

void GL::expect_error(const std::string& sel, const std::string& text) {
    std::string want = "method " + sel + ": " + text + "\n";
    EXPECT_TRUE(con.has(want)) << "missing: " << want << "console:\n" << con.text;
    con.clear();
}
void GL::expect_quiet() {
    EXPECT_EQ(con.text, "");
    con.clear();
}

t_atom list_atom(const std::string& text) {
    std::vector<t_atom> v = atoms(text);
    t_atom a;
    atom_set_type(a, A_LIST);
    a.a_w.w_binbuf = list_new(int(v.size()), v.data());
    return a;
}
t_atom pointer_atom(void* p) {
    t_atom a;
    SETPOINTER(&a, static_cast<t_gpointer*>(p));
    return a;
}

}  // namespace vxtest

VX_ENTRY void vexa_gltest_setup() {
    if (!vxtest::make_current()) {
        std::fprintf(stderr, "vexa_gltest: no OpenGL context through EGL\n");
        return;  // the run then ends without the runner's last line, and fails
    }
    vexa_test_setup();
}
