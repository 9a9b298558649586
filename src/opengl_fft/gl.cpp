// vx/gl: one selector per GL or GLU call, made at once on whatever context is
// current. Most selectors are one row of the table at the end: the entry
// point and its argument kinds. The others, below, check more than the kinds
// of their atoms or answer with more than one float.
#include "opengl_fft/gl_memory.hpp"
#include "vexa/stream.hpp"
#include <GL/glew.h>
#include <GL/glu.h>
#include <vector>

namespace vexa {
namespace vxgl {

using vx::check_count;
using vx::from_atom;

// The object holds no state of its own: what a selector changes lives in the current GL context,
// so two of these objects used on one context see each other's settings. The handlers below that
// answer use self only to reach outlet 0.
struct VXGL : FObject {};

namespace {

// A function type, so the table stores Selector*. Each handler gets the raw atoms of the message
// and must settle argc before it reads argv, since nothing in the signature bounds the array.
typedef void Selector(FObject* self, int argc, t_atom2* argv);

// Reads exactly n atoms and writes exactly n floats without looking at either size. Callers check
// argc first and pass an n that fits their local array, 4 or 16 below.
void floats(int n, const t_atom2* argv, float* v) {
    for (int i = 0; i < n; i++) v[i] = from_atom<float>(argv[i]);
}

// The six entry points after GL 1.1 are GLEW's pointers, null until some code
// in the process has initialised GLEW: each is tested just before its use.
template <class F> F gate(F f, const char* need) {
    // RAISE leaves the function, so a caller that gets a value back may call it at once. The text
    // goes through "%s" so that it is never taken as a format itself.
    if (!f) RAISE("%s", need);
    return f;
}
const char gl_1_2[] = "need OpenGL 1.2";
const char gl_1_3[] = "need OpenGL 1.3";

// GL reads every enabled client array while it draws; no selector gives
// one its data, and an array without data would be read at address 0.
void check_client_arrays() {
    // Each row ties together the enable flag, the query for the buffer bound to that array, the
    // query for its pointer, and the name used in the refusal. A row with mismatched columns would
    // test one array and report on another.
    static const struct { GLenum array, binding, pointer; const char* name; } arrays[] = {
        {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, "vertex_array"},
        {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER, "normal_array"},
        {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, "color_array"},
        {GL_INDEX_ARRAY, GL_INDEX_ARRAY_BUFFER_BINDING, GL_INDEX_ARRAY_POINTER, "index_array"},
        {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
         "texture_coord_array"},
        {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, GL_EDGE_FLAG_ARRAY_POINTER, "edge_flag_array"},
        {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, GL_FOG_COORD_ARRAY_POINTER, "fog_coord_array"},
        {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING, GL_SECONDARY_COLOR_ARRAY_POINTER,
         "secondary_color_array"},
    };
    for (const auto& a : arrays) {
        if (!glIsEnabled(a.array)) continue;
        // Both answers start at zero because GL writes nothing when it rejects a query, and the
        // test below would otherwise read an unset value.
        GLint buffer = 0;
        glGetIntegerv(a.binding, &buffer);
        GLvoid* p = nullptr;
        glGetPointerv(a.pointer, &p);
        // With a buffer object bound, the pointer is an offset into that buffer and 0 is a valid
        // start. Only the pair of no buffer and a null pointer means that there is nothing to
        // read.
        if (!buffer && !p) RAISE("%s is enabled but has no data", a.name);
    }
}

// ---------------------------------------------------------------- drawing

// The refusals of the selectors whose count picks the entry point.
const char need_2_3_4[] = "need 2, 3 or 4 args";
const char need_3_4[] = "need 3 or 4 args";
const char need_1_2_3_4[] = "need 1, 2, 3 or 4 args";
// Some handlers below name a local variable f, which hides this type inside them; write float
// there.
typedef float f;  // the float kind, short for the table below

void array_element(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 1);
    GLint i = from_atom<int32>(argv[0]);
    // Asked again for each draw, because client arrays can be enabled or disabled by any message
    // that came in between.
    check_client_arrays();
    glArrayElement(i);
}

void draw_arrays(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 3);
    // The tuple holds the converted atoms in the parameter order of glDrawArrays, so std::apply
    // can spread it straight into the call. Changing the order of the kinds here changes which GL
    // parameter an atom reaches.
    auto v = convert_args<En<primitive_type>, int32, int32>(argv);
    check_client_arrays();
    std::apply(glDrawArrays, v);
}

void draw_elements(FObject*, int argc, t_atom2* argv) {
    // The mode and at least one index must be there. This also keeps argc - 1 from going negative,
    // which as a size_t would ask the vector for an enormous length.
    if (argc < 2) RAISE("need minimum 1 arg");
    GLenum mode = primitive_type(argv[0]);
    std::vector<GLuint> indices(size_t(argc - 1));
    // Index i of the message lands in slot i - 1 because argv[0] is the mode: a mode followed by 0
    // 1 2 has argc 4 and fills three slots.
    for (int i = 1; i < argc; i++) indices[size_t(i - 1)] = from_atom<uint32>(argv[i]);
    check_client_arrays();
    glDrawElements(mode, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
}

// ---------------------------------------------------------------- rendering state

void set_blend_equation(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 1);
    // GLEW defines glBlendEquation as a macro over this pointer variable, and naming the variable
    // lets it be tested. It is read for each message, so GLEW may be initialised after the object
    // was created. The gate comes before the atom is converted, so a missing entry point is
    // reported first.
    auto f = gate(__glewBlendEquation, "need OpenGL ARB_imaging extension");
    f(blend_equation(argv[0]));
}

void clip_plane(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 5);
    int32 plane = from_atom<int32>(argv[0]);
    float v[4];
    floats(4, argv + 1, v);
    // GL promises at least six clip planes, hence 0 to 5. The range must be checked before the sum
    // below, where plane 2 becomes GL_CLIP_PLANE2 and a larger number would run into unrelated
    // enum values.
    if (plane < 0 || plane > 5) RAISE("plane must be a number between 0 and 5 incl");
    GLdouble eq[4] = {v[0], v[1], v[2], v[3]};
    // GL transforms the equation by the modelview matrix in force at this call, so the order of
    // this message and the matrix messages matters.
    glClipPlane(GLenum(GL_CLIP_PLANE0 + plane), eq);
}

