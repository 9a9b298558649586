// The enumeration tables as vx/gl's selectors consult them.
#include "gl_context.hpp"
#include "opengl_fft/gl_enums.hpp"
#include <GL/gl.h>
#include <GL/glext.h>

namespace vxtest {
namespace {

using vxgl::EnumType;

// The value is narrowed to float, so the rows below use numbers a float tells apart: 2896.5,
// 2147483648 and 4294967296 are held exactly, and the rounding and range checks see just what was
// written.
t_atom2 f(double v) { return t_atom2(A_FLOAT, float(v)); }
t_atom2 s(const char* v) { return t_atom2(A_SYMBOL, gensym(v)); }

// Runs one lookup and turns its refusal into text. An empty result means the lookup succeeded, so
// the caller needs no second flag; the value found is dropped here, and Lookups asks the table
// again for it.
std::string lookup_error(const EnumType& t, const t_atom2& a) {
    try {
        t(a);
    } catch (const Barf& b) {
        return b.text;
    }
    return "";
}

// Every table holds the names its selectors accept, no fewer: a missing or
// twice-written row changes the count.
TEST(GLEnums, TablesHoldTheirNames) {
    // The rows hold references, not copies, because the check below compares the address of a
    // table with that of get_parameter to find the one exception.
    struct { const EnumType& t; size_t names; } cases[] = {
        {vxgl::primitive_type, 10}, {vxgl::capability, 79}, {vxgl::client_state_capability, 8},
        {vxgl::which_side, 3}, {vxgl::texture_target, 4}, {vxgl::blend_equation, 5}, {vxgl::blend_func, 15},
        {vxgl::copy_pixels_type, 3}, {vxgl::depth_func, 8}, {vxgl::front_face_mode, 2}, {vxgl::logic_op, 16},
        {vxgl::pixel_store, 16}, {vxgl::pixel_transfer, 30}, {vxgl::shade_model, 2}, {vxgl::stencil_op, 8},
        {vxgl::render_mode, 3}, {vxgl::buffer_mode, 14}, {vxgl::material_mode, 5}, {vxgl::tex_target, 9},
        {vxgl::copy_tex_target, 7}, {vxgl::tex_iformat, 56}, {vxgl::tex_format, 11}, {vxgl::tex_type, 20},
        {vxgl::polygon_mode, 3}, {vxgl::hint_target, 8}, {vxgl::hint_mode, 3}, {vxgl::accum_op, 5},
        {vxgl::fog_param, 6}, {vxgl::list_mode, 2}, {vxgl::texture_parameter, 15}, {vxgl::texture_min_filter, 6},
        {vxgl::texture_mag_filter, 2}, {vxgl::texture_wrap, 5}, {vxgl::tex_env_target, 3},
        {vxgl::tex_env_parameter, 19}, {vxgl::tex_env_argument, 17}, {vxgl::tex_env_function, 6},
        {vxgl::tex_env_combine_rgb, 8}, {vxgl::tex_env_combine_alpha, 6}, {vxgl::tex_gen_coord, 4},
        {vxgl::tex_gen_parameter, 3}, {vxgl::tex_gen_mode, 5}, {vxgl::tex_depth_mode, 3},
        {vxgl::texture_compare_mode, 2}, {vxgl::matrix_mode, 3}, {vxgl::material_parameter, 7},
        {vxgl::map_eval_type, 9}, {vxgl::call_list_type, 10}, {vxgl::draw_pixels_format, 13},
        {vxgl::light_parameter, 10}, {vxgl::light_model_parameter, 4}, {vxgl::light_model_color_control, 2},
        {vxgl::feedback_buffer_type, 5}, {vxgl::get_parameter, 330}, {vxgl::get_string_parameter, 5},
        {vxgl::get_pointer_parameter, 10}, {vxgl::get_map_target, 18}, {vxgl::get_map_parameter, 3},
        {vxgl::gl_error, 8},
    };
    // Guards the list itself: a row lost from it would otherwise go unnoticed, as the loop only
    // visits the tables it is given.
    EXPECT_EQ(sizeof cases / sizeof cases[0], 59u);
    // forward is keyed by name and backward by value, so two names for one value make backward one
    // entry smaller. For get_parameter that means 330 names but 326 values; a second shared value
    // in another table fails here.
    for (const auto& c : cases) {
        EXPECT_EQ(c.t.forward.size(), c.names) << c.t.name;
        // one name for every value, except the four older names of get_parameter
        EXPECT_EQ(c.t.backward.size(), c.names - (&c.t == &vxgl::get_parameter ? 4 : 0)) << c.t.name;
    }
}

TEST(GLEnums, Lookups) {
    // Numbers are rounded to the nearest integer, halves away from zero, before they are looked
    // up: 2895.6 gives 2896, 2896.5 gives 2897, -0.4 gives 0 but -0.6 gives -1, which is out of
    // range. The messages quote the rounded number. 2147483648 is refused too, although an
    // unsigned 32-bit value could hold it. In rows with an error text the value column is not
    // read.
    struct { const EnumType& t; t_atom2 a; GLenum value; const char* error; } cases[] = {
        {vxgl::capability, s("lighting"), GL_LIGHTING, ""},
        {vxgl::capability, f(2896), GL_LIGHTING, ""},
        {vxgl::capability, f(2895.6), GL_LIGHTING, ""},
        {vxgl::capability, f(2896.5), 0, "unknown capability GLenum 2897 (at least not allowed in this context)"},
        {vxgl::capability, f(2), 0, "unknown capability GLenum 2 (at least not allowed in this context)"},
        {vxgl::capability, s("LIGHTING"), 0, "unknown capability 'LIGHTING'"},
        {vxgl::capability, s("vertex_array"), 0, "unknown capability 'vertex_array'"},
        {vxgl::primitive_type, f(-0.4), GL_POINTS, ""},
        {vxgl::blend_func, f(-0.4), GL_ZERO, ""},
        {vxgl::primitive_type, f(-0.6), 0, "value -1.000000 is out of range"},
        {vxgl::primitive_type, f(4294967296.0), 0, "value 4294967296.000000 is out of range"},
        {vxgl::primitive_type, f(2147483648.0), 0, "value 2147483648.000000 is out of range"},
        {vxgl::call_list_type, s("2_bytes"), GL_2_BYTES, ""},
        {vxgl::tex_env_parameter, s("src0_rgb"), GL_SRC0_RGB, ""},
        {vxgl::get_parameter, s("line_width_range"), GL_LINE_WIDTH_RANGE, ""},
        {vxgl::get_parameter, s("smooth_line_width_range"), GL_LINE_WIDTH_RANGE, ""},
        {vxgl::get_parameter, s("unpack_alignment"), GL_UNPACK_ALIGNMENT, ""},
        {vxgl::get_parameter, s("nonsense"), 0, "unknown get_parameter 'nonsense'"},
    };
    for (const auto& c : cases) {
        std::string e = lookup_error(c.t, c.a);
        EXPECT_EQ(e, c.error) << c.t.name << " " << c.a.to_s();
        // The second lookup runs only when the first raised nothing; otherwise its Barf would
        // leave the test body and end the loop before the remaining rows.
        if (e.empty()) {
            EXPECT_EQ(c.t(c.a), c.value) << c.t.name << " " << c.a.to_s();
        }
    }
    // Atoms that are neither float nor symbol get a message of their own, which names the table
    // but not the value.
    int x = 0;
    t_atom ptr = pointer_atom(&x);
    EXPECT_EQ(lookup_error(vxgl::capability, *atom2(&ptr)), "to capability: expected float or symbol");
    t_atom list = list_atom("1 2");
    EXPECT_EQ(lookup_error(vxgl::depth_func, *atom2(&list)), "to depth_func: expected float or symbol");
    // The test frees the list's binbuf itself, after the lookup that reads it.
    list_free(list.a_w.w_binbuf);
}

// The name answering for a value is the last one added; get_parameter counts
// the floats of each state and copies its five sources with a count of 1.
TEST(GLEnums, ReverseAndCounts) {
    const EnumType& g = vxgl::get_parameter;
    struct { GLenum v; const char* name; int32 n; } cases[] = {
        {GL_LINE_WIDTH_RANGE, "smooth_line_width_range", 2},
        {GL_LINE_WIDTH_GRANULARITY, "smooth_line_width_granularity", 1},
        {GL_POINT_SIZE_RANGE, "smooth_point_size_range", 2},
        {GL_POINT_SIZE_GRANULARITY, "smooth_point_size_granularity", 1},
        {GL_DEPTH_RANGE, "depth_range", 2},
        {GL_MODELVIEW_MATRIX, "modelview_matrix", 16},
        {GL_VIEWPORT, "viewport", 4},
        {GL_CURRENT_NORMAL, "current_normal", 3},
        {GL_LIGHTING, "lighting", 1},
        {GL_TEXTURE_2D, "texture_2d", 1},
        {GL_UNPACK_ALIGNMENT, "unpack_alignment", 1},
        {GL_POST_CONVOLUTION_ALPHA_BIAS, "post_convolution_alpha_bias", 1},
        {GL_VERTEX_ARRAY, "vertex_array", 1},
        {GL_FOG_HINT, "fog_hint", 1},
    };
    // Both answers are keyed by the value, so a state reached through either of its names has the
    // same reply name and the same number of floats.
    for (const auto& c : cases) {
        EXPECT_STREQ(g.reverse(c.v)->s_name, c.name);
        EXPECT_EQ(g.argc(c.v), c.n) << c.name;
    }
    // The count is kept for each parameter, not for each table: one light has parameters of 1, 3
    // and 4 floats.
    EXPECT_EQ(vxgl::light_parameter.argc(GL_SPOT_DIRECTION), 3);
    EXPECT_EQ(vxgl::light_parameter.argc(GL_POSITION), 4);
    EXPECT_EQ(vxgl::light_parameter.argc(GL_SPOT_CUTOFF), 1);
    // How many coefficients GL returns depends on the order of the map, so no fixed count fits and
    // the table holds -1. Code that sizes a buffer from argc has to treat this case apart.
    EXPECT_EQ(vxgl::get_map_parameter.argc(GL_COEFF), -1);
    try {
        vxgl::gl_error.reverse(GL_INVALID_FRAMEBUFFER_OPERATION);
        // Reached only if reverse returns instead of throwing; without it a missing refusal would
        // pass unseen.
        ADD_FAILURE() << "a code gl_error lacks";
    } catch (const Barf& b) {
        EXPECT_EQ(b.text, "unknown gl_error GLenum 1286 (at least not allowed in this context)");
    }
}

TEST(GLEnums, AddingKeepsTheLastNameAndWarnsOfDuplicates) {
    Console con;
    EnumType t("scratch");
    // Traced: a stands for 1, then b takes over the answer for 1 and sets its count to 2, then a
    // moves to 3. Forward now has a as 3 and b as 1; backward has 1 as b and 3 as a. The repeated
    // name is only warned about, and the new value still replaces the old.
    t.add(gensym("a"), 1, 0).add(gensym("b"), 1, 2).add(gensym("a"), 3, 0);
    EXPECT_TRUE(con.has("warning: [vx/gl]: scratch: duplicate def of a")) << con.text;
    EXPECT_EQ(t.forward.at(gensym("a")), 3u);
    EXPECT_STREQ(t.reverse(1)->s_name, "b");  // the later name answers
    EXPECT_EQ(t.argc(1), 2);
    EXPECT_STREQ(t.reverse(3)->s_name, "a");
    // Lookups are case sensitive, as the refused 'LIGHTING' shows, so a name in GL's upper case
    // has to pass through this before it can match a row.
    EXPECT_STREQ(vxgl::tolower_gensym("TEXTURE_2D")->s_name, "texture_2d");
}

}  // namespace
}  // namespace vxtest
