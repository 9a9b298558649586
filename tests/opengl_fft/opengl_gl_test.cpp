// vx/gl driven by messages on a live context; what it did is read back from
// GL (pixels and state), what it refused from the console.
#include "gl_context.hpp"
#include "opengl_fft/gl_memory.hpp"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>

namespace vxtest {
namespace {

// Red, green, blue and alpha, each 0 to 255, in the order in which pixel() gives them.
typedef std::array<int, 4> Rgba;

// Unit pixels: (x, y) of the frame buffer is the square x..x+1, y..y+1.
const char* pixel_space =
    "matrix_mode projection, load_identity, ortho 0 16 0 16 -1 1, matrix_mode modelview, load_identity";

// Cuts the text at each comma and sends the pieces in order through the given member function. A
// blank after the comma stays in the piece. For "a, b", of size 4, the pieces are "a" and " b";
// from then becomes 5 and the loop ends. Because the test is <=, an empty text or a trailing comma
// sends one empty message. No message sent this way can contain a comma itself.
void send_all(GL& t, void (GL::*send)(const std::string&), const std::string& msgs) {
    size_t from = 0;
    while (from <= msgs.size()) {
        size_t to = msgs.find(',', from);
        if (to == std::string::npos) to = msgs.size();
        (t.*send)(msgs.substr(from, to - from));
        from = to + 1;
    }
}

// Adds scripts to the GL fixture: several messages in one string, so that a drawing reads as one
// sequence.
class GLDraw : public GL {
protected:
    void run(const std::string& msgs) {
        // send is overloaded, with a second form taking a selector and a vector of atoms; the cast
        // picks the form that takes a single string.
        send_all(*this, static_cast<void (GL::*)(const std::string&)>(&GL::send), msgs);
    }
};

TEST_F(GLDraw, ClearsAndDrawsPrimitives) {
    // 16384 is GL_COLOR_BUFFER_BIT. The clear colour has to be set first, because the clear uses
    // the one current at that moment.
    run("clear_color 0 0 1 1, clear 16384");
    EXPECT_EQ(pixel(3, 3), (Rgba{0, 0, 255, 255}));
    run(pixel_space);
    // The shapes tile the 16 x 16 buffer so that each has a pixel of its own: red on the left
    // half, green at the upper right, and a triangle in the lower right with corners (8,0), (16,0)
    // and (16,8).
    run("color 1 0 0, begin quads, vertex 0 0, vertex 8 0, vertex 8 16, vertex 0 16, end");
    run("color 0 1 0 1, rect 8 8 16 16");
    // The three vertices have 3, 4 and 2 coordinates, so each form of the selector takes part in
    // one primitive.
    run("color 1 1 0, begin 4, vertex 8 0 0, vertex 16 0 0 1, vertex 16 8, end");  // 4: triangles
    expect_quiet();
    EXPECT_EQ(pixel(2, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(12, 12), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(15, 1), (Rgba{255, 255, 0, 255}));
    // The long edge runs along y = x - 8. The centre of this pixel is (9.5, 6.5), and the edge is
    // at 1.5 there, so the clear colour must still show.
    EXPECT_EQ(pixel(9, 6), (Rgba{0, 0, 255, 255}));  // above the triangle's edge
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLDraw, VertexAttributesByCount) {
    // The number of arguments picks the GL call, so each selector is read back through the state
    // it sets. edge_flag rounds 0.4 to 0, which is false.
    run("color 0.25 0.5 1 0.5, normal 0 0 1, tex_coord 0.5, index 3, edge_flag 0.4");
    GLfloat c[4], n[3], t[4], e[1];
    glGetFloatv(GL_CURRENT_COLOR, c);
    glGetFloatv(GL_CURRENT_NORMAL, n);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    glGetFloatv(GL_EDGE_FLAG, e);
    EXPECT_FLOAT_EQ(c[3], 0.5f);
    EXPECT_FLOAT_EQ(c[1], 0.5f);
    EXPECT_FLOAT_EQ(n[2], 1.f);
    EXPECT_FLOAT_EQ(t[0], 0.5f);
    EXPECT_FLOAT_EQ(t[1], 0.f);  // glTexCoord1f leaves t at 0
    EXPECT_FLOAT_EQ(e[0], 0.f);
    // The raster position is transformed by the current matrices, so the pixel mapping has to be
    // in place before raster_pos for 2 3 to come back as window coordinates 2 and 3.
    run(pixel_space);
    run("tex_coord 1 2 3 4, raster_pos 2 3");
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    EXPECT_FLOAT_EQ(t[3], 4.f);
    GLfloat r[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, r);
    EXPECT_FLOAT_EQ(r[0], 2.f);
    EXPECT_FLOAT_EQ(r[1], 3.f);
    expect_quiet();
}

// Refusals leave GL alone: nothing is drawn and no GL error arises.
TEST_F(GLDraw, RefusalsMakeNoCall) {
    // The rows also fix which check comes first when several could fail. Argument types are
    // checked before ranges, so clip_plane 9 with an x complains of the x. Where two names are
    // wrong, the last is reported. Counts come before names: light_model x is told of its missing
    // argument. Numbers are rounded before the range check, so depth_mask 1.5 is refused as 2.
    struct { const char* msg; const char* sel; const char* text; } cases[] = {
        {"begin", "begin", "got 0 args instead of 1"},
        {"begin foo", "begin", "unknown primitive_type 'foo'"},
        {"vertex 1", "vertex", "need 2, 3 or 4 args"},
        {"vertex 1 2 3 4 5", "vertex", "need 2, 3 or 4 args"},
        {"color 1 0", "color", "need 3 or 4 args"},
        {"tex_coord", "tex_coord", "need 1, 2, 3 or 4 args"},
        {"raster_pos 1 2 3 4 5", "raster_pos", "need 2, 3 or 4 args"},
        {"draw_elements", "draw_elements", "need minimum 1 arg"},
        {"draw_elements triangles", "draw_elements", "need minimum 1 arg"},
        {"draw_elements triangles 0 1 -1", "draw_elements", "value -1.000000 is out of range"},
        {"draw_arrays quads x 4", "draw_arrays", "expected float, got x"},
        {"edge_flag 2", "edge_flag", "value 2.000000 is out of range"},
        {"depth_mask 1.5", "depth_mask", "value 2.000000 is out of range"},
        {"depth_mask x", "depth_mask", "expected float, got x"},
        {"enable 2", "enable", "unknown capability GLenum 2 (at least not allowed in this context)"},
        {"enable LIGHTING", "enable", "unknown capability 'LIGHTING'"},
        {"enable vertex_array", "enable", "unknown capability 'vertex_array'"},
        {"clip_plane 6 0 0 1 0", "clip_plane", "plane must be a number between 0 and 5 incl"},
        {"clip_plane -1 0 0 1 0", "clip_plane", "plane must be a number between 0 and 5 incl"},
        {"clip_plane 9 0 x 1 0", "clip_plane", "expected float, got x"},
        {"line_stipple 1 65536", "line_stipple", "value 65536.000000 is out of range"},
        {"line_stipple 1 -1", "line_stipple", "value -1.000000 is out of range"},
        {"index_mask 3", "index_mask", "value 3.000000 is out of range"},
        {"polygon_mode line front_and_back", "polygon_mode", "unknown polygon_mode 'front_and_back'"},
        {"blend_func foo bar", "blend_func", "unknown blend_func 'bar'"},  // the last name first
        {"clear x", "clear", "expected float, got x"},
        {"flush 1", "flush", "got 1 args instead of 0"},
        {"get", "get", "got 0 args instead of 1"},
        {"get viewport 1", "get", "got 2 args instead of 1"},
        {"get nonsense", "get", "unknown get_parameter 'nonsense'"},
        {"get_pointer", "get_pointer", "got 0 args instead of 1"},
        {"get_pointer nonsense", "get_pointer", "what do i do with this ?"},
        {"is_enabled vertex_array", "is_enabled", "unknown capability 'vertex_array'"},
        {"load_matrix 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7", "load_matrix", "need 16 args"},
        {"load_matrix 1 0 0 0 0 1 0 0 0 x 1 0 5 6 7 1", "load_matrix", "expected float, got x"},
        {"mult_matrix 1", "mult_matrix", "need 16 args"},
        {"gen_lists 0", "gen_lists", "$1 must be at least 1"},
        {"call_list -1", "call_list", "value -1.000000 is out of range"},
        {"new_list 5 nonsense", "new_list", "unknown list_mode 'nonsense'"},
        {"select_buffer 4 5", "select_buffer", "expected pointer, got 5"},
        {"light 8 diffuse 1 1 1 1", "light", "$1 must be a number from 0 to 7"},
        {"light -1 diffuse 1 1 1 1", "light", "$1 must be a number from 0 to 7"},
        {"light 0 diffuse", "light", "minimum 3 args"},
        {"light 0 diffuse 1 1 1", "light", "$2 needs 4 values, got 3"},
        {"light 0 spot_cutoff 45 90", "light", "$2 needs 1 values, got 2"},
        {"light_model light_model_two_side 1 0", "light_model", "need 1 float after $1"},
        {"light_model light_model_ambient 1", "light_model", "need 4 floats after $1"},
        {"light_model x", "light_model", "minimum 2 args"},
        {"material front diffuse 1 0 0", "material", "$2 needs 4 values, got 3"},
        {"material front", "material", "need 3 or more args"},
        {"shade_model nonsense", "shade_model", "unknown shade_model 'nonsense'"},
        {"fog fog_mode linear", "fog", "expected float, got linear"},
        {"fog fog_density 0.5 1", "fog", "fog 0xb62: need 1 float after this $1"},
        {"fog fog_density", "fog", "at least 2 args"},
        {"map_grid 10 0 1 20", "map_grid", "need 3 or 6 args"},
        {"eval_coord", "eval_coord", "need 1 or 2 args"},
        {"eval_point 1 2 3", "eval_point", "need 1 or 2 args"},
        {"eval_mesh line 0 10 0", "eval_mesh", "need 3 or 5 args"},
        {"get_map map1_vertex_3 coeff", "get_map", "what do i do with this ?"},
        {"get_map a", "get_map", "got 1 args instead of 2"},
        {"map1 map1_vertex_3 0 1 3 4 0", "map1", "expected pointer, got 0"},
        {"tex_parameter texture_2d texture_min_filter", "tex_parameter", "minimum 3 args"},
        {"tex_parameter texture_2d texture_border_color 1 0 0", "tex_parameter", "need 4 args after $2"},
        {"tex_parameter texture_2d texture_border_color 1 0 0 1 1", "tex_parameter", "need 4 args after $2"},
        {"tex_env texture_env rgb_scale 2", "tex_env", "..."},
        {"tex_env point_sprite coord_replace 1", "tex_env", "..."},
        {"tex_gen s texture_gen_mode sphere_map", "tex_gen", "..."},
        {"tex_gen s nonsense sphere_map", "tex_gen", "unknown tex_gen_parameter 'nonsense'"},
        {"gen_textures 0", "gen_textures", "$1 must be at least 1"},
        {"gen_textures -2", "gen_textures", "$1 must be at least 1"},
        {"delete_textures 1 -1", "delete_textures", "value -1.000000 is out of range"},
        {"copy_tex_sub_image_1D texture_2d 0 0 0 0 16", "copy_tex_sub_image_1D", "must be texture_1d"},
        {"draw_pixels 4 4 rgba unsigned_byte 0", "draw_pixels", "expected pointer, got 0"},
        {"tex_image texture_2d 0 rgba 0 rgba unsigned_byte", "tex_image", "got 6 args instead of 7"},
        {"tex_image nonsense 0 rgba 0 rgba unsigned_byte 3", "tex_image", "unknown tex_target 'nonsense'"},
        {"tex_image texture_2d 0 rgba 0 rgba unsigned_byte 3", "tex_image",
         "$7: wrong number of dimensions (need 1 or 2 or 3, got 0)"},
    };
    run(pixel_space);
    // White on the empty buffer, so that anything drawn by mistake over the probed pixel would
    // show.
    run("color 1 1 1");
    for (const auto& c : cases) {
        send(c.msg);
        expect_error(c.sel, c.text);
    }
    EXPECT_EQ(pixel(8, 8), (Rgba{0, 0, 0, 0}));
    // GL keeps an error until it is read, so one read after the loop answers for every row.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(answers().empty());
    // the object is no attribute holder, and takes no bare numbers
    p.send(gl, 0, "3");
    // A bare number reaches the object as a float message, which it has no method for.
    EXPECT_TRUE(con.has("method 'float' not found")) << con.text;
}

TEST_F(GLDraw, NumbersStandForTheirNames) {
    // 2896.3 rounds to 2896, the value of GL_LIGHTING; the name is then used to undo what the
    // number did.
    send("enable 2896.3");
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    send("disable lighting");
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    send("clear 2.6");  // rounds to 3, bits GL does not know: its own error
    // Reading the error also clears it, so it cannot be mistaken for that of a later message.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
    // The half rounds up, giving a width of 640.
    send("viewport 0 0 639.5 480");
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(v[2], 640);
    send("clear_depth 0.5");
    GLfloat d;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &d);
    EXPECT_FLOAT_EQ(d, 0.5f);
    send("polygon_mode front_and_back line");
    // GL writes two values here, the front mode and then the back mode, so the array needs room
    // for both.
    glGetIntegerv(GL_POLYGON_MODE, v);
    EXPECT_EQ(v[0], GL_LINE);
    send("polygon_mode front_and_back fill");
    // GL transforms the plane by the modelview matrix when it is set. That matrix is still the
    // identity here, so the equation comes back unchanged.
    send("clip_plane 2 0 0 1 0");
    GLdouble eq[4];
    glGetClipPlane(GL_CLIP_PLANE2, eq);
    EXPECT_EQ(eq[2], 1.0);
    // The largest pattern a 16-bit stipple can hold; 65536 is among the refusals above.
    send("line_stipple 1 65535");
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, v);
    EXPECT_EQ(v[0], 65535);
    // The three names are for stencil failure, depth failure and depth pass, in that order, so the
    // third is the one read back.
    send("stencil_op keep zero replace");
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, v);
    EXPECT_EQ(v[0], GL_REPLACE);
    send("blend_func src_alpha one_minus_src_alpha");
    glGetIntegerv(GL_BLEND_DST, v);
    EXPECT_EQ(v[0], GL_ONE_MINUS_SRC_ALPHA);
    send("enable_client_state vertex_array");
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    // 32884 is GL_VERTEX_ARRAY. Client states have a table of their own, which is why enable and
    // is_enabled refuse this name while these two selectors take it.
    send("disable_client_state 32884");
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    expect_quiet();
}