// ---------------------------------------------------------------- queries

void get(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 1);
    GLenum p = get_parameter(argv[0]);
    // The table tells how many floats the parameter answers with. That count bounds both the copy
    // loop and the message, so an entry of the table must never claim more than the 64 slots of v
    // and a.
    int32 n = get_parameter.argc(p);
    if (n <= 0) RAISE("reading this property isn't currently supported by Vexa");
    GLfloat v[64] = {};  // more than any parameter of the table returns
    glGetFloatv(p, v);
    t_atom a[64];
    for (int i = 0; i < n; i++) SETFLOAT(&a[i], v[i]);
    // The parameter's own name is the selector of the answer, followed by its n values, so one
    // receiver can tell the answers to several queries apart. If GL refuses the parameter, the
    // zeros set above are sent.
    self->out[0](get_parameter.reverse(p), n, a);
}

void get_error(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 0);
    // GL keeps one flag per kind of error: the loop ends, but stays bounded
    // should a broken driver keep answering.
    for (int i = 0; i < 256; i++) {
        GLenum e = glGetError();
        // The normal way out, reached once the flags are drained. With no error pending nothing is
        // sent at all; with two flags pending, two error messages go out.
        if (e == GL_NO_ERROR) return;
        t_atom a;
        SETSYMBOL(&a, gl_error.reverse(e));
        self->out[0](gensym("error"), 1, &a);
    }
}

void get_string(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 1);
    const GLubyte* s = glGetString(get_string_parameter(argv[0]));
    // glGetString gives null when it fails, for instance on an enum that the context does not
    // accept, and gensym must not be handed that.
    if (!s) RAISE("boo");
    self->out[0](gensym(reinterpret_cast<const char*>(s)));
}

// Kept for their names: GL has no answer that fits a message.
void get_pointer(FObject*, int argc, t_atom2*) {
    // The count is checked first, so a message of the wrong length is told about its length and
    // one of the right length gets the refusal below.
    check_count(argc, 1);
    RAISE("what do i do with this ?");
}
void get_map(FObject*, int argc, t_atom2*) {
    check_count(argc, 2);
    RAISE("what do i do with this ?");
}

// ---------------------------------------------------------------- textures and pixels

// A grid's elements as pixel data: refused when GL would read past them.
void check_pixels(const Grid& g, int64 w, int64 h, int64 d, bool three_d, GLenum format, GLenum type, int atom) {
    size_t need = unpack_bytes(w, h, d, format, type, three_d);
    // A grid larger than the image passes and its tail goes unread; only a shorter one is refused.
    // GL receives a bare address and cannot know where the grid ends, so this has to run before
    // the upload. The atom number serves the message only.
    if (size_t(g.bytes()) < need)
        RAISE("$%d: the grid holds %ld bytes, the image needs %zu", atom, g.bytes(), need);
}

// The shape of a texture image: its grid's dimensions, which choose the GL
// call and must suit the target.
struct TexShape {
    // No grid dimension stands for the colour channels: n is 1, 2 or 3 and each dimension is a
    // side of the image. A grid of (64, 32) is 64 wide and 32 high, so RGBA in unsigned bytes
    // needs 8192 bytes from its 2048 elements, four bytes from each.
    GLenum target;
    int n;
    GLsizei w, h, d;
};
TexShape tex_shape(const t_atom2& target, const Grid& g, int atom, bool has_3d) {
    // Sides the grid does not have stay 1, so that w x h x d is still the number of texels. The
    // width is filled in below, once the number of dimensions is known to be at least 1.
    TexShape s{tex_target(target), g.dim.n, 0, 1, 1};
    if (s.n < 1 || s.n > 3) RAISE("$%d: wrong number of dimensions (need 1 or 2 or 3, got %d)", atom, s.n);
    // The caller passes in whether its 3-D entry point exists, because the image and sub-image
    // uploads go through different GLEW pointers and either could be null.
    if (s.n == 3 && !has_3d) RAISE("%s", gl_1_2);
    // Only one and three dimensions are tied to a single target. A grid of two dimensions goes on
    // with whatever target the table gave, and GL judges the pair.
    if (s.n == 1 && s.target != GL_TEXTURE_1D) RAISE("must be texture_1d");
    if (s.n == 3 && s.target != GL_TEXTURE_3D) RAISE("must be texture_3d");
    s.w = g.dim[0];
    if (s.n > 1) s.h = g.dim[1];
    if (s.n > 2) s.d = g.dim[2];
    return s;
}

