// Pixel bit packing: conversion between pixels of 8-bit channels and packed
// pixels of a few bytes.
#pragma once

#include "vexa/grid.hpp"

namespace vexa {
// ---------------------------------------------------------------- bit packing

struct BitPacking;

// Packs n pixels of grid elements into bytes.
struct Packer {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, int16* in, uint8* out);
    void (*as_int32)(BitPacking* self, long n, int32* in, uint8* out);
};
// Unpacks n pixels of bytes into grid elements.
struct Unpacker {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, uint8* in, int16* out);
    void (*as_int32)(BitPacking* self, long n, uint8* in, int32* out);
};

// Conversion between pixels of `size` channels (8-bit intensities, one
// element each) and packed pixels of `bytes` bytes, each channel in the bits
// of its mask. endian 1 or 2: least significant byte first; otherwise most
// significant first.
struct BitPacking : CObject {
    const Packer* packer;
    const Unpacker* unpacker;
    unsigned endian;
    int bytes;
    int size;
    uint32 mask[4];

    // Without routines, the generic ones are used unless the description
    // matches a built-in packing, whose specialised routines are then taken.
    BitPacking(int endian, int bytes, int size, const uint32* mask,
               const Packer* packer = nullptr, const Unpacker* unpacker = nullptr);
    bool eq(const BitPacking* o) const;
    bool is_le() const { return endian == 1 || endian == 2; }

    void pack(long n, uint8* in, uint8* out) { packer->as_uint8(this, n, in, out); }
    void pack(long n, int16* in, uint8* out) { packer->as_int16(this, n, in, out); }
    void pack(long n, int32* in, uint8* out) { packer->as_int32(this, n, in, out); }
    void unpack(long n, uint8* in, uint8* out) { unpacker->as_uint8(this, n, in, out); }
    void unpack(long n, uint8* in, int16* out) { unpacker->as_int16(this, n, in, out); }
    void unpack(long n, uint8* in, int32* out) { unpacker->as_int32(this, n, in, out); }
};

extern const Packer bp_packers[7];
extern const Unpacker bp_unpackers[4];
extern const uint32 bp_masks[3][4];
extern BitPacking builtin_bitpackers[6];
void post_BitPacking(BitPacking* b);
}  // namespace vexa