TEST_F(GLDraw, QueriesAnswerOnTheOutlet) {
    // The answers pile up until they are read, so the whole sequence is sent first and compared
    // afterwards by position.
    send("get viewport");
    send("translate 5 6 7");
    send("get modelview_matrix");
    send("get blend");
    // Asked for by the older name but answered under the newer one, because the reply looks its
    // name up from the value. The widths depend on the GL driver, so only the 24 characters of the
    // name and its blank are compared.
    send("get line_width_range");
    send("get 2978");  // viewport by value
    send("enable depth_test");
    send("is_enabled depth_test");
    send("is_enabled blend");
    std::vector<std::string> a = answers();
    // Nine messages but seven answers: translate and enable send nothing.
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0], "viewport 0 0 16 16");
    // GL gives matrices column by column, so the translation 5 6 7 stands in entries 12 to 14.
    EXPECT_EQ(a[1], "modelview_matrix 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
    EXPECT_EQ(a[2], "blend 0");
    EXPECT_EQ(a[3].compare(0, 24, "smooth_line_width_range "), 0) << a[3];
    EXPECT_EQ(a[4], "viewport 0 0 16 16");
    // The reply to is_enabled carries no name, unlike that of get, so the receiver must know what
    // it asked.
    EXPECT_EQ(a[5], "float 1");
    EXPECT_EQ(a[6], "float 0");
    send("get_string version");
    // Reading the answers empties them: only the reply to get_string is left here, not the seven
    // before it.
    a = answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(a[0].find(' ', 7), std::string::npos) << "one symbol, blanks kept: " << a[0];
    expect_quiet();
}