void tex_image(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 7);
    // The t_atom2 slots pass through unconverted and are looked up in their enum tables further
    // down, after the grid's shape has been accepted. The reference g points into this tuple, so v
    // has to live until the upload is done.
    auto v = convert_args<t_atom2, int32, t_atom2, int32, t_atom2, t_atom2, P<Grid>>(argv);
    GLint level = std::get<1>(v), border = std::get<3>(v);
    const Grid& g = *std::get<6>(v);
    // Copied once, so that the pointer tested through tex_shape is the same one that is called
    // below.
    auto image3d = __glewTexImage3D;
    TexShape s = tex_shape(argv[0], g, 7, image3d != nullptr);
    GLenum type = tex_type(argv[5]), format = tex_format(argv[4]);
    GLint iformat = GLint(tex_iformat(argv[2]));
    check_pixels(g, s.w, s.h, s.d, s.n == 3, format, type, 7);
    // tex_shape allows only 1, 2 or 3 dimensions, so exactly one of these three calls is made.
    if (s.n == 1) glTexImage1D(s.target, level, iformat, s.w, border, format, type, g.data);
    if (s.n == 2) glTexImage2D(s.target, level, iformat, s.w, s.h, border, format, type, g.data);
    if (s.n == 3) image3d(s.target, level, iformat, s.w, s.h, s.d, border, format, type, g.data);
}

// The offsets are the grid's first values, whatever its element type.
void offsets(const Grid& g, int n, GLint* o) {
    // Values beyond the first n are ignored, so a grid of three offsets also serves an image of
    // one or two dimensions. Too few are refused, because the loop below reads n elements without
    // a further check.
    if (g.dim.prod() < n) RAISE("$3: need %d offsets, got %ld", n, long(g.dim.prod()));
    if (!number_type_streamed(g.nt)) RAISE("$3: offsets of type %s", number_type_name(g.nt));
    // The pointer argument only carries the element type into the generic lambda; it is never
    // read. The body is compiled once for each type that with_streamed_type offers.
    with_streamed_type(g.nt, [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        const T* e = g.as<T>();
        for (int i = 0; i < n; i++) {
            if constexpr (std::is_floating_point<T>::value) {
                // The range test below is written negated so that NaN, for which both comparisons
                // are false, is refused too. Its bounds are powers of two that float holds
                // exactly, whereas 2147483647 would round up to 2147483648 and let that value in.
                float x = e[i];
                // truncated toward zero; beyond GLint there is no offset to give
                if (!(x >= -2147483648.f && x < 2147483648.f)) RAISE("$3: offset %f is out of range", x);
                // The cast has to follow the test, because converting a float outside GLint's
                // range is undefined behaviour. An offset of 2.7 gives 2 and -1.7 gives -1.
                o[i] = GLint(x);
            } else {
                o[i] = e[i];
            }
        }
    });
}

void tex_sub_image(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 6);
    auto v = convert_args<t_atom2, int32, P<Grid>, t_atom2, t_atom2, P<Grid>>(argv);
    GLint level = std::get<1>(v);
    const Grid& g = *std::get<5>(v);
    auto sub_image3d = __glewTexSubImage3D;
    // The shape comes before the offsets because s.n decides how many of them are needed: a grid
    // of two dimensions takes two, and the third slot of o stays unused.
    TexShape s = tex_shape(argv[0], g, 6, sub_image3d != nullptr);
    GLenum type = tex_type(argv[4]), format = tex_format(argv[3]);
    GLint o[3] = {};
    offsets(*std::get<2>(v), s.n, o);
    check_pixels(g, s.w, s.h, s.d, s.n == 3, format, type, 6);
    if (s.n == 1) glTexSubImage1D(s.target, level, o[0], s.w, format, type, g.data);
    if (s.n == 2) glTexSubImage2D(s.target, level, o[0], o[1], s.w, s.h, format, type, g.data);
    if (s.n == 3) sub_image3d(s.target, level, o[0], o[1], o[2], s.w, s.h, s.d, format, type, g.data);
}

void tex_parameter(FObject*, int argc, t_atom2* argv) {
    if (argc < 3) RAISE("minimum 3 args");
    GLenum target = texture_target(argv[0]);
    GLenum p = texture_parameter(argv[1]);
    const t_atom2& a = argv[2];
    // The parameter decides how its value is read: names from a table of their own, a colour as
    // four floats, or, in the default case, one plain number. A new parameter with symbolic values
    // needs its own case, or its atom is read as a float.
    switch (p) {
    case GL_TEXTURE_MIN_FILTER: glTexParameteri(target, p, GLint(texture_min_filter(a))); break;
    case GL_TEXTURE_MAG_FILTER: glTexParameteri(target, p, GLint(texture_mag_filter(a))); break;
    case GL_TEXTURE_WRAP_S: case GL_TEXTURE_WRAP_T: case GL_TEXTURE_WRAP_R:
        // The enum survives the trip through float, as GL enum values of this kind are far below
        // 2^24, up to which float holds each integer exactly.
        glTexParameterf(target, p, GLfloat(texture_wrap(a)));
        break;
    case GL_DEPTH_TEXTURE_MODE: glTexParameteri(target, p, GLint(tex_depth_mode(a))); break;
    case GL_TEXTURE_COMPARE_MODE: glTexParameteri(target, p, GLint(texture_compare_mode(a))); break;
    case GL_TEXTURE_COMPARE_FUNC: glTexParameteri(target, p, GLint(depth_func(a))); break;
    case GL_TEXTURE_BORDER_COLOR: {
        // Six atoms are the target, the parameter and four colour floats. The earlier test only
        // promised three, so without this one floats would read past the message.
        if (argc != 6) RAISE("need 4 args after $2");
        float c[4];
        floats(4, argv + 2, c);
        glTexParameterfv(target, p, c);
        break;
    }
    default: glTexParameterf(target, p, from_atom<float>(a));
    }
}

