// The row kernels of #convolve against plain loops: every type, the factors
// that take their own loops, lengths around the blocks of 8, and rows that
// wrap around the picture's edge.
#include "analysis/convolve_kernels.hpp"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

using namespace convolve_kernels;

namespace {

// What the element type makes of s * v and d + s * v: 32-bit two's
// complement cut to the type's width, or float32 rounded once.
template <class T> T ref_mul(T s, T v) {
    if constexpr (std::is_same_v<T, float32>) return s * v;
    else return T(uint32(int64(s) * int64(v)));
}
template <class T> T ref_muladd(T d, T s, T v) {
    if constexpr (std::is_same_v<T, float32>) return float32(double(d) + double(s) * double(v));
    else return T(uint32(int64(d) + int64(s) * int64(v)));
}

template <class T> std::vector<T> values(long n, long seed) {
    std::vector<T> v(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) {
        long x = (i * 7919 + seed * 104729) % 20011;
        if constexpr (std::is_same_v<T, float32>) v[size_t(i)] = float32(x - 10005) / 7.f;
        else v[size_t(i)] = T(x * 214013 + 2531011);  // spread over the whole type
    }
    return v;
}

template <class T> void same_bits(const std::vector<T>& a, const std::vector<T>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++)
        ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(T)), 0) << what << " at " << i << ": " << double(a[i])
                                                           << " != " << double(b[i]);
}

template <class T> void check_loops() {
    const T factors[] = {T(1), T(-1), T(0), T(3), T(-7), T(255), T(12345)};
    for (long n : {0L, 1L, 7L, 8L, 9L, 16L, 37L}) {
        for (T v : factors) {
            std::vector<T> s = values<T>(n, 1), d = values<T>(n, 2), want_mul(static_cast<size_t>(n)), want_add = d;
            for (long i = 0; i < n; i++) {
                want_mul[size_t(i)] = ref_mul(s[size_t(i)], v);
                want_add[size_t(i)] = ref_muladd(d[size_t(i)], s[size_t(i)], v);
            }
            std::vector<T> got = d;
            mul(n, got.data(), s.data(), v);
            if constexpr (std::is_same_v<T, float32>) {
                // -1 flips the sign bit: the product's value, and -0 for 0
                for (long i = 0; i < n; i++) ASSERT_EQ(got[size_t(i)], want_mul[size_t(i)]);
            } else {
                same_bits(got, want_mul, "mul");
            }
            got = d;
            muladd(n, got.data(), s.data(), v);
            same_bits(got, want_add, "muladd");
        }
    }
}

}  // namespace

TEST(ConvolveKernels, MulAndMulAddMatchPlainLoopsOnEveryType) {
    check_loops<uint8>();
    check_loops<int16>();
    check_loops<int32>();
    check_loops<float32>();
}

TEST(ConvolveKernels, SpecialFactorsKeepTheTypesEdges) {
    int16 s16[2] = {-32768, 32767}, d16[2];
    mul<int16>(2, d16, s16, -1);
    EXPECT_EQ(d16[0], -32768);
    EXPECT_EQ(d16[1], -32767);
    float32 sf[2] = {0.f, NAN}, df[2];
    mul<float32>(2, df, sf, -1.f);
    EXPECT_TRUE(std::signbit(df[0]));
    EXPECT_TRUE(std::isnan(df[1]));
    uint8 s8[3] = {1, 2, 255}, d8[3];
    mul<uint8>(3, d8, s8, 255);
    EXPECT_EQ(std::vector<int>(d8, d8 + 3), (std::vector<int>{255, 254, 1}));
}

TEST(ConvolveKernels, RowsWrapAroundInRuns) {
    // a 3 by 4 picture of 2 numbers per pixel
    int32 dv[3] = {3, 4, 2};
    Dim d(3, dv);
    Picture p(d);
    std::vector<int32> pic(24);
    for (int i = 0; i < 24; i++) pic[size_t(i)] = i;
    struct Case {
        long count;
        int64 y, x;
        std::vector<int32> want;
    };
    const Case cases[] = {
        {4, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, 1, -1, {14, 15, 8, 9, 10, 11, 12, 13}},   // column -1 is column 3
        {3, -1, 5, {18, 19, 20, 21, 22, 23}},           // row -1 is row 2
        {6, 4, 2, {12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15}},  // more than a row
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32> got(size_t(c.count * 2), -99);
        copy_row(p, pic.data(), got.data(), c.count, c.y, c.x);
        EXPECT_EQ(got, c.want) << c.y << "," << c.x;
        std::vector<int32> scaled(got.size(), 1);
        mul_row<int32>(p, pic.data(), scaled.data(), c.count, c.y, c.x, 2);
        muladd_row<int32>(p, pic.data(), scaled.data(), c.count, c.y, c.x, 3);
        for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(scaled[i], 5 * c.want[i]);
    }
}