TEST_F(GLDraw, ErrorsAreReadInTheOrderGLGivesThem) {
    send("get_error");
    EXPECT_TRUE(answers().empty());
    // The stack always keeps one matrix, so popping that last one is an error. Nothing appears on
    // the console; the error waits in GL until get_error fetches it.
    send("pop_matrix");  // nothing pushed
    send("get_error");
    EXPECT_EQ(answers(), std::vector<std::string>{"error stack_underflow"});
    // The read above took the error away, so this one finds none and sends nothing.
    send("get_error");
    EXPECT_TRUE(answers().empty());
    expect_quiet();
    // later GL versions have codes the table lacks: drawing without a frame buffer
    use_test_framebuffer(false);
    send("clear 16384");
    // The frame buffer is put back before the error is read; the error recorded by the clear
    // survives the switch.
    use_test_framebuffer(true);
    send("get_error");
    expect_error("get_error", "unknown gl_error GLenum 1286 (at least not allowed in this context)");
    // A code without a name is refused on the console, but it has been taken from GL all the same,
    // so the next read is empty.
    send("get_error");
    EXPECT_TRUE(answers().empty());
    expect_quiet();
}

TEST_F(GLDraw, MatricesAndGateOfTheTransposes) {
    const char* m = "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1";
    send(std::string("load_transpose_matrix ") + m);
    expect_error("load_transpose_matrix", "need OpenGL 1.3");
    send("mult_transpose_matrix 1");  // the gate comes before the count
    expect_error("mult_transpose_matrix", "need OpenGL 1.3");
    send(std::string("load_matrix ") + m);
    GLfloat v[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    EXPECT_EQ(v[12], 5.f);
    // Until this call the entry points count as absent, which is what the two refusals above rely
    // on; from here on the gated selectors go through.
    glew_entry_points(true);
    send(std::string("load_transpose_matrix ") + m);
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    // The same sixteen numbers read row by row: the 5 moves from entry 12 to entry 3, and entry 12
    // becomes 0.
    EXPECT_EQ(v[3], 5.f);
    EXPECT_EQ(v[12], 0.f);
    // rotate, perspective, look_at and frustum multiply the current matrix instead of replacing
    // it, so each is read on its own only if it starts from the identity.
    send("load_identity");
    send("rotate 90 0 0 1");
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    EXPECT_NEAR(v[0], 0.f, 1e-6);
    EXPECT_NEAR(v[1], 1.f, 1e-6);  // x goes to y
    send("matrix_mode projection");
    send("perspective 60 1.5 0.1 100");
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    // Half of 60 degrees is pi / 6, whose cotangent is about 1.732; dividing by the aspect 1.5
    // gives about 1.155 for x.
    EXPECT_NEAR(v[5], 1 / std::tan(M_PI / 6), 1e-5);
    EXPECT_NEAR(v[0], v[5] / 1.5, 1e-5);
    send("load_identity");
    send("look_at 0 0 5 0 0 0 0 1 0");
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    EXPECT_NEAR(v[14], -5.f, 1e-5);  // the eye moved back to z = 5
    send("load_identity");
    send("frustum -1 1 -1 1 1 3");
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    EXPECT_NEAR(v[10], -2.f, 1e-5);  // -(far + near) / (far - near)
    expect_quiet();
}

TEST_F(GLDraw, GatedEntryPoints) {
    // The name is wrong on purpose: while the entry point is absent the gate must answer first,
    // and after it opens the same message has to reach the name check.
    send("blend_equation nonsense");
    expect_error("blend_equation", "need OpenGL ARB_imaging extension");
    send("copy_tex_sub_image_3D texture_2d 0 0 0 0 0 0 4 4");
    expect_error("copy_tex_sub_image_3D", "need OpenGL 1.2");
    // Three numbers before the # make a grid of three dimensions, and that count picks the 3D
    // upload, which is gated. The empty contents and the 2D target are not reached.
    send("tex_image", {*atoms("texture_2d").data(), atoms("0")[0], atoms("rgba")[0], atoms("0")[0],
                       atoms("rgba")[0], atoms("unsigned_byte")[0], list_atom("1 1 1 #")});
    expect_error("tex_image", "need OpenGL 1.2");
    glew_entry_points(true);
    send("blend_equation nonsense");
    expect_error("blend_equation", "unknown blend_equation 'nonsense'");
    send("blend_equation func_subtract");
    GLint v;
    glGetIntegerv(GL_BLEND_EQUATION, &v);
    EXPECT_EQ(v, GL_FUNC_SUBTRACT);
    // The gate is open now, so the same message gets as far as the check of its target.
    send("copy_tex_sub_image_3D texture_2d 0 0 0 0 0 0 4 4");
    expect_error("copy_tex_sub_image_3D", "must be texture_3d");
}

TEST_F(GLDraw, DisplayListsReplayTheirCalls) {
    // The answer is the first of three consecutive names, n to n + 2. The test uses n + 1, which
    // also shows that the whole block was reserved.
    send("gen_lists 3");
    std::vector<std::string> a = answers();
    ASSERT_EQ(a.size(), 1u);
    int n = std::stoi(a[0].substr(6));  // "float n"
    EXPECT_GT(n, 0);
    run(pixel_space);
    // The matrices are set outside the list, so its replay depends on those current at the time of
    // the call.
    run("new_list " + std::to_string(n + 1) + " compile, color 0 1 0, rect 0 0 16 16, end_list");
    EXPECT_EQ(pixel(5, 5), (Rgba{0, 0, 0, 0}));  // compiled, not drawn
    run("call_list " + std::to_string(n + 1));
    EXPECT_EQ(pixel(5, 5), (Rgba{0, 255, 0, 255}));
    run("is_list " + std::to_string(n + 1) + ", is_list 99999");
    EXPECT_EQ(answers(), (std::vector<std::string>{"float 1", "float 0"}));
    // The arguments are a first name and a count, so deleting 3 from n takes n + 1 with it.
    run("delete_lists " + std::to_string(n) + " 3");
    EXPECT_FALSE(glIsList(GLuint(n + 1)));
    expect_quiet();
}

// Textures: a grid becomes the image, drawn back through a textured quad.
TEST_F(GLDraw, TextureFromAGrid) {
    send("gen_textures 2");
    std::vector<std::string> a = answers();
    ASSERT_EQ(a.size(), 1u);
    std::vector<t_atom> names = atoms(a[0].substr(5));  // "list n m"
    ASSERT_EQ(names.size(), 2u);
    // The names arrive as floats; without the cast, to_string would add decimals to the name in
    // the messages.
    std::string name = std::to_string(int(names[0].a_w.w_float));
    run("bind_texture texture_2d " + name);
    // 2 x 2 texels packed as 0xRRGGBBAA: red, green / blue, white
    std::string texels = "2 2 # -16776961 16711935 65535 -1";
    // The texels are signed 32-bit integers with red in the top byte: -16776961 is 0xFF0000FF,
    // opaque red, and 16711935 is 0x00FF00FF, opaque green. All four are below 2^24 in size, so
    // they stay exact as float atoms.
    send("tex_image", {atoms("texture_2d")[0], atoms("0")[0], atoms("rgba")[0], atoms("0")[0], atoms("rgba")[0],
                       atoms("unsigned_int_8_8_8_8")[0], list_atom(texels)});
    // the same grid read as floats would need 64 bytes
    send("tex_image", {atoms("texture_2d")[0], atoms("0")[0], atoms("rgba")[0], atoms("0")[0], atoms("rgba")[0],
                       atoms("float")[0], list_atom(texels)});
    // 2 x 2 texels of 4 components of 4 bytes make 64, while the grid has 4 cells of 4 bytes.
    // Checking this before the upload keeps GL from reading past the end of the grid.
    expect_error("tex_image", "$7: the grid holds 16 bytes, the image needs 64");
    // GL's default minifying filter wants mipmaps, which this texture lacks, and it could not be
    // sampled. nearest also keeps the texel colours unmixed, so the pixels can be compared
    // exactly.
    run("tex_parameter texture_2d texture_min_filter nearest, tex_parameter texture_2d texture_mag_filter nearest");
    run("tex_parameter texture_2d texture_wrap_s repeat, tex_env texture_env texture_env_mode replace");
    run("tex_env texture_filter_control texture_lod_bias 2, get_tex_env x rgb_scale");
    expect_quiet();
    run(pixel_space);
    // The quad fills the buffer, so each texel covers 8 x 8 pixels. The first row of the grid is
    // the bottom of the image, which puts blue and white at the top.
    run("enable texture_2d, begin quads, tex_coord 0 0, vertex 0 0, tex_coord 1 0, vertex 16 0");
    run("tex_coord 1 1, vertex 16 16, tex_coord 0 1, vertex 0 16, end");
    EXPECT_EQ(pixel(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(13, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(2, 13), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(13, 13), (Rgba{255, 255, 255, 255}));
    // a sub-image at (1, 0): one black texel
    send("tex_sub_image", {atoms("texture_2d")[0], atoms("0")[0], list_atom("1 0"), atoms("rgba")[0],
                           atoms("unsigned_int_8_8_8_8")[0], list_atom("1 1 # 255")});
    // Changing the texture does not alter pixels already drawn, so the quad is drawn again before
    // the check.
    run("begin quads, tex_coord 0 0, vertex 0 0, tex_coord 1 0, vertex 16 0");
    run("tex_coord 1 1, vertex 16 16, tex_coord 0 1, vertex 0 16, end");
    // 255 is 0x000000FF, opaque black; the offset 1 0 puts it where green was.
    EXPECT_EQ(pixel(13, 2), (Rgba{0, 0, 0, 255}));
    send("tex_sub_image", {atoms("texture_2d")[0], atoms("0")[0], list_atom("1"), atoms("rgba")[0],
                           atoms("unsigned_int_8_8_8_8")[0], list_atom("1 1 # 255")});
    // The grid has two dimensions, so a single offset does not match it.
    expect_error("tex_sub_image", "$3: need 2 offsets, got 1");
    run("tex_parameter texture_2d texture_border_color 1 0 0 1");
    GLfloat border[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(border[0], 1.f);
    // The last message gives no names, which is accepted and still answered, so a receiver gets
    // one reply for each question.
    run("is_texture " + name + ", are_textures_resident " + name + ", are_textures_resident");
    a = answers();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], "float 1");
    EXPECT_EQ(a[1], "list 1");
    EXPECT_EQ(a[2], "list");  // no names, no flags
    // Deleting no names is accepted as well, unlike gen_textures 0, which is refused.
    run("delete_textures " + name + ", delete_textures");
    EXPECT_FALSE(glIsTexture(GLuint(names[0].a_w.w_float)));
    expect_quiet();
}

TEST_F(GLDraw, LightingAndFog) {
    // GL transforms a spot direction by the modelview matrix when it is set; the matrix is the
    // identity here, so 0 0 -1 comes back as sent.
    run("light 1 spot_direction 0 0 -1, light 0 diffuse 1 0.5 0.25 1, light 0 spot_cutoff 45");
    run("get_light 0 diffuse, get_light 0 spot_cutoff, get_light 1 spot_direction");
    EXPECT_EQ(answers(), (std::vector<std::string>{"list 1 0.5 0.25 1", "list 45", "list 0 0 -1"}));
    // The light number is rounded like other numbers: 0.4 means light 0.
    run("light 0.4 specular 0 0 0 1, light_model light_model_ambient 0.2 0.2 0.2 1");
    run("light_model light_model_two_side 1, light_model light_model_color_control separate_specular_color");
    GLint v[4];
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, v);
    EXPECT_EQ(v[0], GL_SEPARATE_SPECULAR_COLOR);
    // The later, narrower call follows the one for both faces; shininess set through
    // front_and_back must then be found on the back face alone.
    run("material front diffuse 1 0 0 1, material front_and_back shininess 50, material back color_indexes 0 1 2");
    GLfloat m[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
    EXPECT_EQ(m[0], 1.f);
    glGetMaterialfv(GL_BACK, GL_SHININESS, m);
    EXPECT_EQ(m[0], 50.f);
    // 9729 is GL_LINEAR. The fog mode has to be given by number, since fog takes floats only and
    // refuses the name linear.
    run("color_material front_and_back ambient_and_diffuse, shade_model flat, fog fog_density 0.5, fog fog_mode 9729");
    glGetIntegerv(GL_SHADE_MODEL, v);
    EXPECT_EQ(v[0], GL_FLAT);
    glGetIntegerv(GL_FOG_MODE, v);
    EXPECT_EQ(v[0], GL_LINEAR);
    // Three arguments set the one-dimensional grid, where 10.5 rounds to 11; six set the
    // two-dimensional one, 10 by 20, whose second number is read as v[1].
    run("map_grid 10.5 0 1, map_grid 10 0 1 20 0 1");
    glGetIntegerv(GL_MAP2_GRID_SEGMENTS, v);
    EXPECT_EQ(v[1], 20);
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, v);
    EXPECT_EQ(v[0], 11);
    run("shade_model smooth");
    expect_quiet();
    // a light GL lacks: GL records the error and the answer is the zeros
    for (const char* n : {"9", "-1", "8"}) {
        // Unlike light, which refuses such numbers itself, get_light passes them on to GL. The
        // reply keeps the four values that diffuse has, all 0.
        send(std::string("get_light ") + n + " diffuse");
        EXPECT_EQ(answers(), std::vector<std::string>{"list 0 0 0 0"}) << n;
        // The error is read in each round, so that the next number is seen to raise its own.
        send("get_error");
        EXPECT_EQ(answers(), std::vector<std::string>{"error invalid_enum"}) << n;
    }
    expect_quiet();
}

// Memory given by pointer atoms: registered blocks of enough bytes only.
TEST_F(GLDraw, PointerArgumentsAndSelection) {
    GLuint hits[32] = {};
    int other = 0;
    // This address was never registered, so it is refused whatever size is asked for.
    send("select_buffer", {atoms("32")[0], pointer_atom(&other)});
    EXPECT_TRUE(con.has("select_buffer: pointer")) << con.text;
    // Clearing keeps a later search from matching this old text, and lets the quiet check at the
    // end see only what follows.
    con.clear();
    vxgl::gl_buffer_add(hits, sizeof hits);
    // 33 entries of 4 bytes are 132, one entry more than the registered 128.
    send("select_buffer", {atoms("33")[0], pointer_atom(hits)});
    EXPECT_TRUE(con.has("is not a buffer of at least 132 bytes")) << con.text;
    con.clear();
    // GL needs the selection buffer before it enters select mode, so this has to come before the
    // render_mode message.
    send("select_buffer", {atoms("32")[0], pointer_atom(hits)});
    run(pixel_space);
    // load_name replaces the top of the name stack, so a name must have been pushed first. The
    // first rectangle lies in view and is recorded under 7; the second, at 20 to 30, lies outside
    // the 16 units shown and leaves no hit. Going back to render mode completes the buffer.
    run("render_mode select, init_names, push_name 7, rect 0 0 4 4, load_name 9, rect 20 20 30 30, render_mode render");
    EXPECT_TRUE(answers().empty());  // the hit count is not sent
    // A hit record is the number of names, the smallest and the largest depth, then the names,
    // which puts the 7 at index 3.
    EXPECT_EQ(hits[0], 1u);  // one name on the stack
    EXPECT_EQ(hits[3], 7u);
    GLuint lists[2] = {0, 0};
    vxgl::gl_buffer_add(lists, sizeof lists);
    // Three names of 4 bytes need 12, but the block holds 8. The type named in the message sets
    // the size of each entry.
    send("call_lists", {atoms("3")[0], atoms("unsigned_int")[0], pointer_atom(lists)});
    EXPECT_TRUE(con.has("is not a buffer of at least 12 bytes")) << con.text;
    con.clear();
    send("call_lists", {atoms("2")[0], atoms("unsigned_int")[0], pointer_atom(lists)});
    // The arrays live on the stack, so their addresses must be taken off the register before the
    // test returns and the memory is reused.
    vxgl::gl_buffer_remove(hits);
    vxgl::gl_buffer_remove(lists);
    expect_quiet();
}

TEST_F(GLDraw, PixelsAndControlPointsFromMemory) {
    unsigned char px[4 * 4 * 4];
    for (int i = 0; i < 16; i++) {
        px[4 * i] = 10;
        px[4 * i + 1] = 20;
        px[4 * i + 2] = 30;
        px[4 * i + 3] = 255;
    }
    vxgl::gl_buffer_add(px, sizeof px);
    run(pixel_space);
    run("raster_pos 2 2");
    // 4 x 5 pixels of 4 bytes are 80, but the array holds 64.
    send("draw_pixels", {atoms("4")[0], atoms("5")[0], atoms("rgba")[0], atoms("unsigned_byte")[0], pointer_atom(px)});
    EXPECT_TRUE(con.has("is not a buffer of at least 80 bytes")) << con.text;
    con.clear();
    send("draw_pixels", {atoms("4")[0], atoms("4")[0], atoms("rgba")[0], atoms("unsigned_byte")[0], pointer_atom(px)});
    // The image starts at the raster position (2,2) and covers 2 to 5 both ways, so (3,3) is
    // inside it and (6,6) is not.
    EXPECT_EQ(pixel(3, 3), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(6, 6), (Rgba{0, 0, 0, 0}));
    // GL reads as far as the skipped rows say
    run("pixel_store unpack_skip_rows 1");
    // One skipped row and four read rows of 16 bytes make 80 again, although the image alone would
    // fit. The size check therefore has to follow the pixel_store state, not just width and
    // height.
    send("draw_pixels", {atoms("4")[0], atoms("4")[0], atoms("rgba")[0], atoms("unsigned_byte")[0], pointer_atom(px)});
    EXPECT_TRUE(con.has("is not a buffer of at least 80 bytes")) << con.text;
    con.clear();
    // The skip stays in force for later uploads, so it is reset before the bitmap is read from the
    // same block.
    run("pixel_store unpack_skip_rows 0");
    px[0] = 0xff;  // one bit set: the bitmap's first pixel
    // The colour has to come before raster_pos: GL stores the current colour with the raster
    // position, and the bitmap is drawn in that stored colour.
    run("color 0 1 0, raster_pos 8 8");
    send("bitmap", {atoms("8")[0], atoms("1")[0], atoms("0")[0], atoms("0")[0], atoms("0")[0], atoms("0")[0],
                    pointer_atom(px)});
    EXPECT_EQ(pixel(8, 8), (Rgba{0, 255, 0, 255}));
    vxgl::gl_buffer_remove(px);
    GLfloat points[6] = {0, 0, 0, 16, 16, 0};
    vxgl::gl_buffer_add(points, sizeof points);
    // Order 3 with a stride of 3 floats needs 3 x 3 x 4 = 36 bytes; the two points given hold 24.
    send("map1", {atoms("map1_vertex_3")[0], atoms("0")[0], atoms("1")[0], atoms("3")[0], atoms("3")[0],
                  pointer_atom(points)});
    EXPECT_TRUE(con.has("is not a buffer of at least 36 bytes")) << con.text;
    con.clear();
    // Order 2 needs just the 24 bytes that are there, and the order read back shows that GL took
    // the map.
    send("map1", {atoms("map1_vertex_3")[0], atoms("0")[0], atoms("1")[0], atoms("3")[0], atoms("2")[0],
                  pointer_atom(points)});
    GLint order = 0;
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    EXPECT_EQ(order, 2);
    vxgl::gl_buffer_remove(points);
    expect_quiet();
}

// No selector gives a client array its data: drawing from one enabled
// without it would read address 0.
TEST_F(GLDraw, EnabledArraysWithoutData) {
    send("enable_client_state vertex_array");
    for (const char* m : {"draw_arrays triangles 0 3", "draw_elements triangles 0 1 2", "array_element 0"}) {
        // Each of the three ways of reading a client array has to make the check itself, and each
        // is tried with a cleared console so that one refusal cannot stand in for another.
        send(m);
        EXPECT_TRUE(con.has("vertex_array is enabled but has no data")) << m << "\n" << con.text;
        con.clear();
    }
    send("disable_client_state vertex_array");
    // With the array disabled GL has no address to read, so the same kind of call goes through
    // without complaint.
    send("draw_arrays quads 0 4");
    expect_quiet();
}

}  // namespace
}  // namespace vxtest