void tex_env(FObject*, int argc, t_atom2* argv) {
    if (argc < 3) RAISE("minimum 3 args");
    GLenum target = tex_env_target(argv[0]);
    GLenum p = tex_env_parameter(argv[1]);
    const t_atom2& a = argv[2];
    // Target and parameter are tested together because the table for the value belongs to the
    // pair. A pair that matches no branch ends in the refusal, so the atom is never looked up in a
    // table that does not suit it.
    if (target == GL_TEXTURE_ENV && p == GL_TEXTURE_ENV_MODE) glTexEnvi(target, p, GLint(tex_env_function(a)));
    else if (target == GL_TEXTURE_ENV && p == GL_COMBINE_RGB) glTexEnvi(target, p, GLint(tex_env_combine_rgb(a)));
    else if (target == GL_TEXTURE_ENV && p == GL_COMBINE_ALPHA) glTexEnvi(target, p, GLint(tex_env_combine_alpha(a)));
    else if (target == GL_TEXTURE_FILTER_CONTROL && p == GL_TEXTURE_LOD_BIAS) return;
    else RAISE("...");
}

void tex_gen(FObject*, int argc, t_atom2* argv) {
    if (argc < 3) RAISE("minimum 3 args");
    tex_gen_coord(argv[0]);
    tex_gen_parameter(argv[1]);
    RAISE("...");
}

void get_tex_env(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 2);
    tex_env_parameter(argv[1]);
}

// The name arrays grow with the message; a count beyond this is a mistake.
const int32 max_names = 1 << 20;

void gen_textures(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 1);
    int32 n = from_atom<int32>(argv[0]);
    // Both bounds come before the vectors are sized: a negative n turned into size_t would be an
    // enormous length.
    if (n < 1) RAISE("$1 must be at least 1");
    if (n > max_names) RAISE("$1 must be at most %d", max_names);
    std::vector<GLuint> names(size_t(n), 0);
    glGenTextures(n, names.data());
    // The static_cast is needed: written as size_t(n) with no second argument, this line would
    // declare a function named a instead of a vector. The vector of names above escapes that
    // through its second argument.
    std::vector<t_atom> a(static_cast<size_t>(n));
    for (size_t i = 0; i < names.size(); i++) SETFLOAT(&a[i], t_float(names[i]));
    self->out[0](n, a.data());
}

// Reads the whole message as texture names, and an empty message gives an empty vector. The result
// owns its storage, so a caller must keep it alive while GL reads data().
std::vector<GLuint> names_of(int argc, const t_atom2* argv) {
    std::vector<GLuint> names(static_cast<size_t>(argc));
    for (int i = 0; i < argc; i++) names[size_t(i)] = from_atom<uint32>(argv[i]);
    return names;
}

void delete_textures(FObject*, int argc, t_atom2* argv) {
    std::vector<GLuint> names = names_of(argc, argv);
    // Any number of names will do, also none. GL skips name 0 and names that are not textures, so
    // they need no filtering here.
    glDeleteTextures(GLsizei(names.size()), names.data());
}

void are_textures_resident(FObject* self, int argc, t_atom2* argv) {
    std::vector<GLuint> names = names_of(argc, argv);
    std::vector<GLboolean> flags(names.size(), GL_FALSE);  // GL may leave them
    bool all = glAreTexturesResident(GLsizei(names.size()), names.data(), flags.data());
    std::vector<t_atom> a(names.size());
    // When every texture is resident GL returns true and does not write the flags, so they still
    // hold GL_FALSE and the return value must win. When it returns false the flags tell the names
    // apart: three names with flags 1 0 1 are answered 1 0 1.
    for (size_t i = 0; i < names.size(); i++) SETFLOAT(&a[i], all || flags[i] ? 1 : 0);
    self->out[0](argc, a.data());
}

void copy_tex_sub_image_1D(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 6);
    auto v = convert_args<En<copy_tex_target>, int32, int32, int32, int32, int32>(argv);
    // The table behind the first atom knows more targets than this call accepts, so the converted
    // value is narrowed here before GL sees it.
    if (std::get<0>(v) != GL_TEXTURE_1D) RAISE("must be texture_1d");
    std::apply(glCopyTexSubImage1D, v);
}

void copy_tex_sub_image_3D(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 9);
    // The target stays an unconverted atom so that a missing entry point is reported before a
    // wrong target name.
    auto v = convert_args<t_atom2, int32, int32, int32, int32, int32, int32, int32, int32>(argv);
    auto f = gate(__glewCopyTexSubImage3D, gl_1_2);
    if (copy_tex_target(argv[0]) != GL_TEXTURE_3D) RAISE("must be texture_3d");
    f(GL_TEXTURE_3D, std::get<1>(v), std::get<2>(v), std::get<3>(v), std::get<4>(v), std::get<5>(v),
      std::get<6>(v), std::get<7>(v), std::get<8>(v));
}

