// Pixel bit packing: grid pixels (one 8-bit intensity per element) to and
// from packed pixels of 1 to 4 bytes, each channel in the bits of its mask.
#include "vexa/bitpacking.hpp"
#include <cstring>

namespace vexa {
// An element as the unsigned number it packs as (int16 sign-extended first).
template <class T> static inline uint32 as_u32(T x) { return uint32(int32(x)); }
template <> inline uint32 as_u32<uint8>(uint8 x) { return x; }

static int top_bit(uint32 m) { return 31 - __builtin_clz(m); }
static int low_bit(uint32 m) { return __builtin_ctz(m); }

// Runs pixel(in, out) over n pixels, four per step while at least four
// remain; each pixel reads `in_step` input units and writes `out_step`.
template <class In, class Out, class F>
static inline void each_pixel(long n, In* in, Out* out, int in_step, int out_step, F pixel) {
    for (; n >= 4; n -= 4, in += 4 * in_step, out += 4 * out_step) {
        pixel(in, out);
        pixel(in + in_step, out + out_step);
        pixel(in + 2 * in_step, out + 2 * out_step);
        pixel(in + 3 * in_step, out + 3 * out_step);
    }
    for (; n > 0; n--, in += in_step, out += out_step) pixel(in, out);
}

// ---------------------------------------------------------------- generic

template <class T> static void default_pack(BitPacking* self, long n, T* in, uint8* out) {
    // A channel of width w enters its field through its top w bits. Masks
    // wider than 8 bits get the 8 bits at the top of the field; a zero mask
    // contributes nothing. Only the first three channels of four are packed.
    int channels = self->size == 4 ? 3 : self->size;
    int rshift[4] = {0, 0, 0, 0}, lshift[4] = {0, 0, 0, 0};
    bool used[4] = {false, false, false, false};
    for (int c = 0; c < channels; c++) {
        uint32 m = self->mask[c];
        if (!m) continue;
        int width = top_bit(m) - low_bit(m) + 1;
        used[c] = true;
        rshift[c] = width < 8 ? 8 - width : 0;
        lshift[c] = width > 8 ? low_bit(m) + width - 8 : low_bit(m);
    }
    int size = self->size, bytes = self->bytes;
    bool le = self->is_le();
    for (long i = 0; i < n; i++, in += size, out += bytes) {
        uint32 p = 0;
        for (int c = 0; c < channels; c++)
            if (used[c]) p |= (as_u32(in[c]) >> rshift[c]) << lshift[c];
        if (le) for (int b = 0; b < bytes; b++) out[b] = uint8(p >> (8 * b));
        else for (int b = 0; b < bytes; b++) out[bytes - 1 - b] = uint8(p >> (8 * b));
    }
}

// Each channel's top bit lands on bit 7; the low bits of narrow fields stay 0.
// The bytes are read in the packing's own byte order, so that the generic
// routines undo each other for either order.
template <class T> static void default_unpack(BitPacking* self, long n, uint8* in, T* out) {
    int size = self->size, bytes = self->bytes;
    bool le = self->is_le();
    int shift[4] = {0, 0, 0, 0};
    for (int c = 0; c < size; c++)
        if (self->mask[c]) shift[c] = top_bit(self->mask[c]) - 7;
    for (long i = 0; i < n; i++, in += bytes, out += size) {
        uint32 v = 0;
        if (le) for (int b = 0; b < bytes; b++) v |= uint32(in[b]) << (8 * b);
        else for (int b = 0; b < bytes; b++) v |= uint32(in[bytes - 1 - b]) << (8 * b);
        for (int c = 0; c < size; c++) {
            uint32 f = v & self->mask[c];
            f = shift[c] >= 0 ? f >> shift[c] : f << -shift[c];
            out[c] = T(f & 0xFF);
        }
    }
}

// ---------------------------------------------------------------- specialised

template <class T> static void pack2_565(BitPacking*, long n, T* in, uint8* out) {
    each_pixel(n, in, out, 3, 2, [](T* i, uint8* o) {
        uint32 p = (uint32(uint8(i[0])) >> 3) << 11 | (uint32(uint8(i[1])) >> 2) << 5 |
                   uint32(uint8(i[2])) >> 3;
        o[0] = uint8(p);
        o[1] = uint8(p >> 8);
    });
}

template <class T> static void pack3_888(BitPacking*, long n, T* in, uint8* out) {
    each_pixel(n, in, out, 3, 3, [](T* i, uint8* o) {
        o[0] = uint8(i[2]);
        o[1] = uint8(i[1]);
        o[2] = uint8(i[0]);
    });
}

static void pack3_888b(BitPacking*, long n, uint8* in, uint8* out) {
    each_pixel(n, in, out, 3, 4, [](uint8* i, uint8* o) {
        o[0] = i[2];
        o[1] = i[1];
        o[2] = i[0];
        o[3] = 0;
    });
}

// Exchanges bytes 0 and 2 and clears byte 3; its own inverse, so it unpacks too.
static void pack3_bgrn8888(BitPacking*, long n, uint8* in, uint8* out) {
    each_pixel(n, in, out, 4, 4, [](uint8* i, uint8* o) {
        uint8 c0 = i[0], c2 = i[2];
        o[0] = c2;
        o[1] = i[1];
        o[2] = c0;
        o[3] = 0;
    });
}

template <class T> static void pack3_bgrn8888b(BitPacking*, long n, T* in, uint8* out) {
    each_pixel(n, in, out, 4, 4, [](T* i, uint8* o) {
        o[0] = uint8(i[2]);
        o[1] = uint8(i[1]);
        o[2] = uint8(i[0]);
        o[3] = 0;
    });
}

template <class T> static void pack3_888d(BitPacking*, long n, T* in, uint8* out) {
    each_pixel(n, in, out, 3, 4, [](T* i, uint8* o) {
        o[0] = uint8(i[0]);
        o[1] = uint8(i[1]);
        o[2] = uint8(i[2]);
        o[3] = 0;
    });
}

// The generic routine for the masks 0xFF, 0xFF00, 0xFF0000 in 3 bytes, least
// significant first: bytes in channel order, but wider elements still spill
// into the next bytes as the generic routine lets them.
static void pack3_888c(BitPacking*, long n, uint8* in, uint8* out) {
    if (n > 0) std::memcpy(out, in, size_t(n) * 3);
}
template <class T> static inline uint32 pixel_888c(const T* i) {
    return as_u32(i[0]) | as_u32(i[1]) << 8 | as_u32(i[2]) << 16;
}
template <class T> static void pack3_888c(BitPacking*, long n, T* in, uint8* out) {
    // Four pixels make three 32-bit words, stored little-endian.
    for (; n >= 4; n -= 4, in += 12, out += 12) {
        uint32 p0 = pixel_888c(in) & 0xFFFFFF, p1 = pixel_888c(in + 3) & 0xFFFFFF;
        uint32 p2 = pixel_888c(in + 6) & 0xFFFFFF, p3 = pixel_888c(in + 9);
        uint32 w[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
        for (int k = 0; k < 3; k++)
            for (int b = 0; b < 4; b++) out[4 * k + b] = uint8(w[k] >> (8 * b));
    }
    for (; n > 0; n--, in += 3, out += 3) {
        uint32 p = pixel_888c(in);
        out[0] = uint8(p);
        out[1] = uint8(p >> 8);
        out[2] = uint8(p >> 16);
    }
}

template <class T> static void unpack3_888(BitPacking*, long n, uint8* in, T* out) {
    each_pixel(n, in, out, 3, 3, [](uint8* i, T* o) {
        o[0] = i[2];
        o[1] = i[1];
        o[2] = i[0];
    });
}

template <class T> static void unpack3_888d(BitPacking*, long n, uint8* in, T* out) {
    each_pixel(n, in, out, 4, 3, [](uint8* i, T* o) {
        o[0] = i[0];
        o[1] = i[1];
        o[2] = i[2];
    });
}

// ---------------------------------------------------------------- tables

#define PACKER(f8, f16, f32) {f8, f16, f32}
const Packer bp_packers[7] = {
    PACKER(default_pack<uint8>, default_pack<int16>, default_pack<int32>),
    PACKER(pack2_565<uint8>, pack2_565<int16>, pack2_565<int32>),
    PACKER(pack3_888<uint8>, pack3_888<int16>, pack3_888<int32>),
    PACKER(pack3_888b, default_pack<int16>, default_pack<int32>),
    PACKER(pack3_bgrn8888, pack3_bgrn8888b<int16>, pack3_bgrn8888b<int32>),
    PACKER(pack3_888d<uint8>, pack3_888d<int16>, pack3_888d<int32>),
    PACKER(pack3_888c, pack3_888c<int16>, pack3_888c<int32>),
};
const Unpacker bp_unpackers[4] = {
    PACKER(default_unpack<uint8>, default_unpack<int16>, default_unpack<int32>),
    PACKER(unpack3_888<uint8>, unpack3_888<int16>, unpack3_888<int32>),
    PACKER(pack3_bgrn8888, default_unpack<int16>, default_unpack<int32>),
    PACKER(unpack3_888d<uint8>, unpack3_888d<int16>, unpack3_888d<int32>),
};
#undef PACKER

const uint32 bp_masks[3][4] = {
    {0xF800, 0x07E0, 0x001F, 0},
    {0xFF0000, 0xFF00, 0xFF, 0},
    {0xFF, 0xFF00, 0xFF0000, 0},
};

BitPacking builtin_bitpackers[6] = {
    BitPacking(2, 2, 3, bp_masks[0], &bp_packers[1], &bp_unpackers[0]),
    BitPacking(1, 3, 3, bp_masks[1], &bp_packers[2], &bp_unpackers[1]),
    BitPacking(1, 4, 3, bp_masks[1], &bp_packers[3], &bp_unpackers[0]),
    BitPacking(1, 4, 4, bp_masks[1], &bp_packers[4], &bp_unpackers[2]),
    BitPacking(1, 4, 3, bp_masks[2], &bp_packers[5], &bp_unpackers[3]),
    BitPacking(1, 3, 3, bp_masks[2], &bp_packers[6], &bp_unpackers[0]),
};

// ---------------------------------------------------------------- BitPacking

BitPacking::BitPacking(int endian, int bytes, int size, const uint32* mask,
                       const Packer* packer, const Unpacker* unpacker)
    : packer(packer), unpacker(unpacker), endian(unsigned(endian)), bytes(bytes), size(size),
      mask{0, 0, 0, 0} {
    // The routines index at most four masks and assemble at most 32 bits.
    if (bytes < 1 || bytes > 4) RAISE("BitPacking: bytes=%d, must be 1 to 4", bytes);
    if (size < 1 || size > 4) RAISE("BitPacking: size=%d, must be 1 to 4", size);
    for (int c = 0; c < size; c++) this->mask[c] = mask[c];
    if (packer) return;
    this->packer = &bp_packers[0];
    this->unpacker = &bp_unpackers[0];
    for (BitPacking& b : builtin_bitpackers)
        if (eq(&b)) {
            this->packer = b.packer;
            this->unpacker = b.unpacker;
            break;
        }
}

bool BitPacking::eq(const BitPacking* o) const {
    if (bytes != o->bytes || size != o->size) return false;
    for (int c = 0; c < size; c++)
        if (mask[c] != o->mask[c]) return false;
    return endian == o->endian || (endian ^ o->endian) == 3;
}
}  // namespace vexa
