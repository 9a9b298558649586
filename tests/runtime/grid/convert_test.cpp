// The packet conversions between the streamed types, at every vector width
// this processor runs, against the element-by-element conversion: every
// pair, every start alignment, lengths around each vector width, and the
// values where wrapping, truncation and refusal of a range differ.
#include "runtime/convert_kernels.hpp"
#include "support/widths.hpp"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace vexa;
using convert_kernels::convert_element;
using convert_kernels::convert_packet;

namespace {

// Declared without a general body, so a source type that has no specialisation below fails to link
// instead of being tested with no values.
template <class T> std::vector<T> samples();
template <> std::vector<uint8> samples() {
    std::vector<uint8> v;
    for (int i = 0; i < 256; i++) v.push_back(uint8(i));
    return v;
}
template <> std::vector<int16> samples() {
    std::vector<int16> v;
    // Covers each int16 value. The counter is an int because it has to reach 32768, which int16
    // cannot hold.
    for (int i = -32768; i < 32768; i++) v.push_back(int16(i));
    return v;
}
template <> std::vector<int32> samples() {
    // Edges of the narrower types, then of float32: 16777217 is 2^24 + 1, the first positive
    // integer a float32 cannot hold, and 2147483520 is the largest float32 below 2^31.
    std::vector<int32> v = {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), 0, -1, 1, 255, 256, -256,
                            -255, 32767, 32768, -32768, -32769, 65535, 65536, 16777217, -16777217, 2147483520};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; i++) v.push_back(int32(rng()));
    return v;
}
template <> std::vector<float32> samples() {
    const float inf = std::numeric_limits<float>::infinity();
    // The values sit on both sides of each limit. 2147483520 still fits int32 and 2147483648 does
    // not; -2147483648 fits and -2147483904, the next float32 below it, does not. 1e-40 is
    // subnormal and truncates to 0.
    std::vector<float32> v = {std::nanf(""), inf, -inf, 0.f, -0.f, 0.5f, -0.5f, 0.99f, -0.99f, 1.5f, -1.5f,
                              255.9f, 256.f, 300.7f, -300.7f, 32767.5f, 32768.f, -32768.5f, -32769.f, -32768.f,
                              40000.f, -40000.f, 65536.f, 2147483520.f, 2147483648.f, -2147483648.f,
                              -2147483904.f, 1e10f, -1e10f, 1e-40f, -1e-40f, std::numeric_limits<float>::max()};
    std::mt19937 rng(9);
    // The wide range crosses the int16 limits and the narrow one the uint8 limits, so both kinds
    // of overflow turn up among ordinary values.
    std::uniform_real_distribution<float> wide(-70000.f, 70000.f), narrow(-300.f, 300.f);
    for (int i = 0; i < 1000; i++) v.push_back(wide(rng)), v.push_back(narrow(rng));
    return v;
}

