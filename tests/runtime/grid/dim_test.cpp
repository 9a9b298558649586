// Dimensions, element-type names and the byte utilities.
#include "support.hpp"
#include <gtest/gtest.h>
#include <cstring>
#include <ctime>

namespace vexa {

TEST(Dim, ChecksCountAndSizes) {
    int32 sizes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Dim(15, sizes).count(), 15);
    // Refused before copying: 16 sizes would overrun the Dim.
    EXPECT_EQ(barf_text([&] { Dim(16, sizes); }), "too many dimensions");
    // The negative size visits each of the 15 positions, so a check that skipped the first or last
    // one would be caught.
    for (int i = 0; i < 15; i++) {
        int32 s[15];
        for (int j = 0; j < 15; j++) s[j] = 0;  // sizes of 0 are fine
        s[i] = -1;
        EXPECT_EQ(barf_text([&] { Dim(15, s); }), "Dim: negative dimension") << i;
    }
    EXPECT_EQ(barf_text([] { Dim(4, -1, 2); }), "Dim: negative dimension");
    // barf_text returns an empty text when nothing is raised: sizes of 0 are accepted by this
    // constructor too.
    EXPECT_EQ(barf_text([] { Dim(0, 0, 0); }), "");
}

TEST(Dim, Prod) {
    // start and end are both inclusive and negative ones count from the back: for 2, 3, 4, the
    // range 1 to -1 gives 3 * 4 = 12 and -2 to -2 gives 3. An empty range, such as 2 to 1, gives
    // 1. 65537 * 65537 is 4295098369, which needs the 64-bit result.
    struct Case { Dim d; int start, end; int64 want; } cases[] = {
        {Dim(), 0, -1, 1},          {Dim(2, 3, 4), 0, -1, 24}, {Dim(2, 3, 4), 1, -1, 12},
        {Dim(2, 3, 4), -1, -1, 4},  {Dim(2, 3, 4), 0, 0, 2},   {Dim(2, 3, 4), 2, 1, 1},
        {Dim(2, 3, 4), -2, -2, 3},  {Dim(2, 0, 4), 0, -1, 0},  {Dim(5), 3, -1, 1},
        {Dim(65537, 65537), 0, -1, 65537LL * 65537},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.d.prod(c.start, c.end), c.want) << c.d.to_s() << " " << c.start << " " << c.end;
    int32 big[15];
    for (int32& s : big) s = 2147483647;
    EXPECT_EQ(Dim(15, big).prod(), INT64_MAX);  // saturates instead of wrapping
    // The zero comes last, after the product has already passed the 64-bit limit, and must still
    // make the result 0.
    big[14] = 0;
    EXPECT_EQ(Dim(15, big).prod(), 0);
}

TEST(Dim, TextAndEquality) {
    EXPECT_EQ(Dim(240, 320, 3).to_s(), "Dim[240,320,3]");
    EXPECT_EQ(Dim(5).to_s(), "Dim[5]");
    EXPECT_EQ(Dim().to_s(), "Dim[]");
    int32 s[15];
    for (int32& x : s) x = 2147483647;  // the longest text
    // Four characters for the opening, ten digits for each of 15 sizes, 14 commas and the closing
    // bracket.
    EXPECT_EQ(Dim(15, s).to_s().size(), 4 + 15 * 10 + 14 + 1);
    EXPECT_EQ(Dim(2, 3), Dim(2, 3));
    // A trailing size of 1 counts: the products are equal, but the numbers of dimensions are not.
    EXPECT_NE(Dim(2, 3), Dim(2, 3, 1));
    EXPECT_NE(Dim(2, 3), Dim(3, 2));
    Dim d = Dim(7, 8);
    d = Dim(9);
    EXPECT_EQ(d, Dim(9));
}

