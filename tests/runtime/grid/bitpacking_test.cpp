// Pixel bit packing: routine choice, the generic routines, and the
// specialised routines against the generic ones.
#include "support.hpp"
#include <gtest/gtest.h>
#include <cstring>
#include <iterator>

namespace vexa {

namespace {
// One mask per channel in channel order, padded with 0 to four entries. In m565 channel 0 owns the
// top 5 bits, channel 1 the middle 6 and channel 2 the low 5.
const uint32 m565[] = {0xF800, 0x07E0, 0x001F, 0};
const uint32 rgb[] = {0xFF0000, 0xFF00, 0xFF, 0};
const uint32 bgr[] = {0xFF, 0xFF00, 0xFF0000, 0};

// The same description with the generic routines forced.
BitPacking generic_like(const BitPacking& b) {
    // Entry 0 of each table is the generic routine. Passing both explicitly bypasses the
    // constructor's own choice, so the copy differs from b only in the code that runs.
    return BitPacking(b.endian, b.bytes, b.size, b.mask, &bp_packers[0], &bp_unpackers[0]);
}

// Pixels whose channels run through every value 0..255, in a different
// order per channel.
template <class T> std::vector<T> all_values(int size) {
    std::vector<T> v;
    // Channel c advances by the odd step 2c + 1, which shares no factor with 256, so 256 pixels
    // give it each byte value exactly once. Channel 1 starts at 37, 40, 43, so mixed-up channels
    // show in the result.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < size; c++) v.push_back(T((i * (2 * c + 1) + 37 * c) & 255));
    return v;
}
}  // namespace

TEST(BitPacking, ChoosesRoutines) {
    // packer and unpacker are the expected indices into bp_packers and bp_unpackers, where 0 means
    // that no specialised routine fits the description.
    struct Case { int endian, bytes, size; const uint32* mask; int packer, unpacker; } cases[] = {
        {1, 2, 3, m565, 1, 0}, {2, 2, 3, m565, 1, 0},
        {0, 2, 3, m565, 0, 0},  // 0 ^ 2 is 2: the byte orders differ
        {3, 2, 3, m565, 0, 0},  // 3 ^ 2 is 1
        {1, 3, 3, rgb, 2, 1},   {1, 4, 3, rgb, 3, 0}, {1, 4, 4, rgb, 4, 2},
        {1, 4, 3, bgr, 5, 3},   {1, 3, 3, bgr, 6, 0}, {2, 3, 3, bgr, 6, 0}, {0, 3, 3, rgb, 0, 0},
        {0, 3, 3, bgr, 0, 0},
    };
    for (auto& c : cases) {
        BitPacking b(c.endian, c.bytes, c.size, c.mask);
        // Subtracting the start of the table turns the chosen pointer back into its index.
        EXPECT_EQ(b.packer - bp_packers, c.packer) << c.endian << " " << c.bytes << " " << c.size;
        EXPECT_EQ(b.unpacker - bp_unpackers, c.unpacker) << c.endian << " " << c.bytes;
    }
    // For this description the constructor would choose packer 3 and unpacker 0, as the table
    // above shows, so keeping 5 and 3 can be told apart from choosing again.
    BitPacking mine(1, 4, 3, rgb, &bp_packers[5], &bp_unpackers[3]);
    EXPECT_EQ(mine.packer, &bp_packers[5]);  // given routines are kept
    BitPacking q(1, 4, 3, rgb);
    EXPECT_TRUE(q.eq(&builtin_bitpackers[2]));
    EXPECT_FALSE(q.eq(&builtin_bitpackers[4]));
    EXPECT_FALSE(q.eq(&builtin_bitpackers[3]));
    EXPECT_TRUE(q.is_le());
    EXPECT_FALSE(BitPacking(3, 4, 3, rgb).is_le());
    // barf_text runs the lambda and returns the text of the Barf it raises, so bytes and size must
    // be checked during construction.
    EXPECT_EQ(barf_text([] { BitPacking(1, 5, 3, rgb); }), "BitPacking: bytes=5, must be 1 to 4");
    EXPECT_EQ(barf_text([] { BitPacking(1, 4, 0, rgb); }), "BitPacking: size=0, must be 1 to 4");
}

TEST(BitPacking, GenericPackAndUnpack) {
    uint8 px[] = {200, 100, 50, 77};
    uint8 out[4] = {0, 0, 0, 0};
    BitPacking le(2, 2, 3, m565, &bp_packers[0], &bp_unpackers[0]);
    le.pack(1, px, out);
    // 200 >> 3 is 25, 100 >> 2 is 25 and 50 >> 3 is 6; the bits 11001 011001 00110 make 0xCB26,
    // and the low byte comes first here.
    EXPECT_EQ(out[0], 0x26);
    EXPECT_EQ(out[1], 0xCB);
    BitPacking be(0, 2, 3, m565);
    be.pack(1, px, out);
    EXPECT_EQ(out[0], 0xCB);
    EXPECT_EQ(out[1], 0x26);
    uint8 jpeg[3];
    // With these masks channel 0 sits in the lowest byte, so writing the low byte first leaves the
    // bytes in channel order.
    BitPacking(1, 3, 3, bgr).pack(1, px, jpeg);
    EXPECT_EQ(std::vector<uint8>(jpeg, jpeg + 3), (std::vector<uint8>{200, 100, 50}));

    uint8 packed[] = {0x26, 0xCB};
    int32 back[3];
    le.unpack(1, packed, back);
    // 5 bits keep 50 only as 6, which comes back as 6 << 3 = 48. 200 is a multiple of 8 and 100 a
    // multiple of 4, so they survive unchanged.
    EXPECT_EQ(std::vector<int32>(back, back + 3), (std::vector<int32>{200, 100, 48}));
    // Most significant first is read back in that order too.
    uint8 bepacked[] = {0xCB, 0x26};
    int16 back16[3];
    be.unpack(1, bepacked, back16);
    EXPECT_EQ(std::vector<int16>(back16, back16 + 3), (std::vector<int16>{200, 100, 48}));

    // With four channels only the first three are packed.
    const uint32 argb[] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    BitPacking four(1, 4, 4, argb);
    four.pack(1, px, out);
    EXPECT_EQ(std::vector<uint8>(out, out + 4), (std::vector<uint8>{50, 100, 200, 0}));
}

TEST(BitPacking, SpecialisedRoutines) {
    uint8 white[] = {255, 255, 255}, black[] = {0, 0, 0}, out[2];
    builtin_bitpackers[0].pack(1, white, out);
    // Joins the two bytes low byte first. White must set all 16 bits, so the three masks together
    // leave no gap.
    EXPECT_EQ(out[0] | out[1] << 8, 0xFFFF);
    builtin_bitpackers[0].pack(1, black, out);
    EXPECT_EQ(out[0] | out[1] << 8, 0);
    uint8 px[] = {200, 100, 50};
    builtin_bitpackers[0].pack(1, px, out);
    EXPECT_EQ(out[0], 0x26);
    EXPECT_EQ(out[1], 0xCB);

    // n = 0 writes nothing in every routine.
    for (BitPacking& b : builtin_bitpackers) {
        uint8 in[16] = {1, 2, 3, 4}, dst[16];
        int16 in16[16] = {1, 2, 3, 4}, d16[16];
        int32 in32[16] = {1, 2, 3, 4}, d32[16];
        // The filler differs from the input values, so a stray write from a pack or from the byte
        // unpack shows up below.
        memset(dst, 0xEE, sizeof dst);
        b.pack(0, in, dst);
        b.pack(0, in16, dst);
        b.pack(0, in32, dst);
        b.unpack(0, in, dst);
        for (uint8 x : dst) EXPECT_EQ(x, 0xEE);
        for (int16& x : d16) x = 7;
        for (int32& x : d32) x = 7;
        b.unpack(0, in, d16);
        b.unpack(0, in, d32);
        for (int16 x : d16) EXPECT_EQ(x, 7);
        for (int32 x : d32) EXPECT_EQ(x, 7);
    }
}

template <class T> static void expect_same_as_generic(int entry) {
    BitPacking& b = builtin_bitpackers[entry];
    BitPacking g = generic_like(b);
    std::vector<T> in = all_values<T>(b.size);
    // Counts that end in each of the four tail lengths, and all 256 pixels.
    for (long n : {1L, 2L, 3L, 4L, 5L, 7L, 256L}) {
        // Both buffers carry 4 extra bytes of 0xAB that are compared with the rest, so a
        // specialised routine that writes past n pixels differs from the generic one.
        std::vector<uint8> want(n * b.bytes + 4, 0xAB), got(n * b.bytes + 4, 0xAB);
        g.pack(n, in.data(), want.data());
        b.pack(n, in.data(), got.data());
        EXPECT_EQ(got, want) << "pack entry " << entry << " n " << n << " size " << sizeof(T);

        std::vector<uint8> bytes(n * b.bytes);
        // Adding i / 256 shifts the pattern after each 256 bytes: byte 0 is 0, but byte 256 is
        // 1792 + 1, which wraps to 1.
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8(i * 7 + i / 256);
        // As with the packed bytes, 4 guard elements of 99 follow the last pixel.
        std::vector<T> uw(n * b.size + 4, T(99)), ug(n * b.size + 4, T(99));
        g.unpack(n, bytes.data(), uw.data());
        b.unpack(n, bytes.data(), ug.data());
        EXPECT_EQ(ug, uw) << "unpack entry " << entry << " n " << n << " size " << sizeof(T);
    }
}

TEST(BitPacking, SpecialisedEqualsGenericForAllByteValues) {
    // The bound comes from the table itself, so a new entry is tested without a change here.
    for (int e = 0; e < int(std::size(builtin_bitpackers)); e++) {
        expect_same_as_generic<uint8>(e);
        expect_same_as_generic<int16>(e);
        expect_same_as_generic<int32>(e);
    }
}

// The JPEG writer's packing (bytes in channel order) takes the generic
// routine's result for elements outside 0..255 too: they spill into the
// neighbouring bytes.
template <class T> static void expect_wide_values_as_generic() {
    BitPacking& b = builtin_bitpackers[5];
    BitPacking g = generic_like(b);
    std::vector<T> in;
    // The unsigned product wraps modulo 2^32, which gives the same scattered values in each run.
    // 16-bit elements take its upper half, 32-bit elements the whole.
    for (int i = 0; i < 64 * 3; i++) in.push_back(T((i * 2654435761u) >> (sizeof(T) == 2 ? 16 : 0)));
    // Indices 0, 4 and 8 are channel 0 of pixel 0, channel 1 of pixel 1 and channel 2 of pixel 2,
    // so each channel position gets a value outside 0..255.
    in[0] = T(-1), in[4] = T(256), in[8] = T(-32768);
    for (long n : {1L, 3L, 4L, 63L, 64L}) {
        std::vector<uint8> want(n * 3 + 4, 0xAB), got(n * 3 + 4, 0xAB);
        g.pack(n, in.data(), want.data());
        b.pack(n, in.data(), got.data());
        EXPECT_EQ(got, want) << "n " << n << " size " << sizeof(T);
    }
}

TEST(BitPacking, ChannelOrderPackingOfWideValues) {
    // uint8 is left out because it cannot hold a value outside 0..255.
    expect_wide_values_as_generic<int16>();
    expect_wide_values_as_generic<int32>();
}

TEST(BitPacking, RoundTrips) {
    std::vector<uint8> four = all_values<uint8>(4);
    // These entries store all 8 bits of three channels, so unpacking must restore the pixels
    // exactly.
    for (int e : {1, 2, 4}) {
        BitPacking& b = builtin_bitpackers[e];
        std::vector<uint8> px = all_values<uint8>(3), packed(256 * b.bytes), back(256 * 3);
        b.pack(256, px.data(), packed.data());
        b.unpack(256, packed.data(), back.data());
        EXPECT_EQ(back, px) << e;
    }
    // This entry works on four-channel pixels but packs only the first three, so the fourth comes
    // back as 0.
    BitPacking& b3 = builtin_bitpackers[3];
    std::vector<uint8> packed(256 * 4), back(256 * 4);
    b3.pack(256, four.data(), packed.data());
    b3.unpack(256, packed.data(), back.data());
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 4; c++) ASSERT_EQ(back[i * 4 + c], c < 3 ? four[i * 4 + c] : 0);
    BitPacking& b0 = builtin_bitpackers[0];
    std::vector<uint8> px = all_values<uint8>(3), p0(256 * 2), back0(256 * 3);
    b0.pack(256, px.data(), p0.data());
    b0.unpack(256, p0.data(), back0.data());
    // The upper 5, 6 and 5 bits survive, and the lost low bits come back as zeros rather than
    // being filled in: 255 returns as 248 in channel 0 and as 252 in channel 1.
    const uint8 keep[] = {0xF8, 0xFC, 0xF8};
    for (int i = 0; i < 256 * 3; i++) ASSERT_EQ(back0[i], px[i] & keep[i % 3]);
}
}  // namespace vexa
