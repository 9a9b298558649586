// What vx/gl lets GL read and write outside a grid: registered memory blocks
// for pointer atoms, and the extent of pixel data under GL's unpack state.
#include "opengl_fft/gl_memory.hpp"
#include <GL/glew.h>
#include <map>

namespace vexa {
namespace vxgl {

static std::map<const char*, size_t>& blocks() {
    static std::map<const char*, size_t> m;
    return m;
}

void gl_buffer_add(const void* p, size_t bytes) { blocks()[static_cast<const char*>(p)] = bytes; }
void gl_buffer_remove(const void* p) { blocks().erase(static_cast<const char*>(p)); }

void* gl_buffer(const t_atom2& a, size_t need) {
    const char* p = static_cast<const char*>(convert_pointer(a));
    auto& m = blocks();
    auto it = m.upper_bound(p);
    if (it != m.begin()) {
        --it;
        size_t off = size_t(p - it->first);
        if (off <= it->second && need <= it->second - off) return const_cast<char*>(p);
    }
    RAISE("pointer %p is not a buffer of at least %zu bytes", static_cast<const void*>(p), need);
}

static int format_components(GLenum format) {
    switch (format) {
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: case GL_BGR: return 3;
    case GL_RGBA: case GL_BGRA: return 4;
    default: return 1;  // the one-channel formats and the indices
    }
}

// Bytes of one pixel, or 0 for one bit (bitmap).
static int pixel_bytes(GLenum format, GLenum type) {
    switch (type) {
    case GL_BITMAP: return 0;
    case GL_UNSIGNED_BYTE_3_3_2: case GL_UNSIGNED_BYTE_2_3_3_REV: return 1;
    case GL_UNSIGNED_SHORT_5_6_5: case GL_UNSIGNED_SHORT_5_6_5_REV: case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV: case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV: return 2;
    case GL_UNSIGNED_INT_8_8_8_8: case GL_UNSIGNED_INT_8_8_8_8_REV: case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_2_10_10_10_REV: return 4;
    case GL_UNSIGNED_SHORT: case GL_SHORT: return 2 * format_components(format);
    case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: return 4 * format_components(format);
    default: return format_components(format);
    }
}

static int64 unpack_state(GLenum what, GLint fallback) {
    GLint v = fallback;  // without a context GL leaves it
    glGetIntegerv(what, &v);
    return v < 0 ? 0 : v;
}

// Products of numbers a patch sets: past 64 bits no memory holds them anyway.
static uint64 sat_mul(uint64 a, uint64 b) {
    uint64 r;
    return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}
static uint64 sat_add(uint64 a, uint64 b) {
    uint64 r;
    return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}

// An upper bound of what GL reads: rows padded to the unpack alignment, the
// skipped rows and pixels included, and the skipped images of a 3-D call.
size_t unpack_bytes(int64 w, int64 h, int64 d, uint32 format, uint32 type, bool three_d) {
    if (w <= 0 || h <= 0 || d <= 0) return 0;
    int64 row_length = unpack_state(GL_UNPACK_ROW_LENGTH, 0);
    int64 skip_pixels = unpack_state(GL_UNPACK_SKIP_PIXELS, 0);
    int64 skip_rows = unpack_state(GL_UNPACK_SKIP_ROWS, 0);
    int64 align = unpack_state(GL_UNPACK_ALIGNMENT, 4);
    int64 image_height = three_d ? unpack_state(GL_UNPACK_IMAGE_HEIGHT, 0) : 0;
    int64 skip_images = three_d ? unpack_state(GL_UNPACK_SKIP_IMAGES, 0) : 0;
    if (align < 1) align = 1;
    int64 l = row_length > 0 ? row_length : w;
    int64 g = pixel_bytes(format, type);
    int64 row = g ? l * g : (l + 7) / 8;
    row = (row + align - 1) / align * align;
    int64 last = g ? (skip_pixels + w) * g : (skip_pixels + w + 7) / 8;
    int64 hh = image_height > 0 ? image_height : h;
    uint64 rows = sat_add(sat_mul(uint64(skip_images + d - 1), uint64(hh)), uint64(skip_rows + h - 1));
    return size_t(sat_add(sat_mul(rows, uint64(row)), uint64(last)));
}

}  // namespace vxgl
}  // namespace vexa