TEST(NumberType, FindByNameOrAlias) {
    fill_number_types();
    struct Case { const char* s; NumberTypeE want; } cases[] = {
        {"b", uint8_e}, {"uint8", uint8_e}, {"s", int16_e}, {"int16", int16_e},
        {"i", int32_e}, {"int32", int32_e}, {"l", int64_e}, {"int64", int64_e},
        {"f", float32_e}, {"float32", float32_e}, {"d", float64_e}, {"float64", float64_e},
    };
    for (auto& c : cases) {
        EXPECT_EQ(NumberTypeE_find(std::string(c.s)), c.want) << c.s;
        EXPECT_EQ(NumberTypeE_find(symbol_atom(c.s)), c.want) << c.s;
    }
    EXPECT_EQ(barf_text([] { NumberTypeE_find(std::string("x")); }), "unknown number type \"x\"");
    // Names are matched with their case.
    EXPECT_EQ(barf_text([] { NumberTypeE_find(std::string("Int32")); }),
              "unknown number type \"Int32\"");
    EXPECT_EQ(barf_text([] { NumberTypeE_find(float_atom(3)); }), "expected number-type (as symbol)");
}

TEST(Bytes, Swaps) {
    uint8 b[] = {1, 2, 3, 4};
    swap32(1, (uint32*)b);
    EXPECT_EQ(std::vector<uint8>(b, b + 4), (std::vector<uint8>{4, 3, 2, 1}));

    // Odd counts reach the one-at-a-time tail; the buffer is unaligned.
    for (int width : {2, 4, 8}) {
        for (long n : {0L, 1L, 4L, 5L, 9L}) {
            // One guard byte on each side of room for nine 8-byte words, the largest case.
            uint8 buf[1 + 9 * 8 + 1];
            // Each byte holds its own index, so a wrong result tells where the byte came from.
            for (size_t i = 0; i < sizeof buf; i++) buf[i] = uint8(i);
            uint8* words = buf + 1;
            if (width == 2) swap16(n, (uint16*)words);
            if (width == 4) swap32(n, (uint32*)words);
            if (width == 8) swap64(n, (uint64*)words);
            for (long i = 0; i < long(sizeof buf); i++) {
                // w is the word and k the byte within it. For width 4, index 6 has w = 1 and k =
                // 1, so it must hold 1 + 4 + 2 = 7. At i = 0 the division also gives word 0, which
                // is why the next line tests i >= 1 first.
                long w = (i - 1) / width, k = (i - 1) % width;
                uint8 want = uint8(i >= 1 && w < n ? 1 + w * width + (width - 1 - k) : i);
                EXPECT_EQ(buf[i], want) << width << " " << n << " " << i;
            }
        }
    }
}

TEST(Bytes, CopyWritesExactlyN) {
    for (long n : {0, 1, 4, 5, 16, 17, 33}) {
        uint8 src[40], dst[42];
        for (int i = 0; i < 40; i++) src[i] = uint8(100 + i);
        memset(dst, 0xEE, sizeof dst);
        vxmemcopy(dst + 1, src + 1, n);  // unaligned on both sides
        // Source and destination are both shifted by one, so the same index i applies to both. The
        // bytes at 0 and above n must keep the filler.
        for (long i = 0; i < 42; i++)
            EXPECT_EQ(dst[i], i >= 1 && i <= n ? src[i] : 0xEE) << n << " " << i;
    }
}

TEST(Bytes, TimeOfDayIsMicrosecondsIn64Bits) {
    uint64 a = vx_timeofday();
    uint64 now = uint64(time(nullptr)) * 1000000;
    // 2^32 microseconds are about 72 minutes, so a time cut to 32 bits could not pass this.
    EXPECT_GT(a, uint64(1) << 32);
    // time counts whole seconds and may lag by almost one, hence the tolerance of two. The larger
    // value comes first because an unsigned difference below zero would wrap.
    EXPECT_LT(a > now ? a - now : now - a, uint64(2000000));
    EXPECT_GE(vx_timeofday(), a);
}
}  // namespace vexa
