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

namespace {

// Pictures of every kind of number, and two whose sums stay exact in double:
// whole numbers, and fractions of 12 bits; and one whose rows alternate
// between the two kinds of sums.
enum Fill { all_finite, with_infinities, with_nan, whole_numbers, short_fractions, mixed_rows };

// Every output row of a float32 picture under a dby x dbx kernel, through the
// all-cells rows and through fast_row (one pass per cell), compared bit for
// bit. NaN comes alone (one per picture) so that no sum meets two of them.
void fused_as_per_cell(int32 H, int32 W, int32 S, int32 dby, int32 dbx, bool wrap, const std::vector<float32>& kv,
                       Fill fill) {
    int32 dv[3] = {H, W, S};
    Dim d(3, dv);
    Picture p(d);
    std::vector<float32> pic(size_t(H) * W * S);
    for (size_t i = 0; i < pic.size(); i++) {
        long x = (long(i) * 7919 + 13) % 20011;
        if (fill == mixed_rows && (i / size_t(W * S)) % 8 == 5) {
            pic[i] = float32(x - 10005) / 7.f;
            continue;
        }
        if (fill == whole_numbers || fill == short_fractions || fill == mixed_rows) {
            pic[i] = float32(x % 511 - 255);
            if (fill == short_fractions) pic[i] /= 4096.f;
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
    Plan plan;
    for (int32 y = 0; y < dby; y++)
        for (int32 x = 0; x < dbx; x++) plan.push_back(PlanEntry{y, x, y * dbx + x, false});
    const int32 my = wrap ? (dby - 1) / 2 : 0, mx = wrap ? (dbx - 1) / 2 : 0;
    const int32 outy = wrap ? H : H - dby + 1, outx = wrap ? W : W - dbx + 1;
    each_width([&](int l) {
        FusedScratch fs;
        fs.begin(long(outx) + dbx - 1, S, dby);
        std::vector<float32> want(size_t(outx) * S), got(want.size());
        for (int32 r = 0; r < outy; r++) {
            fast_row(p, pic.data(), plan, kv.data(), r, my, mx, outx, want.data());
            fused_row(p, pic.data(), plan, kv.data(), r, my, mx, outx, got.data(), fs);
            for (size_t i = 0; i < want.size(); i++)
                ASSERT_EQ(std::memcmp(&want[i], &got[i], 4), 0)
                    << "width " << l << " kernel " << dby << "x" << dbx << " wrap " << wrap << " picture " << H << "x"
                    << W << "x" << S << " row " << r << " at " << i << ": " << want[i] << " != " << got[i];
        }
    });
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
// small as the kernel and wide enough for the blocks of every width, the
// first cell's own forms (1, -1, any factor), and the special numbers.
TEST(ConvolveKernels, AllCellsRowsAsOnePassPerCell) {
    struct Shape { int32 dby, dbx; } shapes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 3}, {5, 5}, {2, 4}, {3, 7}};
    struct Pic { int32 H, W, S; } pics[] = {{7, 7, 1}, {9, 67, 3}, {6, 23, 5}};
    for (const Shape& sh : shapes)
        for (const Pic& pc : pics)
            for (bool wrap : {true, false})
                for (int first = 0; first < 4; first++) {
                    const auto kv = kernel_values(sh.dby * sh.dbx, first);
                    fused_as_per_cell(pc.H, pc.W, pc.S, sh.dby, sh.dbx, wrap, kv, all_finite);
                }
    for (Fill f : {with_infinities, with_nan})
        for (int first = 0; first < 3; first++) {
            std::vector<float32> kv = kernel_values(9, first);
            for (float32& v : kv)
                if (v == 0.f) v = 0.5f;  // an infinity times 0 would make a second NaN
            fused_as_per_cell(9, 67, 3, 3, 3, true, kv, f);
            fused_as_per_cell(7, 7, 1, 3, 3, false, kv, f);
        }
    // The kernel as wide as the picture, wrapping on both sides.
    fused_as_per_cell(5, 5, 2, 5, 5, true, kernel_values(25, 2), all_finite);
    // Pictures whose sums take float32 registers, under kernels of short
    // values and of full-precision ones.
    const std::vector<float32> dyadic = {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.125f, -0.0625f};
    std::vector<float32> gaussian;
    for (int y = -2; y <= 2; y++)
        for (int x = -2; x <= 2; x++) gaussian.push_back(float32(std::exp(-(x * x + y * y) / 2.3) / 7.1));
    for (Fill f : {whole_numbers, short_fractions, mixed_rows})
        for (bool wrap : {true, false}) {
            fused_as_per_cell(9, 67, 3, 3, 3, wrap, dyadic, f);
            fused_as_per_cell(6, 200, 4, 5, 5, wrap, gaussian, f);
            for (int first = 0; first < 4; first++) fused_as_per_cell(7, 45, 3, 3, 7, wrap, kernel_values(21, first), f);
        }
}

namespace {
// Stats of a row, copied: once as given (the tails) and once after 37 copies
// of its first number (the vector loops too).
RowStats stats_of(const std::vector<float32>& v) {
    std::vector<float32> longer(37, v[0]);
    longer.insert(longer.end(), v.begin(), v.end());
    std::vector<float32> copy(longer.size());
    const RowStats st = copy_with_stats(long(longer.size()), copy.data(), longer.data()),
                   tail = copy_with_stats(long(v.size()), copy.data(), v.data());
    EXPECT_EQ(std::memcmp(copy.data(), v.data(), v.size() * 4), 0);
    std::vector<double> wide(longer.size());
    const RowStats widened = copy_with_stats(long(longer.size()), wide.data(), longer.data());
    for (size_t i = 0; i < longer.size(); i++) {
        if (std::isnan(longer[i])) EXPECT_TRUE(std::isnan(wide[i]));
        else EXPECT_EQ(wide[i], double(longer[i]));
    }
    for (const RowStats& o : {st, widened}) {
        EXPECT_EQ(o.low, tail.low);
        EXPECT_EQ(o.high, tail.high);
        EXPECT_EQ(o.finite, tail.finite);
    }
    return tail;
}
}  // namespace

// Which sums may take float32 registers: a fused multiply-add there rounds
// once where the sum in double rounds twice, so only sums exact in double
// qualify, and the stats must see every number that makes one inexact.
TEST(ConvolveKernels, SumsTakeFloat32RegistersOnlyWhenExactInDouble) {
    const float32 tiny = -std::ldexp(1.f, -80), v1 = 1.f + std::ldexp(1.f, -23);
    // 3 * v1 lies half-way between two float32 and the tiny first sum
    // pulls it below: twice rounded it goes up to the even one, once
    // rounded down.
    const float32 twice = float32(double(tiny) + 3.0 * double(v1)), once = std::fma(3.f, v1, tiny);
    ASSERT_NE(twice, once);
    each_width([&](int l) {
        struct Row {
            std::vector<float32> v;
            int32 low, high;
            bool finite;
        } rows[] = {
            {{0.f, 1.f, 255.f, -3.f}, 0, 8, true},
            {{tiny, 3.f}, -80, 2, true},
            {{0.5f, 3.f, 0.f, -1.25f}, -2, 2, true},
            {{0.1f, 2.f}, -27, 2, true},
            {{8.f, 16.f, -3e38f}, 3, 128, true},
            {{std::ldexp(1.f, -140), std::ldexp(3.f, -149)}, -149, -126, true},  // subnormal
            {{0.f, -0.f}, int32(RowStats::none_low), -(1 << 30), true},
            {{1.f, INFINITY}, 0, 0, false},
            {{1.f, NAN}, 0, 0, false},
        };
        for (const Row& r : rows) {
            const RowStats st = stats_of(r.v);
            EXPECT_EQ(st.finite, r.finite) << l << " row of " << r.v[0];
            if (!r.finite) continue;
            EXPECT_EQ(st.low, r.low) << l << " row of " << r.v[0];
            EXPECT_EQ(st.high, r.high) << l << " row of " << r.v[0];
        }
        const RowStats whole = stats_of({0.f, 1.f, 255.f, -3.f}), mixed = stats_of({tiny, 3.f}),
                       zeros = stats_of({0.f, -0.f}), sub = stats_of({std::ldexp(1.f, -140), std::ldexp(3.f, -149)}),
                       inf = stats_of({1.f, INFINITY}), nan = stats_of({NAN});
        struct Case {
            std::vector<const RowStats*> st;
            std::vector<float32> v;
            bool exact;
        } cases[] = {
            {{&whole, &whole}, {0.0625f, 0.1f}, true},
            {{&mixed, &mixed}, {1.f, v1}, false},
            {{&zeros, &mixed}, {1.f, 0.f}, true},  // no product has bits
            {{&sub, &whole}, {std::ldexp(1.f, -100), 1.f}, false},
            {{&whole, &inf}, {1.f, 1.f}, false},
            {{&whole, &nan}, {1.f, 1.f}, false},
            {{&whole, &whole}, {1.f, INFINITY}, false},
            {{&whole, &whole}, {std::ldexp(1.f, 120), 1.f}, false},  // past float32's range
        };
        for (const Case& c : cases)
            EXPECT_EQ(sums_exact_in_double(long(c.v.size()), c.st.data(), c.v.data()), c.exact) << l;
        // Through the rows: the twice-rounded sum, on every width.
        int32 dv[3] = {1, 2, 1};
        Dim d(3, dv);
        Picture p(d);
        const float32 pic[2] = {tiny, 3.f}, kv[2] = {1.f, v1};
        const Plan plan = {PlanEntry{0, 0, 0, false}, PlanEntry{0, 1, 1, false}};
        FusedScratch fs;
        fs.begin(2, 1, 1);
        float32 out = 0;
        fused_row(p, pic, plan, kv, 0, 0, 0, 1, &out, fs);
        EXPECT_EQ(out, twice) << l;
    });
}
}  // namespace vexa
