// Two-way tables between the names a patch gives OpenGL arguments and their
// enumeration values: one table per kind of argument, so that a name is only
// accepted where it makes sense and a refusal names the kind it expected.
#pragma once

#include "vexa/runtime.hpp"
#include <map>

namespace vexa {
namespace vxgl {

typedef uint32 glenum;  // GLenum, without the GL headers

struct EnumType {
    struct EnumInfo {
        t_symbol* s;  // the name that answers for the value: the last one added
        int32 n;      // how many floats go with the value, where a selector reads it
    };
    const char* name;
    std::map<t_symbol*, glenum, SymbolLess> forward;
    std::map<glenum, EnumInfo> backward;

    explicit EnumType(const char* name) : name(name) {}
    EnumType(const EnumType&) = delete;
    EnumType& operator=(const EnumType&) = delete;

    EnumType& add(t_symbol* s, glenum v, int32 n);
    // Every value of o with the name that answers for it, in value order.
    EnumType& add(const EnumType& o);
    // The value an argument stands for: a name of the table or one of its values.
    glenum operator()(const t_atom2& a) const;
    t_symbol* reverse(glenum v) const;
    int32 argc(glenum v) const;

private:
    const EnumInfo& info(glenum v) const;
};

// The interned lower-case form of a token name of at most 63 characters.
t_symbol* tolower_gensym(const char* s);

#define VX_GL_TABLES(X)                                                                         \
    X(primitive_type) X(capability) X(client_state_capability) X(which_side) X(texture_target)  \
    X(blend_equation) X(blend_func) X(copy_pixels_type) X(depth_func) X(front_face_mode)        \
    X(logic_op) X(pixel_store) X(pixel_transfer) X(shade_model) X(stencil_op) X(render_mode)    \
    X(buffer_mode) X(material_mode) X(tex_target) X(copy_tex_target) X(tex_iformat)             \
    X(tex_format) X(tex_type) X(polygon_mode) X(hint_target) X(hint_mode) X(accum_op)           \
    X(fog_param) X(list_mode) X(texture_parameter) X(texture_min_filter) X(texture_mag_filter)  \
    X(texture_wrap) X(tex_env_target) X(tex_env_parameter) X(tex_env_argument)                  \
    X(tex_env_function) X(tex_env_combine_rgb) X(tex_env_combine_alpha) X(tex_gen_coord)        \
    X(tex_gen_parameter) X(tex_gen_mode) X(tex_depth_mode) X(texture_compare_mode)              \
    X(matrix_mode) X(material_parameter) X(map_eval_type) X(call_list_type)                     \
    X(draw_pixels_format) X(light_parameter) X(light_model_parameter)                           \
    X(light_model_color_control) X(feedback_buffer_type) X(get_parameter)                       \
    X(get_string_parameter) X(get_pointer_parameter) X(get_map_target) X(get_map_parameter)     \
    X(gl_error)

#define VX_GL_DECLARE_TABLE(t) extern EnumType t;
VX_GL_TABLES(VX_GL_DECLARE_TABLE)
#undef VX_GL_DECLARE_TABLE

// Fills every table once; the library's start-up runs it before vx/gl exists.
void fill_enum_tables();

}  // namespace vxgl
}  // namespace vexa