void draw_pixels(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 5);
    auto v = convert_args<int32, int32, En<draw_pixels_format>, En<tex_type>, void*>(argv);
    auto [w, h, format, type, p] = v;
    (void)p;
    // The pointer that convert_args made from this atom is dropped. The same atom goes through
    // gl_buffer together with the number of bytes GL will read, which is known only once width,
    // height, format and type are converted. The depth is 1 for a flat image.
    void* data = gl_buffer(argv[4], unpack_bytes(w, h, 1, format, type));
    glDrawPixels(w, h, format, type, data);
}

void bitmap(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 7);
    auto v = convert_args<int32, int32, float, float, float, float, void*>(argv);
    int32 w = std::get<0>(v), h = std::get<1>(v);
    // GL_COLOR_INDEX with GL_BITMAP describes one bit per pixel, which is what glBitmap reads. A
    // 10 x 3 bitmap takes 2 bytes per row, padded to 4 under an unpack alignment of 4, so at most
    // 12 bytes.
    void* data = gl_buffer(argv[6], unpack_bytes(w, h, 1, GL_COLOR_INDEX, GL_BITMAP));
    glBitmap(w, h, std::get<2>(v), std::get<3>(v), std::get<4>(v), std::get<5>(v), static_cast<GLubyte*>(data));
}

// ---------------------------------------------------------------- lighting, fog, evaluators

void light(FObject*, int argc, t_atom2* argv) {
    if (argc < 3) RAISE("minimum 3 args");
    int32 n = from_atom<int32>(argv[0]);
    GLenum p = light_parameter(argv[1]);
    // GL promises at least eight lights, hence 0 to 7; the sum below relies on GL_LIGHT0 and its
    // followers being consecutive.
    if (n < 0 || n > 7) RAISE("$1 must be a number from 0 to 7");
    int32 c = light_parameter.argc(p);
    // The count has to match exactly, so floats never reads past the message. A position has four
    // values and needs argc 6, while a spot cutoff has one and needs argc 3. The table's counts
    // must not exceed the four slots of v.
    if (argc != 2 + c) RAISE("$2 needs %d values, got %d", c, argc - 2);
    float v[4];
    floats(c, argv + 2, v);
    glLightfv(GLenum(GL_LIGHT0 + n), p, v);
}

void get_light(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 2);
    int32 n = from_atom<int32>(argv[0]);
    GLenum p = light_parameter(argv[1]);
    int32 c = light_parameter.argc(p);
    // Any light number goes to GL, which records an error for one it lacks
    // and writes nothing: the zeros are then the answer.
    GLfloat v[4] = {};
    glGetLightfv(GLenum(GL_LIGHT0 + n), p, v);
    t_atom a[4];
    for (int i = 0; i < c; i++) SETFLOAT(&a[i], v[i]);
    // Only the c values the parameter has are sent, as a bare list without the parameter's name,
    // unlike the answer of get.
    self->out[0](c, a);
}

void light_model(FObject*, int argc, t_atom2* argv) {
    if (argc < 2) RAISE("minimum 2 args");
    GLenum p = light_model_parameter(argv[0]);
    // This parameter takes a symbol from a table instead of numbers, so it is handled before the
    // float path below, which could not convert it.
    if (p == GL_LIGHT_MODEL_COLOR_CONTROL) {
        glLightModelf(p, GLfloat(light_model_color_control(argv[1])));
        return;
    }
    int c = p == GL_LIGHT_MODEL_AMBIENT ? 4 : 1;
    if (argc != 1 + c) RAISE(c == 4 ? "need 4 floats after $1" : "need 1 float after $1");
    float v[4];
    floats(c, argv + 1, v);
    glLightModelfv(p, v);
}

// Gives the number of floats glMaterialfv reads for p. The default covers the colours, which have
// four. The result must stay within the four slots that material sets aside, and a parameter with
// another count needs a case here.
int material_count(GLenum p) {
    switch (p) {
    case GL_SHININESS: return 1;
    case GL_COLOR_INDEXES: return 3;
    default: return 4;
    }
}

void material(FObject*, int argc, t_atom2* argv) {
    if (argc < 3) RAISE("need 3 or more args");
    GLenum face = which_side(argv[0]);
    GLenum p = material_parameter(argv[1]);
    int c = material_count(p);
    // An exact match guards both sides: fewer atoms would be read past the end, and GL would read
    // more floats than were set. Shininess needs argc 3, colour indexes 5 and a colour 6.
    if (argc != 2 + c) RAISE("$2 needs %d values, got %d", c, argc - 2);
    float v[4];
    floats(c, argv + 2, v);
    glMaterialfv(face, p, v);
}

void fog(FObject*, int argc, t_atom2* argv) {
    if (argc < 2) RAISE("at least 2 args");
    GLenum p = fog_param(argv[0]);
    if (p == GL_FOG_COLOR) {
        if (argc != 5) RAISE("fog color: need 4 floats after this $1");
        float v[4];
        floats(4, argv + 1, v);
        glFogfv(p, v);
        return;
    }
    if (argc != 2) RAISE("fog 0x%x: need 1 float after this $1", p);
    // No table is consulted for the value, so it has to be a number whatever the parameter is.
    glFogf(p, from_atom<float>(argv[1]));
}

