// The console lines of the grid code, kept apart from the kernels so that
// host-free programs using Dim and the byte utilities need no host.
#include "vexa/bitpacking.hpp"

namespace vexa {
void alignment_warning(const char* where, const void* p, int size) {
    post("(%s): Alignment Warning: %p is not %d-aligned: %d", where, p, size,
         int((uintptr_t)p % size));
}

void post_BitPacking(BitPacking* b) {
    post("Bitpacking: endian=%d bytes=%d size=%d packer=%d unpacker=%d", int(b->endian), b->bytes,
         b->size, int(b->packer - bp_packers), int(b->unpacker - bp_unpackers));
    post("  mask=[0x%08x,0x%08x,0x%08x,0x%08x]", b->mask[0], b->mask[1], b->mask[2], b->mask[3]);
}
}  // namespace vexa
