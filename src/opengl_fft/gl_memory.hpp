// The memory that vx/gl hands to GL besides grids.
#pragma once

#include "opengl_fft/gl_args.hpp"

namespace vexa {
namespace vxgl {

// A pointer atom: memory that a patch hands to GL. Only blocks registered
// here are taken, and only when they hold the bytes the call will touch:
// any other address (a [pointer] of the patch) would let GL read or write
// memory it was never given.
void gl_buffer_add(const void* p, size_t bytes);
void gl_buffer_remove(const void* p);
void* gl_buffer(const t_atom2& a, size_t need);

// Bytes that GL reads for a w x h x d block of pixels of this format and
// type under its current unpack state (at most: the rows are padded). The
// image height and skipped images only count for a 3-D call.
size_t unpack_bytes(int64 w, int64 h, int64 d, uint32 format, uint32 type, bool three_d = false);

}  // namespace vxgl
}  // namespace vexa
