// The row kernels of #convolve against plain loops: every type, the factors
// that take their own loops, lengths around the blocks of 8, and rows that
// wrap around the picture's edge.
#include "analysis/convolve_kernels.hpp"
#include <gtest/gtest.h>
#include "support/widths.hpp"
#include <cmath>
#include "vexa/isa.hpp"
#include <cstring>
#include <vector>

namespace vexa {

using namespace convolve_kernels;

namespace {

// What the element type makes of s * v and d + s * v: 32-bit two's
// complement cut to the type's width, or float32 rounded once (the exact
// sum, a fused multiply-add).
template <class T> T ref_mul(T s, T v) {
    if constexpr (std::is_same_v<T, float32>) return s * v;
    else return T(uint32(int64(s) * int64(v)));
}
template <class T> T ref_muladd(T d, T s, T v) {
    if constexpr (std::is_same_v<T, float32>) return std::fma(s, v, d);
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

namespace {

// Pictures of every kind of number, and the picture of sevenths that users'
// blurs meet (fractions of full precision).
enum Fill { all_finite, with_infinities, with_nan, sevenths };

std::vector<float32> picture_of(long n, Fill fill) {
    std::vector<float32> pic(static_cast<size_t>(n));
    for (size_t i = 0; i < pic.size(); i++) {
        long x = (long(i) * 7919 + 13) % 20011;
        if (fill == sevenths) {
            pic[i] = float32(i % 5 + 1) / 7.f;
            continue;
        }
        pic[i] = float32(x - 10005) / 7.f;
        if (i % 11 == 3) pic[i] = std::ldexp(pic[i], -140);  // subnormal
        if (i % 13 == 5) pic[i] = -0.f;
        if (i % 17 == 2) pic[i] = std::ldexp(pic[i], 120);   // sums that overflow
    }
    if (fill == with_infinities) pic[5 % pic.size()] = INFINITY, pic[pic.size() / 2] = -INFINITY;
    if (fill == with_nan) {
        uint32 bits = 0x7fa00123;  // a signalling NaN with a payload
        std::memcpy(&pic[pic.size() / 3], &bits, 4);
    }
    return pic;
}

// Output row r, number by number: the kernel's cells in the plan's order,
// the first one s, -s or s * v, each other one a fused multiply-add.
std::vector<float32> reference_row(const Picture& p, const std::vector<float32>& pic, const Plan& plan,
                                   const std::vector<float32>& kv, int32 r, int32 my, int32 mx, int32 outx) {
    std::vector<float32> out(size_t(outx * p.S));
    for (int32 c = 0; c < outx; c++)
        for (long j = 0; j < p.S; j++) {
            float32 a = 0;
            for (size_t i = 0; i < plan.size(); i++) {
                const PlanEntry& e = plan[i];
                const long yy = wrap_index(int64(r) + e.y - my, p.H), xx = wrap_index(int64(c) + e.x - mx, p.W);
                const float32 s = pic[size_t((yy * p.W + xx) * p.S + j)], v = kv[size_t(e.k)];
                if (i > 0) a = std::fma(s, v, a);
                else a = v == 1.f ? s : v == -1.f ? -s : s * v;
            }
            out[size_t(c * p.S + j)] = a;
        }
    return out;
}

// Every output row of a float32 picture under a dby x dbx kernel, through
// the all-cells rows on every width and through fast_row (one pass per
// cell), against the reference bit for bit. NaN comes alone (one per
// picture) so that no sum meets two of them.
void rows_as_reference(int32 H, int32 W, int32 S, int32 dby, int32 dbx, bool wrap, const std::vector<float32>& kv,
                       const std::vector<float32>& pic) {
    int32 dv[3] = {H, W, S};
    Dim d(3, dv);
    Picture p(d);
    ASSERT_EQ(pic.size(), size_t(H) * W * S);
    Plan plan;
    for (int32 y = 0; y < dby; y++)
        for (int32 x = 0; x < dbx; x++) plan.push_back(PlanEntry{y, x, y * dbx + x, false});
    const int32 my = wrap ? (dby - 1) / 2 : 0, mx = wrap ? (dbx - 1) / 2 : 0;
    const int32 outy = wrap ? H : H - dby + 1, outx = wrap ? W : W - dbx + 1;
    auto same = [&](const std::vector<float32>& want, const std::vector<float32>& got, const char* how, int l, int32 r) {
        for (size_t i = 0; i < want.size(); i++)
            ASSERT_EQ(std::memcmp(&want[i], &got[i], 4), 0)
                << how << " width " << l << " kernel " << dby << "x" << dbx << " wrap " << wrap << " picture " << H
                << "x" << W << "x" << S << " row " << r << " at " << i << ": " << want[i] << " != " << got[i];
    };
    std::vector<float32> got(size_t(outx) * S);
    for (int32 r = 0; r < outy; r++) {
        fast_row(p, pic.data(), plan, kv.data(), r, my, mx, outx, got.data());
        same(reference_row(p, pic, plan, kv, r, my, mx, outx), got, "per cell", -1, r);
    }
    each_width([&](int l) {
        FusedScratch fs;
        fs.begin(p, dby, dbx, mx, outx);
        for (int32 r = 0; r < outy; r++) {
            fused_row(p, pic.data(), plan, kv.data(), r, my, mx, outx, got.data(), fs);
            same(reference_row(p, pic, plan, kv, r, my, mx, outx), got, "all cells", l, r);
        }
    });
}
void rows_as_reference(int32 H, int32 W, int32 S, int32 dby, int32 dbx, bool wrap, const std::vector<float32>& kv,
                       Fill fill) {
    rows_as_reference(H, W, S, dby, dbx, wrap, kv, picture_of(long(H) * W * S, fill));
}

std::vector<float32> kernel_values(int n, int first_kind) {
    std::vector<float32> k;
    const float32 firsts[] = {1.f, -1.f, 0.3f, 0.f};
    k.push_back(firsts[first_kind]);
    const float32 rest[] = {0.0625f, -1.f, 1.f, 3.25f, -0.7f, 1e-30f, 2.f, 0.f, -12345.678f};
    for (int i = 1; i < n; i++) k.push_back(rest[i % 9]);
    return k;
}

}  // namespace

// Kernel shapes even and odd, with and without wrap-around, pictures as
// small as the kernel and wide enough for the blocks of every width and
// each of their rests, the first cell's own forms (1, -1, any factor), and
// the special numbers.
TEST(ConvolveKernels, RowsAreFusedMultiplyAddsPerCellOnEveryWidth) {
    struct Shape { int32 dby, dbx; } shapes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {5, 5}, {2, 4}, {3, 7}};
    struct Pic { int32 H, W, S; } pics[] = {{7, 7, 1}, {9, 67, 3}, {6, 23, 5}, {5, 121, 2}};
    for (const Shape& sh : shapes)
        for (const Pic& pc : pics)
            for (bool wrap : {true, false})
                for (int first = 0; first < 4; first++) {
                    const auto kv = kernel_values(sh.dby * sh.dbx, first);
                    rows_as_reference(pc.H, pc.W, pc.S, sh.dby, sh.dbx, wrap, kv, all_finite);
                }
    for (Fill f : {with_infinities, with_nan})
        for (int first = 0; first < 3; first++) {
            std::vector<float32> kv = kernel_values(9, first);
            for (float32& v : kv)
                if (v == 0.f) v = 0.5f;  // an infinity times 0 would make a second NaN
            rows_as_reference(9, 67, 3, 3, 3, true, kv, f);
            rows_as_reference(7, 7, 1, 3, 3, false, kv, f);
        }
    // The kernel as wide as the picture, wrapping on both sides.
    rows_as_reference(5, 5, 2, 5, 5, true, kernel_values(25, 2), all_finite);
    // Blurs of decimal fractions on the picture of sevenths.
    const std::vector<float32> blur3 = {0.05f, 0.1f, 0.05f, 0.1f, 0.4f, 0.1f, 0.05f, 0.1f, 0.05f};
    std::vector<float32> gaussian;
    for (int y = -2; y <= 2; y++)
        for (int x = -2; x <= 2; x++) gaussian.push_back(float32(std::exp(-(x * x + y * y) / 2.3) / 7.1));
    for (bool wrap : {true, false}) {
        rows_as_reference(9, 67, 3, 3, 3, wrap, blur3, sevenths);
        rows_as_reference(8, 200, 3, 5, 5, wrap, gaussian, sevenths);
    }
}

// Sums whose double form rounds twice: 3 * v lies half-way between two
// float32 and the tiny first number pulls it to one side, so rounded once it
// goes that way where twice rounded it goes to the even one: below and up,
// and above and down. Every second number of a row long enough for every
// block of every width meets it.
TEST(ConvolveKernels, MultiplyAddsRoundOnceOnEveryWidth) {
    const struct { float32 tiny, v; } cases[] = {
        {-std::ldexp(1.f, -80), 1.f + std::ldexp(1.f, -23)},
        {std::ldexp(1.f, -80), 1.f + std::ldexp(3.f, -23)},
    };
    for (const auto& c : cases) {
        const float32 twice = float32(double(c.tiny) + 3.0 * double(c.v)), once = std::fma(3.f, c.v, c.tiny);
        ASSERT_NE(twice, once);
        const float32 three = 3.f;
        float32 d = c.tiny;
        muladd(1, &d, &three, c.v);
        EXPECT_EQ(d, once);
        const int32 W = 301;
        std::vector<float32> pic(W);
        for (int32 i = 0; i < W; i++) pic[size_t(i)] = i % 2 ? 3.f : c.tiny;
        const std::vector<float32> kv = {1.f, c.v};
        rows_as_reference(1, W, 1, 1, 2, false, kv, pic);
        int32 dv[3] = {1, W, 1};
        Dim dim(3, dv);
        Picture p(dim);
        const Plan plan = {PlanEntry{0, 0, 0, false}, PlanEntry{0, 1, 1, false}};
        each_width([&](int l) {
            FusedScratch fs;
            fs.begin(p, 1, 2, 0, W - 1);
            std::vector<float32> out(W - 1);
            fused_row(p, pic.data(), plan, kv.data(), 0, 0, 0, W - 1, out.data(), fs);
            for (int32 i = 0; i < W - 1; i += 2) ASSERT_EQ(out[size_t(i)], once) << l << " at " << i;
        });
    }
}
}  // namespace vexa