// Bit-for-bit equality (NaN in a float destination compares equal to itself).
template <class T> bool same(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Converts the same run of samples with convert_packet and, one value at a time, with
// convert_element, and wants identical bits. name is used only in failure messages.
template <class From, class To> void check_pair(const char* name) {
    const std::vector<From> values = samples<From>();
    // The last length runs through the whole sample set. The others fall on or next to multiples
    // of the vector widths, where the main loop hands over to the tail.
    const long lengths[] = {0, 1, 3, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 129, 4096, long(values.size())};
    // convert_packet takes no width argument; the lambda uses the width only to label failures.
    each_width([&](int width) {
        for (long n : lengths) {
            // The 256 uint8 samples are too few for the length 4096, which is skipped for that
            // source type.
            if (n > long(values.size())) continue;
            for (int start = 0; start < 4; start++) {
                // Unaligned starts on both sides, guards behind the end.
                std::vector<From> in(size_t(n + 8));
                // The step 7 shares no factor with the sample counts (256, 65536, 2018 and 2032),
                // so the full length takes each sample once, while start moves a given value to
                // other vector lanes.
                for (long i = 0; i < n; i++) in[size_t(start + i)] = values[size_t((i * 7 + start) % long(values.size()))];
                // start is at most 3, so at least 9 elements of 123 remain behind the converted
                // run.
                std::vector<To> out(size_t(n + 12), To(123));
                convert_packet(n, in.data() + start, out.data() + start);
                for (long i = 0; i < n; i++) {
                    From x = in[size_t(start + i)];
                    To want = convert_element<To>(x);
                    // Comparing bits rather than values also tells -0 from 0.
                    ASSERT_TRUE(same(out[size_t(start + i)], want))
                        << name << " width " << width << " n " << n << " start " << start << " at " << i << ": "
                        << double(x) << " gave " << double(out[size_t(start + i)]) << ", wanted " << double(want);
                }
                // An aligned store that began too early would overwrite these elements.
                for (long i = 0; i < start; i++) ASSERT_EQ(out[size_t(i)], To(123)) << name << " before the start";
                for (long i = start + n; i < long(out.size()); i++)
                    ASSERT_EQ(out[size_t(i)], To(123)) << name << " width " << width << " n " << n << " past the end";
            }
        }
    });
}

}  // namespace

TEST(Conversions, EveryPairAtEveryWidthMatchesTheElementConversion) {
    // Four types, each converted to the three others, make twelve pairs; converting a type to
    // itself is not tested.
    check_pair<uint8, int16>("uint8>int16");
    check_pair<uint8, int32>("uint8>int32");
    check_pair<uint8, float32>("uint8>float32");
    check_pair<int16, uint8>("int16>uint8");
    check_pair<int16, int32>("int16>int32");
    check_pair<int16, float32>("int16>float32");
    check_pair<int32, uint8>("int32>uint8");
    check_pair<int32, int16>("int32>int16");
    check_pair<int32, float32>("int32>float32");
    check_pair<float32, uint8>("float32>uint8");
    check_pair<float32, int16>("float32>int16");
    check_pair<float32, int32>("float32>int32");
}

// What each kind of conversion does at its edges: integers keep their low
// bits, floats truncate toward zero (to uint8 through 16 bits), and a float
// whose truncation does not fit gives the most negative value.
TEST(Conversions, EdgesOfEachKind) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        // A double holds each uint8, int16, int32 and float32 value exactly, so one table can
        // compare results of different types.
        double got, want;
    };
    // Keeping the low bits gives 300 - 256 = 44, 70000 - 65536 = 4464 and -32769 + 65536 = 32767.
    // 40000 to uint8 goes through int16, where it does not fit and becomes -32768, whose low byte
    // is 0. 16777217 lies halfway between two floats and rounds to the even one, 16777216.
    const Case cases[] = {
        {"int16 300 > uint8", double(convert_element<uint8>(int16(300))), 44},
        {"int16 -1 > uint8", double(convert_element<uint8>(int16(-1))), 255},
        {"int32 70000 > int16", double(convert_element<int16>(int32(70000))), 4464},
        {"int32 -32769 > int16", double(convert_element<int16>(int32(-32769))), 32767},
        {"int32 16777217 > float32", double(convert_element<float32>(int32(16777217))), 16777216},
        {"float32 300.7 > uint8", double(convert_element<uint8>(300.7f)), 44},
        {"float32 -1.5 > uint8", double(convert_element<uint8>(-1.5f)), 255},
        {"float32 40000 > uint8", double(convert_element<uint8>(40000.f)), 0},
        {"float32 40000 > int16", double(convert_element<int16>(40000.f)), -32768},
        {"float32 -32768.5 > int16", double(convert_element<int16>(-32768.5f)), -32768},
        {"float32 -1.5 > int32", double(convert_element<int32>(-1.5f)), -1},
        {"float32 2^31 > int32", double(convert_element<int32>(2147483648.f)), -2147483648.0},
        {"float32 NaN > int32", double(convert_element<int32>(nan)), -2147483648.0},
        {"float32 NaN > int16", double(convert_element<int16>(nan)), -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