// The values of one control point of an evaluator target.
int map_components(GLenum target) {
    switch (target) {
    case GL_MAP1_INDEX: case GL_MAP2_INDEX: case GL_MAP1_TEXTURE_COORD_1: case GL_MAP2_TEXTURE_COORD_1: return 1;
    case GL_MAP1_TEXTURE_COORD_2: case GL_MAP2_TEXTURE_COORD_2: return 2;
    case GL_MAP1_VERTEX_3: case GL_MAP2_VERTEX_3: case GL_MAP1_NORMAL: case GL_MAP2_NORMAL:
    case GL_MAP1_TEXTURE_COORD_3: case GL_MAP2_TEXTURE_COORD_3: return 3;
    // Covers the targets with four components. Since four is also the largest count, a target
    // without a case above leads to a buffer request that is too large rather than too small.
    default: return 4;
    }
}
// Floats GL reads for `order` points `stride` apart (GL refuses a shorter stride).
size_t map_floats(int64 order, int64 stride, int k) {
    // Counts only the distance from the first point to the last; the caller adds the k floats of
    // the last point itself. Four points of three floats at stride 3 give 9, and with the last
    // point 12. The operands are int64 so that a product of two int32 values cannot overflow, and
    // an order of 0 or less adds nothing.
    return size_t((order > 1 ? order - 1 : 0) * (stride > k ? stride : k));
}

void map1(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 6);
    auto v = convert_args<En<map_eval_type>, float, float, int32, int32, void*>(argv);
    GLenum target = std::get<0>(v);
    int k = map_components(target);
    // The message gives the stride before the order, while map_floats takes the order first, hence
    // element 4 ahead of element 3. GL copies the points during glMap1f, so the buffer is not
    // needed afterwards.
    size_t need = (map_floats(std::get<4>(v), std::get<3>(v), k) + size_t(k)) * sizeof(GLfloat);
    auto* points = static_cast<GLfloat*>(gl_buffer(argv[5], need));
    glMap1f(target, std::get<1>(v), std::get<2>(v), std::get<3>(v), std::get<4>(v), points);
}

// The two-dimensional targets stand in get_map_target with the others.
void map2(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 10);
    auto v = convert_args<En<get_map_target>, float, float, int32, int32, float, float, int32, int32, void*>(argv);
    GLenum target = std::get<0>(v);
    int k = map_components(target);
    // The last point lies (order - 1) strides away along both directions, so the two distances add
    // up and k is counted once. For 4 x 4 points of three floats with strides 3 and 12 that is 9 +
    // 36, and 3 more make 48 floats, or 192 bytes.
    size_t floats_read = map_floats(std::get<4>(v), std::get<3>(v), k) + map_floats(std::get<8>(v), std::get<7>(v), k);
    auto* points = static_cast<GLfloat*>(gl_buffer(argv[9], (floats_read + size_t(k)) * sizeof(GLfloat)));
    glMap2f(target, std::get<1>(v), std::get<2>(v), std::get<3>(v), std::get<4>(v), std::get<5>(v), std::get<6>(v),
            std::get<7>(v), std::get<8>(v), points);
}

const char need_3_6[] = "need 3 or 6 args";
const char need_1_2[] = "need 1 or 2 args";
const char need_3_5[] = "need 3 or 5 args";

// ---------------------------------------------------------------- matrices, lists, names

const char need_16[] = "need 16 args";

// Fills the caller's sixteen floats in message order without rearranging them. Whether they mean
// rows or columns is decided by the GL call that follows.
void matrix16(int argc, const t_atom2* argv, GLfloat* m) {
    if (argc != 16) RAISE("%s", need_16);
    floats(16, argv, m);
}
void load_matrix(FObject*, int argc, t_atom2* argv) {
    GLfloat m[16];
    matrix16(argc, argv, m);
    // GL takes these sixteen values column by column, so a translation stands in the 13th to 15th
    // atoms. The transpose selectors take the same matrix row by row.
    glLoadMatrixf(m);
}
void mult_matrix(FObject*, int argc, t_atom2* argv) {
    GLfloat m[16];
    matrix16(argc, argv, m);
    glMultMatrixf(m);
}
void load_transpose_matrix(FObject*, int argc, t_atom2* argv) {
    // Tested before the atoms, so on a context without this entry point that is the refusal even
    // when the count is wrong as well.
    auto f = gate(__glewLoadTransposeMatrixf, gl_1_3);
    GLfloat m[16];
    matrix16(argc, argv, m);
    f(m);
}
void mult_transpose_matrix(FObject*, int argc, t_atom2* argv) {
    auto f = gate(__glewMultTransposeMatrixf, gl_1_3);
    GLfloat m[16];
    matrix16(argc, argv, m);
    f(m);
}

// Bytes per list name in the array given to glCallLists. The default stands for the four-byte
// kinds, such as int, float and GL_4_BYTES.
int list_type_bytes(GLenum type) {
    switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: case GL_2_BYTES: return 2;
    case GL_3_BYTES: return 3;
    default: return 4;
    }
}

void call_lists(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 3);
    auto v = convert_args<int32, En<call_list_type>, void*>(argv);
    int32 n = std::get<0>(v);
    GLenum type = std::get<1>(v);
    // A negative n asks for 0 bytes here instead of wrapping to a huge size, and then goes to GL
    // unchanged, which records an error for it. Five names of GL_3_BYTES ask for 15 bytes.
    void* names = gl_buffer(argv[2], size_t(n > 0 ? n : 0) * size_t(list_type_bytes(type)));
    glCallLists(n, type, names);
}

