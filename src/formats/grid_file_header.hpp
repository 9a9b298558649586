// The header of a grid-file record, as the reader and the writer see it.
#pragma once

#include "vexa/grid.hpp"

namespace vexa {
struct GridHeader {
    char magic[5];
    uint8 type;
    uint8 reserved;
    uint8 dimn;
};
static_assert(sizeof(GridHeader) == 8, "the header is 8 bytes on disk");

static const bool grid_host_le = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
static const char grid_magic_le[5] = {0x7f, 'g', 'r', 'i', 'd'};
static const char grid_magic_be[5] = {0x7f, 'G', 'R', 'I', 'D'};
}  // namespace vexa
