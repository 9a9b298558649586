// The memory that vx/gl hands to GL besides grids.
#pragma once

#include "opengl/gl_args.hpp"

namespace vxgl {

// Bytes that GL reads for a w x h x d block of pixels of this format and
// type under its current unpack state (at most: the rows are padded).
size_t unpack_bytes(int64 w, int64 h, int64 d, uint32 format, uint32 type);

}  // namespace vxgl