void gen_lists(FObject* self, int argc, t_atom2* argv) {
    check_count(argc, 1);
    int32 n = from_atom<int32>(argv[0]);
    if (n < 1) RAISE("$1 must be at least 1");
    if (n > max_names) RAISE("$1 must be at most %d", max_names);  // GL makes each list at once
    // Answers with the first of n consecutive names, so the receiver counts the rest up from it.
    // GL returns 0 when it could not make them, and that 0 is sent as it is.
    self->out[0](float(glGenLists(n)));
}

void select_buffer(FObject*, int argc, t_atom2* argv) {
    check_count(argc, 2);
    auto v = convert_args<int32, void*>(argv);
    int32 n = std::get<0>(v);
    // GL keeps this address and writes hit records there after the call has returned, while it is
    // in selection mode. The memory must therefore outlive the selection, unlike the buffers above
    // that GL reads during the call. The size is counted in GLuint, and a negative n asks for
    // nothing.
    void* buffer = gl_buffer(argv[1], size_t(n > 0 ? n : 0) * sizeof(GLuint));
    glSelectBuffer(n, static_cast<GLuint*>(buffer));
}

// One row of the table below: the message name and the function that serves it. The loop in the
// class setup is what makes a row reachable, so a handler without a row cannot be called by a
// message.
struct Entry {
    const char* selector;
    Selector* method;
};

