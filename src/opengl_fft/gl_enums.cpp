// The enumeration tables and their lookups. Each table is written as the GL
// tokens it admits, in filling order; the names are the tokens in lower case.
#include "opengl_fft/gl_enums.hpp"
#include <GL/glew.h>
#include <climits>
#include <initializer_list>

namespace vexa {
namespace vxgl {

// Defines one table object for each name in the VX_GL_TABLES list, handing the constructor the
// table's own identifier as text. The objects start without rows, so a lookup made before
// fill_enum_tables has run finds nothing and raises.
#define VX_GL_DEFINE_TABLE(t) EnumType t(#t);
VX_GL_TABLES(VX_GL_DEFINE_TABLE)
#undef VX_GL_DEFINE_TABLE

static_assert(sizeof(glenum) == sizeof(GLenum), "glenum must hold a GLenum");

// Lowers only the ASCII letters A to Z, whatever the locale, and leaves digits and underscores
// alone, so "TEXTURE_2D" becomes the symbol texture_2d. At most 63 characters are kept: two longer
// names that share their first 63 would end up as the same symbol. Because gensym gives equal text
// the same t_symbol, the result can serve as a key that matches the symbol in a message.
t_symbol* tolower_gensym(const char* s) {
    char buf[64];
    size_t i = 0;
    // The bound of sizeof buf - 1 stops i at 63 at the latest, which leaves room for the
    // terminator written next.
    for (; s[i] && i < sizeof buf - 1; i++) buf[i] = (s[i] >= 'A' && s[i] <= 'Z') ? char(s[i] - 'A' + 'a') : s[i];
    buf[i] = '\0';
    return gensym(buf);
}

// Records a row in both directions: name to value in forward, value to name and count in backward.
// A repeated name only draws a warning, then the new value replaces the old one. Two names for one
// value are accepted silently: both convert to it, but backward keeps only the later name and
// count, so the order of adding decides what reverse answers.
EnumType& EnumType::add(t_symbol* s, glenum v, int32 n) {
    if (forward.count(s)) post("warning: [vx/gl]: %s: duplicate def of %s", name, s->s_name);
    forward[s] = v;
    backward[v] = EnumInfo{s, n};
    return *this;
}

// Walks the other table by value, so each value brings along its count and the one name that
// backward holds for it; an alias that was displaced there is not carried over. It copies what the
// other table contains at this moment, and rows added to that table later do not follow.
EnumType& EnumType::add(const EnumType& o) {
    for (const auto& e : o.backward) add(e.second.s, e.first, e.second.n);
    return *this;
}

// Shared by the conversion of a float atom and by info. Since it is marked noreturn, callers may
// end a branch with it and need no return value after it.
[[noreturn]] static void unknown_value(const char* table, int32 v) {
    RAISE("unknown %s GLenum %d (at least not allowed in this context)", table, v);
}

// Turns a table argument into a GL value, given either as a number or as a name, and admits only
// what the table lists. For primitive_type, the float 4 and the symbol triangles both give
// GL_TRIANGLES, while the float 100 raises with the table's name and the number. Names are matched
// as typed, without lowering them, so TRIANGLES in capitals is refused.
glenum EnumType::operator()(const t_atom2& a) const {
    if (a.a_type == A_FLOAT) {
        // The limit is 2^32 because a float cannot hold 4294967295 exactly. Whole numbers up to
        // 2^24 are exact in a float, and core GL tokens lie far below that, so no two of them blur
        // into one.
        float r = atom_rounded(a, 0.f, 4294967296.f);
        auto it = backward.find(glenum(r));
        if (it != backward.end()) return it->first;
        // the refusal shows the value as an int: one beyond that range has no text
        if (r >= 2147483648.f) atom_out_of_range(r);
        // Converting a float of 2^31 or more to int32 would be undefined, hence the test above
        // comes first. The largest float below that limit is 2147483520, which still fits.
        unknown_value(name, int32(r));
    }
    // The search uses the symbol itself as key, not its characters, which works because both sides
    // come from the same symbol table.
    if (a.a_type == A_SYMBOL) {
        auto it = forward.find(a.a_w.w_symbol);
        if (it == forward.end()) RAISE("unknown %s '%s'", name, a.a_w.w_symbol->s_name);
        return it->second;
    }
    // Reached by atoms that are neither float nor symbol, such as a pointer. RAISE leaves the
    // function, so no value has to be returned here.
    RAISE("to %s: expected float or symbol", name);
}

// The common lookup behind reverse and argc: it raises on a value outside the table instead of
// returning an empty entry. The reference points into the table, so a later add of the same value
// changes what it shows. The value is printed as a signed number, so 4294967295 would read as -1.
const EnumType::EnumInfo& EnumType::info(glenum v) const {
    auto it = backward.find(v);
    if (it == backward.end()) unknown_value(name, int32(v));
    return it->second;
}
// Gives the name added last for this value, which need not be the one a user typed when the value
// has aliases.
t_symbol* EnumType::reverse(glenum v) const { return info(v).s; }
int32 EnumType::argc(glenum v) const { return info(v).n; }

namespace {
// One row as written: the token's name and value, and its count where it
// differs from the table's.
struct Row {
    // The token is kept in its GL spelling without the GL_ prefix; fill lowers it when the row is
    // added.
    const char* token;
    GLenum value;
    // INT32_MIN marks a row that gives no count of its own. Neither 0 nor -1 could play this part,
    // since both are used below as real counts.
    int32 n = INT32_MIN;
};
// Adds the rows in the order written and never clears the table first, so it can extend one that
// already has entries. In light_parameter, whose default is 1, the row N(SPOT_DIRECTION, 3) is
// stored as spot_direction with 3, and E(SPOT_CUTOFF) as spot_cutoff with 1.
void fill(EnumType& t, int32 n, std::initializer_list<Row> rows) {
    for (const Row& r : rows) t.add(tolower_gensym(r.token), r.value, r.n == INT32_MIN ? n : r.n);
}
}  // namespace

// Builds the name and the constant from one spelling, so they cannot drift apart. The operands of
// # and ## are not macro-expanded, so a token that some system header also defines as a macro
// keeps its spelling. Tokens that begin with a digit work too: 2_BYTES yields the text "2_BYTES"
// and the constant GL_2_BYTES.
#define E(tok) Row{#tok, GL_##tok}
// For a row whose count differs from the default given to fill, such as the 16 values of a matrix
// in a table where most rows have one.
#define N(tok, n) Row{#tok, GL_##tok, n}

// Must run before the first lookup, and once only: a second run would warn about a duplicate for
// every name. The order of the blocks is free except for get_parameter, which copies five other
// tables and so has to come after them. The second argument of fill is the count that argc reports
// for the rows without their own.
void fill_enum_tables() {
    // These constants run from 0 for GL_POINTS to 9 for GL_POLYGON, so the floats 0 to 9 are
    // accepted and 10 is refused.
    fill(primitive_type, 0, {
        E(POINTS), E(LINES), E(LINE_LOOP), E(LINE_STRIP), E(TRIANGLES), E(TRIANGLE_STRIP),
        E(TRIANGLE_FAN), E(QUADS), E(QUAD_STRIP), E(POLYGON),
    });
    // The count of 1 matters beyond this table: these rows are copied into get_parameter, where
    // asking for a capability yields a single flag.
    fill(capability, 1, {
        E(ALPHA_TEST), E(AUTO_NORMAL), E(BLEND), E(CLIP_PLANE0), E(CLIP_PLANE1), E(CLIP_PLANE2),
        E(CLIP_PLANE3), E(CLIP_PLANE4), E(CLIP_PLANE5), E(COLOR_LOGIC_OP), E(COLOR_MATERIAL),
        E(COLOR_SUM), E(COLOR_TABLE), E(CONVOLUTION_1D), E(CONVOLUTION_2D), E(CULL_FACE),
        E(DEPTH_TEST), E(DITHER), E(FOG), E(HISTOGRAM), E(INDEX_LOGIC_OP), E(LIGHT0), E(LIGHT1),
        E(LIGHT2), E(LIGHT3), E(LIGHT4), E(LIGHT5), E(LIGHT6), E(LIGHT7), E(LIGHTING),
        E(LINE_SMOOTH), E(LINE_STIPPLE), E(MAP1_COLOR_4), E(MAP1_INDEX), E(MAP1_NORMAL),
        E(MAP1_TEXTURE_COORD_1), E(MAP1_TEXTURE_COORD_2), E(MAP1_TEXTURE_COORD_3),
        E(MAP1_TEXTURE_COORD_4), E(MAP1_VERTEX_3), E(MAP1_VERTEX_4), E(MAP2_COLOR_4), E(MAP2_INDEX),
        E(MAP2_NORMAL), E(MAP2_TEXTURE_COORD_1), E(MAP2_TEXTURE_COORD_2), E(MAP2_TEXTURE_COORD_3),
        E(MAP2_TEXTURE_COORD_4), E(MAP2_VERTEX_3), E(MAP2_VERTEX_4), E(MINMAX), E(MULTISAMPLE),
        E(NORMALIZE), E(POINT_SMOOTH), E(POINT_SPRITE), E(POLYGON_OFFSET_FILL),
        E(POLYGON_OFFSET_LINE), E(POLYGON_OFFSET_POINT), E(POLYGON_SMOOTH), E(POLYGON_STIPPLE),
        E(POST_COLOR_MATRIX_COLOR_TABLE), E(POST_CONVOLUTION_COLOR_TABLE), E(RESCALE_NORMAL),
        E(SAMPLE_ALPHA_TO_COVERAGE), E(SAMPLE_ALPHA_TO_ONE), E(SAMPLE_COVERAGE), E(SEPARABLE_2D),
        E(SCISSOR_TEST), E(STENCIL_TEST), E(TEXTURE_1D), E(TEXTURE_2D), E(TEXTURE_3D),
        E(TEXTURE_CUBE_MAP), E(TEXTURE_GEN_Q), E(TEXTURE_GEN_R), E(TEXTURE_GEN_S), E(TEXTURE_GEN_T),
        E(VERTEX_PROGRAM_POINT_SIZE), E(VERTEX_PROGRAM_TWO_SIDE),
    });
    // Kept apart from capability because GL switches client arrays with different calls; the count
    // of 1 again serves the copy in get_parameter.
    fill(client_state_capability, 1, {
        E(COLOR_ARRAY), E(EDGE_FLAG_ARRAY), E(FOG_COORD_ARRAY), E(INDEX_ARRAY), E(NORMAL_ARRAY),
        E(SECONDARY_COLOR_ARRAY), E(TEXTURE_COORD_ARRAY), E(VERTEX_ARRAY),
    });
    fill(which_side, 0, {
        E(FRONT), E(BACK), E(FRONT_AND_BACK),
    });
    fill(texture_target, 0, {
        E(TEXTURE_1D), E(TEXTURE_2D), E(TEXTURE_3D), E(TEXTURE_CUBE_MAP),
    });
    fill(blend_equation, 0, {
        E(FUNC_ADD), E(FUNC_SUBTRACT), E(FUNC_REVERSE_SUBTRACT), E(MIN), E(MAX),
    });
    // GL_ZERO and GL_ONE are the numbers 0 and 1, so those floats are valid factors here and not
    // mistakes for a missing name.
    fill(blend_func, 0, {
        E(ZERO), E(ONE), E(SRC_COLOR), E(ONE_MINUS_SRC_COLOR), E(DST_COLOR), E(ONE_MINUS_DST_COLOR),
        E(SRC_ALPHA), E(ONE_MINUS_SRC_ALPHA), E(DST_ALPHA), E(ONE_MINUS_DST_ALPHA),
        E(CONSTANT_COLOR), E(ONE_MINUS_CONSTANT_COLOR), E(CONSTANT_ALPHA),
        E(ONE_MINUS_CONSTANT_ALPHA), E(SRC_ALPHA_SATURATE),
    });
    fill(copy_pixels_type, 0, {
        E(COLOR), E(DEPTH), E(STENCIL),
    });
    fill(depth_func, 0, {
        E(NEVER), E(ALWAYS), E(LESS), E(GEQUAL), E(EQUAL), E(NOTEQUAL), E(LEQUAL), E(GREATER),
    });
    fill(front_face_mode, 0, {
        E(CW), E(CCW),
    });
    fill(logic_op, 0, {
        E(CLEAR), E(SET), E(AND), E(NAND), E(AND_REVERSE), E(OR_INVERTED), E(COPY),
        E(COPY_INVERTED), E(AND_INVERTED), E(OR_REVERSE), E(NOOP), E(INVERT), E(XOR), E(EQUIV),
        E(OR), E(NOR),
    });
    // Each setting is one value, and the count goes along into get_parameter.
    fill(pixel_store, 1, {
        E(PACK_SWAP_BYTES), E(PACK_LSB_FIRST), E(PACK_ROW_LENGTH), E(PACK_IMAGE_HEIGHT),
        E(PACK_SKIP_PIXELS), E(PACK_SKIP_ROWS), E(PACK_SKIP_IMAGES), E(PACK_ALIGNMENT),
        E(UNPACK_SWAP_BYTES), E(UNPACK_LSB_FIRST), E(UNPACK_ROW_LENGTH), E(UNPACK_IMAGE_HEIGHT),
        E(UNPACK_SKIP_PIXELS), E(UNPACK_SKIP_ROWS), E(UNPACK_SKIP_IMAGES), E(UNPACK_ALIGNMENT),
    });
    fill(pixel_transfer, 1, {
        E(MAP_COLOR), E(MAP_STENCIL), E(INDEX_SHIFT), E(INDEX_OFFSET), E(RED_SCALE), E(RED_BIAS),
        E(GREEN_SCALE), E(GREEN_BIAS), E(BLUE_SCALE), E(BLUE_BIAS), E(ALPHA_SCALE), E(ALPHA_BIAS),
        E(DEPTH_SCALE), E(DEPTH_BIAS), E(POST_COLOR_MATRIX_RED_SCALE),
        E(POST_COLOR_MATRIX_RED_BIAS), E(POST_COLOR_MATRIX_GREEN_SCALE),
        E(POST_COLOR_MATRIX_GREEN_BIAS), E(POST_COLOR_MATRIX_BLUE_SCALE),
        E(POST_COLOR_MATRIX_BLUE_BIAS), E(POST_COLOR_MATRIX_ALPHA_SCALE),
        E(POST_COLOR_MATRIX_ALPHA_BIAS), E(POST_CONVOLUTION_RED_SCALE),
        E(POST_CONVOLUTION_RED_BIAS), E(POST_CONVOLUTION_GREEN_SCALE),
        E(POST_CONVOLUTION_GREEN_BIAS), E(POST_CONVOLUTION_BLUE_SCALE),
        E(POST_CONVOLUTION_BLUE_BIAS), E(POST_CONVOLUTION_ALPHA_SCALE),
        E(POST_CONVOLUTION_ALPHA_BIAS),
    });
    fill(shade_model, 0, {
        E(FLAT), E(SMOOTH),
    });
    // A token may stand in several tables, as INVERT does here and in logic_op. Each table has its
    // own maps, so this causes neither a clash nor a warning.
    fill(stencil_op, 0, {
        E(KEEP), E(ZERO), E(REPLACE), E(INCR), E(INCR_WRAP), E(DECR), E(DECR_WRAP), E(INVERT),
    });
    fill(render_mode, 0, {
        E(RENDER), E(SELECT), E(FEEDBACK),
    });
    // GL_NONE is 0, so the float 0 selects no buffer instead of being refused.
    fill(buffer_mode, 0, {
        E(NONE), E(FRONT_AND_BACK), E(FRONT_LEFT), E(FRONT_RIGHT), E(BACK_LEFT), E(BACK_RIGHT),
        E(FRONT), E(BACK), E(LEFT), E(RIGHT), E(AUX0), E(AUX1), E(AUX2), E(AUX3),
    });
    fill(material_mode, 0, {
        E(EMISSION), E(AMBIENT), E(DIFFUSE), E(SPECULAR), E(AMBIENT_AND_DIFFUSE),
    });
    // Targets that hold a single image: a cube map appears as its six faces, unlike in
    // texture_target, where it is one object. The proxies are included because an upload may be
    // tried against them without storing an image.
    fill(tex_target, 0, {
        E(TEXTURE_2D), E(PROXY_TEXTURE_2D), E(TEXTURE_CUBE_MAP_POSITIVE_X),
        E(TEXTURE_CUBE_MAP_NEGATIVE_X), E(TEXTURE_CUBE_MAP_POSITIVE_Y),
        E(TEXTURE_CUBE_MAP_NEGATIVE_Y), E(TEXTURE_CUBE_MAP_POSITIVE_Z),
        E(TEXTURE_CUBE_MAP_NEGATIVE_Z), E(PROXY_TEXTURE_CUBE_MAP),
    });
    // The same targets as tex_target without the two proxies, since GL does not copy from the
    // framebuffer into a proxy.
    fill(copy_tex_target, 0, {
        E(TEXTURE_2D), E(TEXTURE_CUBE_MAP_POSITIVE_X), E(TEXTURE_CUBE_MAP_NEGATIVE_X),
        E(TEXTURE_CUBE_MAP_POSITIVE_Y), E(TEXTURE_CUBE_MAP_NEGATIVE_Y),
        E(TEXTURE_CUBE_MAP_POSITIVE_Z), E(TEXTURE_CUBE_MAP_NEGATIVE_Z),
    });
    // Only named formats are admitted. The old GL habit of giving a component count from 1 to 4 as
    // the internal format is refused, as no token here has those values.
    fill(tex_iformat, 0, {
        E(ALPHA), E(ALPHA4), E(ALPHA8), E(ALPHA12), E(ALPHA16), E(COMPRESSED_ALPHA),
        E(COMPRESSED_LUMINANCE), E(COMPRESSED_LUMINANCE_ALPHA), E(COMPRESSED_INTENSITY),
        E(COMPRESSED_RGB), E(COMPRESSED_RGBA), E(DEPTH_COMPONENT), E(DEPTH_COMPONENT16),
        E(DEPTH_COMPONENT24), E(DEPTH_COMPONENT32), E(LUMINANCE), E(LUMINANCE4), E(LUMINANCE8),
        E(LUMINANCE12), E(LUMINANCE16), E(LUMINANCE_ALPHA), E(LUMINANCE4_ALPHA4),
        E(LUMINANCE6_ALPHA2), E(LUMINANCE8_ALPHA8), E(LUMINANCE12_ALPHA4), E(LUMINANCE12_ALPHA12),
        E(LUMINANCE16_ALPHA16), E(INTENSITY), E(INTENSITY4), E(INTENSITY8), E(INTENSITY12),
        E(INTENSITY16), E(RGB), E(R3_G3_B2), E(RGB4), E(RGB5), E(RGB8), E(RGB10), E(RGB12),
        E(RGB16), E(RGBA), E(RGBA2), E(RGBA4), E(RGB5_A1), E(RGBA8), E(RGB10_A2), E(RGBA12),
        E(RGBA16), E(SLUMINANCE), E(SLUMINANCE8), E(SLUMINANCE_ALPHA), E(SLUMINANCE8_ALPHA8),
        E(SRGB), E(SRGB8), E(SRGB_ALPHA), E(SRGB8_ALPHA8),
    });
    fill(tex_format, 0, {
        E(COLOR_INDEX), E(RED), E(GREEN), E(BLUE), E(ALPHA), E(RGB), E(BGR), E(RGBA), E(BGRA),
        E(LUMINANCE), E(LUMINANCE_ALPHA),
    });
    // The packed types fit only certain formats, for example UNSIGNED_SHORT_5_6_5 goes with RGB. A
    // table sees one argument at a time, so such pairings are left for GL to judge.
    fill(tex_type, 0, {
        E(UNSIGNED_BYTE), E(BYTE), E(BITMAP), E(UNSIGNED_SHORT), E(SHORT), E(UNSIGNED_INT), E(INT),
        E(FLOAT), E(UNSIGNED_BYTE_3_3_2), E(UNSIGNED_BYTE_2_3_3_REV), E(UNSIGNED_SHORT_5_6_5),
        E(UNSIGNED_SHORT_5_6_5_REV), E(UNSIGNED_SHORT_4_4_4_4), E(UNSIGNED_SHORT_4_4_4_4_REV),
        E(UNSIGNED_SHORT_5_5_5_1), E(UNSIGNED_SHORT_1_5_5_5_REV), E(UNSIGNED_INT_8_8_8_8),
        E(UNSIGNED_INT_8_8_8_8_REV), E(UNSIGNED_INT_10_10_10_2), E(UNSIGNED_INT_2_10_10_10_REV),
    });
    fill(polygon_mode, 0, {
        E(POINT), E(LINE), E(FILL),
    });
    // The count of 1 is for get_parameter, which takes these rows in and reports one mode for each
    // hint.
    fill(hint_target, 1, {
        E(FOG_HINT), E(GENERATE_MIPMAP_HINT), E(LINE_SMOOTH_HINT), E(PERSPECTIVE_CORRECTION_HINT),
        E(POINT_SMOOTH_HINT), E(POLYGON_SMOOTH_HINT), E(TEXTURE_COMPRESSION_HINT),
        E(FRAGMENT_SHADER_DERIVATIVE_HINT),
    });
    fill(hint_mode, 0, {
        E(FASTEST), E(NICEST), E(DONT_CARE),
    });
    fill(accum_op, 0, {
        E(ACCUM), E(LOAD), E(ADD), E(MULT), E(RETURN),
    });
    fill(fog_param, 0, {
        E(FOG_MODE), E(FOG_DENSITY), E(FOG_START), E(FOG_END), E(FOG_INDEX), E(FOG_COORD_SRC),
    });
    fill(list_mode, 0, {
        E(COMPILE), E(COMPILE_AND_EXECUTE),
    });
    fill(texture_parameter, 0, {
        E(TEXTURE_MIN_FILTER), E(TEXTURE_MAG_FILTER), E(TEXTURE_MIN_LOD), E(TEXTURE_MAX_LOD),
        E(TEXTURE_BASE_LEVEL), E(TEXTURE_MAX_LEVEL), E(TEXTURE_WRAP_S), E(TEXTURE_WRAP_T),
        E(TEXTURE_WRAP_R), E(TEXTURE_PRIORITY), E(TEXTURE_COMPARE_MODE), E(TEXTURE_COMPARE_FUNC),
        E(DEPTH_TEXTURE_MODE), E(GENERATE_MIPMAP), E(TEXTURE_BORDER_COLOR),
    });
    // Minifying may choose among mipmap levels, hence six filters here against two in
    // texture_mag_filter, where GL has no mipmapped choice.
    fill(texture_min_filter, 0, {
        E(NEAREST), E(NEAREST_MIPMAP_NEAREST), E(NEAREST_MIPMAP_LINEAR), E(LINEAR),
        E(LINEAR_MIPMAP_NEAREST), E(LINEAR_MIPMAP_LINEAR),
    });
    fill(texture_mag_filter, 0, {
        E(NEAREST), E(LINEAR),
    });
    fill(texture_wrap, 0, {
        E(CLAMP), E(CLAMP_TO_BORDER), E(CLAMP_TO_EDGE), E(MIRRORED_REPEAT), E(REPEAT),
    });
    fill(tex_env_target, 0, {
        E(TEXTURE_ENV), E(TEXTURE_FILTER_CONTROL), E(POINT_SPRITE),
    });
    // Parameters of all three targets in tex_env_target share this table: COORD_REPLACE belongs to
    // POINT_SPRITE and TEXTURE_LOD_BIAS to TEXTURE_FILTER_CONTROL. The table does not check that
    // target and parameter belong together.
    fill(tex_env_parameter, 0, {
        E(TEXTURE_ENV_MODE), E(TEXTURE_LOD_BIAS), E(COMBINE_RGB), E(COMBINE_ALPHA), E(SRC0_RGB),
        E(SRC0_ALPHA), E(OPERAND0_RGB), E(OPERAND0_ALPHA), E(SRC1_RGB), E(SRC1_ALPHA),
        E(OPERAND1_RGB), E(OPERAND1_ALPHA), E(SRC2_RGB), E(SRC2_ALPHA), E(OPERAND2_RGB),
        E(OPERAND2_ALPHA), E(RGB_SCALE), E(ALPHA_SCALE), E(COORD_REPLACE),
    });
    // Mixes environment modes, combiner functions, sources and operands, so acceptance here does
    // not mean that a value suits a particular parameter. The narrower tables that follow separate
    // the modes from the combiner functions. The two DOT3 functions are found only in
    // tex_env_combine_rgb.
    fill(tex_env_argument, 0, {
        E(ADD), E(ADD_SIGNED), E(INTERPOLATE), E(MODULATE), E(DECAL), E(BLEND), E(REPLACE),
        E(SUBTRACT), E(COMBINE), E(TEXTURE), E(CONSTANT), E(PRIMARY_COLOR), E(PREVIOUS),
        E(SRC_COLOR), E(ONE_MINUS_SRC_COLOR), E(SRC_ALPHA), E(ONE_MINUS_SRC_ALPHA),
    });
    fill(tex_env_function, 0, {
        E(ADD), E(MODULATE), E(DECAL), E(BLEND), E(REPLACE), E(COMBINE),
    });
    fill(tex_env_combine_rgb, 0, {
        E(REPLACE), E(MODULATE), E(ADD), E(ADD_SIGNED), E(INTERPOLATE), E(SUBTRACT), E(DOT3_RGB),
        E(DOT3_RGBA),
    });
    // The RGB list without the DOT3 functions, which GL does not allow as an alpha combiner.
    fill(tex_env_combine_alpha, 0, {
        E(REPLACE), E(MODULATE), E(ADD), E(ADD_SIGNED), E(INTERPOLATE), E(SUBTRACT),
    });
    // Lowered, these become the one-letter symbols s, t, r and q.
    fill(tex_gen_coord, 0, {
        E(S), E(T), E(R), E(Q),
    });
    fill(tex_gen_parameter, 0, {
        E(TEXTURE_GEN_MODE), E(OBJECT_PLANE), E(EYE_PLANE),
    });
    fill(tex_gen_mode, 0, {
        E(OBJECT_LINEAR), E(EYE_LINEAR), E(SPHERE_MAP), E(NORMAL_MAP), E(REFLECTION_MAP),
    });
    fill(tex_depth_mode, 0, {
        E(LUMINANCE), E(INTENSITY), E(ALPHA),
    });
    fill(texture_compare_mode, 0, {
        E(COMPARE_R_TO_TEXTURE), E(NONE),
    });
    fill(matrix_mode, 0, {
        E(MODELVIEW), E(PROJECTION), E(TEXTURE),
    });
    fill(material_parameter, 0, {
        E(AMBIENT), E(DIFFUSE), E(SPECULAR), E(EMISSION), E(SHININESS), E(AMBIENT_AND_DIFFUSE),
        E(COLOR_INDEXES),
    });
    // One-dimensional maps only; get_map_target lists the MAP2 tokens as well.
    fill(map_eval_type, 0, {
        E(MAP1_VERTEX_3), E(MAP1_VERTEX_4), E(MAP1_INDEX), E(MAP1_COLOR_4), E(MAP1_NORMAL),
        E(MAP1_TEXTURE_COORD_1), E(MAP1_TEXTURE_COORD_2), E(MAP1_TEXTURE_COORD_3),
        E(MAP1_TEXTURE_COORD_4),
    });
    // The last three names begin with a digit, but 2_bytes is still read as a symbol because it is
    // not a number.
    fill(call_list_type, 0, {
        E(BYTE), E(UNSIGNED_BYTE), E(SHORT), E(UNSIGNED_SHORT), E(INT), E(UNSIGNED_INT), E(FLOAT),
        E(2_BYTES), E(3_BYTES), E(4_BYTES),
    });
    // Wider than tex_format by STENCIL_INDEX and DEPTH_COMPONENT, since pixels can be drawn
    // straight into those buffers.
    fill(draw_pixels_format, 0, {
        E(COLOR_INDEX), E(STENCIL_INDEX), E(DEPTH_COMPONENT), E(RGB), E(BGR), E(RGBA), E(BGRA),
        E(RED), E(GREEN), E(BLUE), E(ALPHA), E(LUMINANCE), E(LUMINANCE_ALPHA),
    });
    // Counts differ by row: colours and the position have four values, the spot direction three,
    // and the remaining parameters take the default of one.
    fill(light_parameter, 1, {
        N(AMBIENT, 4), N(DIFFUSE, 4), N(SPECULAR, 4), N(POSITION, 4), E(SPOT_CUTOFF),
        N(SPOT_DIRECTION, 3), E(SPOT_EXPONENT), E(CONSTANT_ATTENUATION), E(LINEAR_ATTENUATION),
        E(QUADRATIC_ATTENUATION),
    });
    fill(light_model_parameter, 0, {
        E(LIGHT_MODEL_AMBIENT), E(LIGHT_MODEL_LOCAL_VIEWER), E(LIGHT_MODEL_COLOR_CONTROL),
        E(LIGHT_MODEL_TWO_SIDE),
    });
    fill(light_model_color_control, 0, {
        E(SEPARATE_SPECULAR_COLOR), E(SINGLE_COLOR),
    });
    fill(feedback_buffer_type, 0, {
        E(2D), E(3D), E(3D_COLOR), E(3D_COLOR_TEXTURE), E(4D_COLOR_TEXTURE),
    });
    // The copied rows keep their own counts, which is why those five tables are filled with 1 and
    // not 0. Copying before the rows below are added means that a name present in both would draw
    // a warning and end with the value and count written below.
    get_parameter.add(pixel_transfer).add(pixel_store).add(capability)
        .add(client_state_capability).add(hint_target);
    // Here the count is the number of values GL writes for a query, so a row with too small a
    // count could let GL write past a buffer sized by argc. Some tokens are aliases:
    // LINE_WIDTH_RANGE and SMOOTH_LINE_WIDTH_RANGE have the same value, both names are accepted,
    // and reverse answers smooth_line_width_range because it comes later.
    fill(get_parameter, 1, {
        E(ACCUM_ALPHA_BITS), E(ACCUM_BLUE_BITS), E(ACCUM_GREEN_BITS), E(ACCUM_RED_BITS),
        N(BLEND_COLOR, 4), N(ACCUM_CLEAR_VALUE, 4), E(ACTIVE_TEXTURE),
        N(ALIASED_POINT_SIZE_RANGE, 2), N(ALIASED_LINE_WIDTH_RANGE, 2), E(ALPHA_BITS),
        E(ALPHA_TEST_REF), E(ARRAY_BUFFER_BINDING), E(ATTRIB_STACK_DEPTH), E(AUX_BUFFERS),
        E(BLUE_BITS), E(CLIENT_ATTRIB_STACK_DEPTH), E(COLOR_ARRAY_BUFFER_BINDING),
        E(COLOR_ARRAY_SIZE), E(COLOR_ARRAY_STRIDE), N(COLOR_CLEAR_VALUE, 4), E(COLOR_MATERIAL_FACE),
        E(COLOR_MATERIAL_PARAMETER), N(COLOR_MATRIX, 16), E(COLOR_MATRIX_STACK_DEPTH),
        N(COLOR_WRITEMASK, 4), N(CURRENT_COLOR, 4), E(CURRENT_FOG_COORD), E(CURRENT_INDEX),
        N(CURRENT_NORMAL, 3), E(CURRENT_PROGRAM), E(CURRENT_RASTER_DISTANCE),
        E(CURRENT_RASTER_INDEX), E(CURRENT_RASTER_POSITION_VALID), N(CURRENT_RASTER_COLOR, 4),
        N(CURRENT_RASTER_POSITION, 4), N(CURRENT_RASTER_SECONDARY_COLOR, 4),
        N(CURRENT_RASTER_TEXTURE_COORDS, 4), N(CURRENT_SECONDARY_COLOR, 4),
        N(CURRENT_TEXTURE_COORDS, 4), E(DEPTH_BITS), N(DEPTH_RANGE, 2), E(DEPTH_WRITEMASK),
        E(DOUBLEBUFFER), E(DRAW_BUFFER), E(EDGE_FLAG), E(EDGE_FLAG_ARRAY_BUFFER_BINDING),
        E(EDGE_FLAG_ARRAY_STRIDE), E(ELEMENT_ARRAY_BUFFER_BINDING), E(FEEDBACK_BUFFER_SIZE),
        E(FOG_COORD_ARRAY_BUFFER_BINDING), E(FOG_COORD_ARRAY_STRIDE), E(FOG_COORD_ARRAY_TYPE),
        E(FOG_COORD_SRC), N(FOG_COLOR, 4), E(FOG_DENSITY), E(FOG_END), E(FOG_INDEX), E(FOG_MODE),
        E(FOG_START), E(FRONT_FACE), E(GREEN_BITS), E(INDEX_ARRAY_BUFFER_BINDING),
        E(INDEX_ARRAY_STRIDE), E(INDEX_ARRAY_TYPE), E(INDEX_BITS), E(INDEX_CLEAR_VALUE),
        E(INDEX_MODE), E(INDEX_WRITEMASK), N(LIGHT_MODEL_AMBIENT, 4), E(LIGHT_MODEL_LOCAL_VIEWER),
        E(LIGHT_MODEL_TWO_SIDE), E(LINE_STIPPLE_PATTERN), E(LINE_STIPPLE_REPEAT), E(LINE_WIDTH),
        E(LINE_WIDTH_GRANULARITY), N(LINE_WIDTH_RANGE, 2), E(LIST_BASE), E(LIST_INDEX),
        E(LIST_MODE), E(LOGIC_OP_MODE), N(MAP1_GRID_DOMAIN, 2), E(MAP1_GRID_SEGMENTS),
        N(MAP2_GRID_DOMAIN, 4), N(MAP2_GRID_SEGMENTS, 2), E(MATRIX_MODE), E(MAX_3D_TEXTURE_SIZE),
        E(MAX_CLIENT_ATTRIB_STACK_DEPTH), E(MAX_ATTRIB_STACK_DEPTH), E(MAX_CLIP_PLANES),
        E(MAX_COLOR_MATRIX_STACK_DEPTH), E(MAX_COMBINED_TEXTURE_IMAGE_UNITS),
        E(MAX_CUBE_MAP_TEXTURE_SIZE), E(MAX_DRAW_BUFFERS), E(MAX_ELEMENTS_INDICES),
        E(MAX_ELEMENTS_VERTICES), E(MAX_EVAL_ORDER), E(MAX_FRAGMENT_UNIFORM_COMPONENTS),
        E(MAX_LIGHTS), E(MAX_LIST_NESTING), E(MAX_MODELVIEW_STACK_DEPTH), E(MAX_NAME_STACK_DEPTH),
        E(MAX_PIXEL_MAP_TABLE), E(MAX_PROJECTION_STACK_DEPTH), E(MAX_TEXTURE_COORDS),
        E(MAX_TEXTURE_IMAGE_UNITS), E(MAX_TEXTURE_LOD_BIAS), E(MAX_TEXTURE_SIZE),
        E(MAX_TEXTURE_STACK_DEPTH), E(MAX_TEXTURE_UNITS), E(MAX_VARYING_FLOATS),
        E(MAX_VERTEX_ATTRIBS), E(MAX_VERTEX_TEXTURE_IMAGE_UNITS), E(MAX_VERTEX_UNIFORM_COMPONENTS),
        N(MAX_VIEWPORT_DIMS, 2), N(MODELVIEW_MATRIX, 16), E(MODELVIEW_STACK_DEPTH),
        E(NAME_STACK_DEPTH), E(NORMAL_ARRAY_BUFFER_BINDING), E(NORMAL_ARRAY_STRIDE),
        E(PIXEL_MAP_A_TO_A_SIZE), E(PIXEL_MAP_B_TO_B_SIZE), E(PIXEL_MAP_G_TO_G_SIZE),
        E(PIXEL_MAP_R_TO_R_SIZE), E(PIXEL_MAP_I_TO_A_SIZE), E(PIXEL_MAP_I_TO_B_SIZE),
        E(PIXEL_MAP_I_TO_G_SIZE), E(PIXEL_MAP_I_TO_R_SIZE), E(PIXEL_MAP_I_TO_I_SIZE),
        E(PIXEL_MAP_S_TO_S_SIZE), E(PIXEL_PACK_BUFFER_BINDING), E(PIXEL_UNPACK_BUFFER_BINDING),
        N(POINT_DISTANCE_ATTENUATION, 3), E(POINT_FADE_THRESHOLD_SIZE), E(POINT_SIZE),
        E(POINT_SIZE_GRANULARITY), E(POINT_SIZE_MAX), E(POINT_SIZE_MIN), N(POINT_SIZE_RANGE, 2),
        E(POLYGON_OFFSET_FACTOR), E(POLYGON_OFFSET_UNITS), N(PROJECTION_MATRIX, 16),
        E(PROJECTION_STACK_DEPTH), E(RED_BITS), E(RGBA_MODE), E(SAMPLE_BUFFERS),
        E(SAMPLE_COVERAGE_VALUE), E(SAMPLE_COVERAGE_INVERT), E(SAMPLES), N(SCISSOR_BOX, 4),
        E(SECONDARY_COLOR_ARRAY_BUFFER_BINDING), E(SECONDARY_COLOR_ARRAY_SIZE),
        E(SECONDARY_COLOR_ARRAY_STRIDE), E(SECONDARY_COLOR_ARRAY_TYPE), E(SELECTION_BUFFER_SIZE),
        E(SHADE_MODEL), N(SMOOTH_LINE_WIDTH_RANGE, 2), E(SMOOTH_LINE_WIDTH_GRANULARITY),
        N(SMOOTH_POINT_SIZE_RANGE, 2), E(SMOOTH_POINT_SIZE_GRANULARITY), E(STENCIL_BACK_REF),
        E(STENCIL_BACK_VALUE_MASK), E(STENCIL_BACK_WRITEMASK), E(STENCIL_BITS),
        E(STENCIL_CLEAR_VALUE), E(STENCIL_REF), E(STENCIL_VALUE_MASK), E(STENCIL_WRITEMASK),
        E(STEREO), E(SUBPIXEL_BITS), E(TEXTURE_BINDING_1D), E(TEXTURE_BINDING_2D),
        E(TEXTURE_BINDING_3D), E(TEXTURE_BINDING_CUBE_MAP), E(TEXTURE_COORD_ARRAY_BUFFER_BINDING),
        E(TEXTURE_COORD_ARRAY_SIZE), E(TEXTURE_COORD_ARRAY_STRIDE), N(TEXTURE_MATRIX, 16),
        E(TEXTURE_STACK_DEPTH), N(TRANSPOSE_COLOR_MATRIX, 16), N(TRANSPOSE_MODELVIEW_MATRIX, 16),
        N(TRANSPOSE_PROJECTION_MATRIX, 16), N(TRANSPOSE_TEXTURE_MATRIX, 16),
        E(VERTEX_ARRAY_BUFFER_BINDING), E(VERTEX_ARRAY_SIZE), E(VERTEX_ARRAY_STRIDE),
        E(VERTEX_ARRAY_TYPE), N(VIEWPORT, 4), E(ZOOM_X), E(ZOOM_Y),
    });
    fill(get_string_parameter, 1, {
        E(VENDOR), E(RENDERER), E(VERSION), E(SHADING_LANGUAGE_VERSION), E(EXTENSIONS),
    });
    fill(get_pointer_parameter, 1, {
        E(COLOR_ARRAY_POINTER), E(EDGE_FLAG_ARRAY_POINTER), E(FOG_COORD_ARRAY_POINTER),
        E(FEEDBACK_BUFFER_POINTER), E(INDEX_ARRAY_POINTER), E(NORMAL_ARRAY_POINTER),
        E(SECONDARY_COLOR_ARRAY_POINTER), E(SELECTION_BUFFER_POINTER),
        E(TEXTURE_COORD_ARRAY_POINTER), E(VERTEX_ARRAY_POINTER),
    });
    fill(get_map_target, 0, {
        E(MAP1_COLOR_4), E(MAP1_INDEX), E(MAP1_NORMAL), E(MAP1_TEXTURE_COORD_1),
        E(MAP1_TEXTURE_COORD_2), E(MAP1_TEXTURE_COORD_3), E(MAP1_TEXTURE_COORD_4), E(MAP1_VERTEX_3),
        E(MAP1_VERTEX_4), E(MAP2_COLOR_4), E(MAP2_INDEX), E(MAP2_NORMAL), E(MAP2_TEXTURE_COORD_1),
        E(MAP2_TEXTURE_COORD_2), E(MAP2_TEXTURE_COORD_3), E(MAP2_TEXTURE_COORD_4), E(MAP2_VERTEX_3),
        E(MAP2_VERTEX_4),
    });
    // No fixed count fits, as it depends on the map asked about. A MAP1_VERTEX_3 map of order 4
    // has 4 * 3 = 12 coefficients, one order and two domain limits, while a MAP2 map has two
    // orders and four limits.
    fill(get_map_parameter, -1, {
        E(COEFF), E(ORDER), E(DOMAIN),
    });
    // Useful mainly in the direction from value to name: reverse turns 0 into no_error and 1280
    // into invalid_enum. A code that is not listed raises instead of giving a name.
    fill(gl_error, 0, {
        E(NO_ERROR), E(INVALID_ENUM), E(INVALID_VALUE), E(INVALID_OPERATION), E(STACK_OVERFLOW),
        E(STACK_UNDERFLOW), E(OUT_OF_MEMORY), E(TABLE_TOO_LARGE),
    });
}

#undef E
#undef N

}  // namespace vxgl
}  // namespace vexa