#define FN(...) Fn<__VA_ARGS__>
// The selectors by Part of the GL API they belong to.
const Entry selectors[] = {
    // drawing
    {"begin", call<glBegin, En<primitive_type>>},
    {"end", call<glEnd>},
    {"vertex", by_count<need_2_3_4, FN(glVertex2f, f, f), FN(glVertex3f, f, f, f), FN(glVertex4f, f, f, f, f)>},
    {"color", by_count<need_3_4, FN(glColor3f, f, f, f), FN(glColor4f, f, f, f, f)>},
    {"normal", call<glNormal3f, f, f, f>},
    {"tex_coord", by_count<need_1_2_3_4, FN(glTexCoord1f, f), FN(glTexCoord2f, f, f), FN(glTexCoord3f, f, f, f),
                           FN(glTexCoord4f, f, f, f, f)>},
    {"index", call<glIndexf, f>},
    {"rect", call<glRectf, f, f, f, f>},
    {"edge_flag", call<glEdgeFlag, bool>},
    {"raster_pos", by_count<need_2_3_4, FN(glRasterPos2f, f, f), FN(glRasterPos3f, f, f, f),
                            FN(glRasterPos4f, f, f, f, f)>},
    {"array_element", array_element},
    {"draw_arrays", draw_arrays},
    {"draw_elements", draw_elements},
    // rendering state
    {"enable", call<glEnable, En<capability>>},
    {"disable", call<glDisable, En<capability>>},
    {"enable_client_state", call<glEnableClientState, En<client_state_capability>>},
    {"disable_client_state", call<glDisableClientState, En<client_state_capability>>},
    {"clear", call<glClear, int32>},
    {"clear_accum", call<glClearAccum, f, f, f, f>},
    {"clear_color", call<glClearColor, f, f, f, f>},
    {"clear_depth", call<glClearDepth, f>},
    {"clear_index", call<glClearIndex, f>},
    {"clear_stencil", call<glClearStencil, int32>},
    {"accum", call<glAccum, En<accum_op>, f>},
    {"alpha_func", call<glAlphaFunc, En<depth_func>, f>},
    {"blend_func", call<glBlendFunc, En<blend_func>, En<blend_func>>},
    {"blend_equation", set_blend_equation},
    {"logic_op", call<glLogicOp, En<logic_op>>},
    {"color_mask", call<glColorMask, bool, bool, bool, bool>},
    {"index_mask", call<glIndexMask, bool>},
    {"depth_func", call<glDepthFunc, En<depth_func>>},
    {"depth_mask", call<glDepthMask, bool>},
    {"stencil_func", call<glStencilFunc, En<depth_func>, int32, uint32>},
    {"stencil_mask", call<glStencilMask, uint32>},
    {"stencil_op", call<glStencilOp, En<stencil_op>, En<stencil_op>, En<stencil_op>>},
    {"scissor", call<glScissor, int32, int32, int32, int32>},
    {"cull_face", call<glCullFace, En<which_side>>},
    {"front_face", call<glFrontFace, En<front_face_mode>>},
    {"line_width", call<glLineWidth, f>},
    {"point_size", call<glPointSize, f>},
    {"line_stipple", call<glLineStipple, int32, uint16>},
    {"polygon_mode", call<glPolygonMode, En<which_side>, En<polygon_mode>>},
    {"polygon_offset", call<glPolygonOffset, f, f>},
    {"push_attrib", call<glPushAttrib, int32>},
    {"pop_attrib", call<glPopAttrib>},
    {"push_client_attrib", call<glPushClientAttrib, int32>},
    {"pop_client_attrib", call<glPopClientAttrib>},
    {"clip_plane", clip_plane},
    {"hint", call<glHint, En<hint_target>, En<hint_mode>>},
    // queries and synchronisation
    {"get", get},
    {"get_error", get_error},
    {"get_string", get_string},
    {"get_pointer", get_pointer},
    {"is_enabled", answer<glIsEnabled, En<capability>>},
    {"flush", call<glFlush>},
    {"finish", call<glFinish>},
    // textures and pixels
    {"tex_image", tex_image},
    {"tex_sub_image", tex_sub_image},
    {"tex_parameter", tex_parameter},
    {"tex_env", tex_env},
    {"tex_gen", tex_gen},
    {"get_tex_env", get_tex_env},
    {"bind_texture", call<glBindTexture, En<texture_target>, uint32>},
    {"gen_textures", gen_textures},
    {"delete_textures", delete_textures},
    {"are_textures_resident", are_textures_resident},
    {"is_texture", answer<glIsTexture, uint32>},
    {"copy_tex_image_1D", call<glCopyTexImage1D, En<copy_tex_target>, int32, En<tex_iformat>, int32, int32, int32,
                                  int32>},
    {"copy_tex_image_2D", call<glCopyTexImage2D, En<copy_tex_target>, int32, En<tex_iformat>, int32, int32, int32,
                                  int32, int32>},
    {"copy_tex_sub_image_1D", copy_tex_sub_image_1D},
    {"copy_tex_sub_image_2D", call<glCopyTexSubImage2D, En<copy_tex_target>, int32, int32, int32, int32, int32,
                                      int32, int32>},
    {"copy_tex_sub_image_3D", copy_tex_sub_image_3D},
    {"pixel_store", call<glPixelStoref, En<pixel_store>, f>},
    {"pixel_transfer", call<glPixelTransferf, En<pixel_transfer>, f>},
    {"pixel_zoom", call<glPixelZoom, f, f>},
    {"draw_pixels", draw_pixels},
    {"copy_pixels", call<glCopyPixels, int32, int32, int32, int32, En<copy_pixels_type>>},
    {"bitmap", bitmap},
    {"read_buffer", call<glReadBuffer, En<buffer_mode>>},
    {"draw_buffer", call<glDrawBuffer, En<buffer_mode>>},
    // lighting, material, fog and evaluators
    {"light", light},
    {"light_model", light_model},
    {"get_light", get_light},
    {"material", material},
    {"color_material", call<glColorMaterial, En<which_side>, En<material_mode>>},
    {"shade_model", call<glShadeModel, En<shade_model>>},
    {"fog", fog},
    {"map1", map1},
    {"map2", map2},
    {"map_grid", by_count<need_3_6, FN(glMapGrid1f, int32, f, f), FN(glMapGrid2f, int32, f, f, int32, f, f)>},
    {"eval_coord", by_count<need_1_2, FN(glEvalCoord1f, f), FN(glEvalCoord2f, f, f)>},
    {"eval_point", by_count<need_1_2, FN(glEvalPoint1, int32), FN(glEvalPoint2, int32, int32)>},
    {"eval_mesh", by_count<need_3_5, FN(glEvalMesh1, En<polygon_mode>, int32, int32),
                           FN(glEvalMesh2, En<polygon_mode>, int32, int32, int32, int32)>},
    {"get_map", get_map},
    // matrices, display lists, name stack and selection
    {"matrix_mode", call<glMatrixMode, En<matrix_mode>>},
    {"load_identity", call<glLoadIdentity>},
    {"load_matrix", load_matrix},
    {"mult_matrix", mult_matrix},
    {"load_transpose_matrix", load_transpose_matrix},
    {"mult_transpose_matrix", mult_transpose_matrix},
    {"push_matrix", call<glPushMatrix>},
    {"pop_matrix", call<glPopMatrix>},
    {"rotate", call<glRotatef, f, f, f, f>},
    {"scale", call<glScalef, f, f, f>},
    {"translate", call<glTranslatef, f, f, f>},
    {"frustum", call<glFrustum, f, f, f, f, f, f>},
    {"ortho", call<glOrtho, f, f, f, f, f, f>},
    {"perspective", call<gluPerspective, f, f, f, f>},
    {"look_at", call<gluLookAt, f, f, f, f, f, f, f, f, f>},
    {"viewport", call<glViewport, int32, int32, int32, int32>},
    {"depth_range", call<glDepthRange, f, f>},
    {"new_list", call<glNewList, uint32, En<list_mode>>},
    {"end_list", call<glEndList>},
    {"call_list", call<glCallList, uint32>},
    {"call_lists", call_lists},
    {"gen_lists", gen_lists},
    {"delete_lists", call<glDeleteLists, uint32, int32>},
    {"is_list", answer<glIsList, uint32>},
    {"list_base", call<glListBase, uint32>},
    {"init_names", call<glInitNames>},
    {"load_name", call<glLoadName, uint32>},
    {"push_name", call<glPushName, uint32>},
    {"pop_name", call<glPopName>},
    {"select_buffer", select_buffer},
    {"render_mode", call<glRenderMode, En<render_mode>>},
    {"pass_through", call<glPassThrough, f>},
};
#undef FN

}  // namespace

}  // namespace vxgl

using vxgl::VXGL;

VX_CLASS(VXGL, FObject, opengl) {
    // All selectors are registered on inlet 0 straight from the table, so adding one means adding
    // a row and nothing here.
    for (const vxgl::Entry& e : vxgl::selectors) c.entry(0, e.selector, e.method);
    c.install("vx/gl", 1, 1);
}

VX_UNIT_PREPARE(opengl) {
    // The handlers look up symbols in the enum tables when a message arrives, and turn values back
    // into symbols for their answers, so the tables have to be ready before the first message.
    vxgl::fill_enum_tables();
}
}  // namespace vexa
