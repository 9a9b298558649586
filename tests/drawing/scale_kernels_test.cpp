// The small-block means of #downscale_by smoothly against int64 sums and
// division, and its sampled rows against the plain loop, at every vector
// width this processor runs.
#include "drawing/scale_kernels.hpp"
#include <gtest/gtest.h>
#include "support/widths.hpp"
#include <random>
#include <vector>

namespace vexa {

namespace {

// The int64 loops the small blocks replace: sums of sy rows of w blocks, then
// the truncated means.
template <class T>
std::vector<T> reference(const std::vector<T>& in, long rowlen, long w, long e, long sy, long sx) {
    std::vector<int64> sums(size_t(w * e), 0);
    for (long r = 0; r < sy; r++)
        with_channels(e, [&](auto E) { add_block_row<E.value>(w, e, sx, in.data() + r * rowlen, sums.data()); });
    std::vector<T> out(size_t(w * e));
    block_means(w * e, sums.data(), int64(sy) * sx, out.data());
    return out;
}

// The first `split` rows of each block summed alone, as from an earlier
// packet, the rest with the means.
template <class T, class S = int32>
std::vector<T> small(const std::vector<T>& in, long rowlen, long w, long e, long sy, long sx, long split) {
    std::vector<S> cs(size_t(w * sx * e) + 1, 12345);
    for (long r = 0; r < split; r++) column_sums(w * sx * e, in.data() + r * rowlen, cs.data(), r == 0);
    std::vector<T> out(size_t(w * e));
    block_row_means(w, e, sx, int64(sy) * sx, cs.data(), split > 0, in.data() + split * rowlen, sy - split, rowlen,
                    out.data());
    EXPECT_EQ(cs.back(), 12345);  // nothing past the blocks' columns
    return out;
}

}  // namespace

TEST(SmallBlocks, Bounds) {
    EXPECT_TRUE(narrow_blocks<uint8>(257));  // 255 * 257 < 2^16
    EXPECT_FALSE(narrow_blocks<uint8>(258));
    EXPECT_FALSE(narrow_blocks<int16>(2));
    EXPECT_TRUE(small_blocks<uint8>(4));
    EXPECT_TRUE(small_blocks<uint8>(16448));  // 255 * 16448 < 2^22
    EXPECT_FALSE(small_blocks<uint8>(16449));
    EXPECT_TRUE(small_blocks<int16>(127));
    EXPECT_FALSE(small_blocks<int16>(128));
    EXPECT_FALSE(small_blocks<int32>(4));
    EXPECT_FALSE(small_blocks<float32>(4));
}

// Every sum a block of d pixels can have, one block per sum (sy = 1, sx = 1
// with the divisor d given apart): the reciprocal truncates as the division.
TEST(SmallBlocks, EverySumDividesExactly) {
    each_width([](int l) {
        for (int64 d : {1, 2, 3, 4, 5, 6, 7, 9, 16, 25, 100, 255, 1000, 4095, 16448}) {
            std::vector<int32> cs;
            for (int32 s = 0; s <= 255 * d; s++) cs.push_back(s);
            std::vector<uint8> out(cs.size());
            small_means_at<1, 1>(long(cs.size()), 1, 1, cs.data(), Recip(d), out.data());
            for (size_t i = 0; i < cs.size(); i++)
                ASSERT_EQ(out[i], uint8(cs[i] / d)) << "width " << l << " sum " << cs[i] << " d " << d;
        }
        for (int64 d : {1, 2, 3, 4, 6, 9, 100, 127}) {
            std::vector<int32> cs;
            for (int32 s = int32(-32768 * d); s <= 32767 * d; s++) cs.push_back(s);
            std::vector<int16> out(cs.size());
            small_means_at<1, 1>(long(cs.size()), 1, 1, cs.data(), Recip(d), out.data());
            for (size_t i = 0; i < cs.size(); i++)
                ASSERT_EQ(out[i], int16(cs[i] / d)) << "width " << l << " sum " << cs[i] << " d " << d;
        }
    });
}

// Every uint16 sum by every divisor the uint16 column sums take.
TEST(SmallBlocks, EveryNarrowSumDividesExactly) {
    for (int64 d = 1; d <= 257; d++) {
        const Div16 v(d);
        EXPECT_EQ(v.shift(), (d & (d - 1)) == 0) << d;
        for (int32 s = 0; s <= 65535; s++) ASSERT_EQ(mean_of<uint8>(uint16(s), v), uint8(s / d)) << "sum " << s << " d " << d;
    }
}

// Whole rows of blocks over channel counts with and without a compile-time
// form, factors 1 to 3 and a row longer than the blocks use.
template <class T, class S = int32> void rows_as_reference() {
    std::mt19937 rng(5);
    each_width([&](int l) {
        for (long e : {1, 2, 3, 4, 5})
            for (long sy : {1, 2, 3, 128})
                for (long sx : {1, 2, 3}) {
                    if (!(std::is_same_v<S, int32> ? small_blocks<T>(sy * sx) : narrow_blocks<T>(sy * sx))) continue;
                    const long w = 37, rowlen = (w * sx + sx - 1) * e;
                    std::vector<T> in(size_t(rowlen * sy));
                    for (T& v : in) v = T(rng());
                    // the first block at the top of the range, the second at the bottom, the third at the top
                    for (long r = 0; r < sy; r++)
                        for (long k = 0; k < 3 * sx * e; k++)
                            in[size_t(r * rowlen + k)] = k < sx * e || k >= 2 * sx * e ? std::numeric_limits<T>::max()
                                                                                         : std::numeric_limits<T>::min();
                    const std::vector<T> expect = reference(in, rowlen, w, e, sy, sx);
                    for (long split : {0L, 1L, sy - 1}) {
                        if (split >= sy) continue;
                        EXPECT_EQ((small<T, S>(in, rowlen, w, e, sy, sx, split)), expect)
                            << "width " << l << " channels " << e << " by " << sy << "x" << sx << ", " << split
                            << " rows before";
                    }
                }
    });
}

TEST(SmallBlocks, RowsAsReference) {
    rows_as_reference<uint8>();
    rows_as_reference<uint8, uint16>();
    rows_as_reference<int16>();
}

// Every sx-th pixel, past the ends of the vector steps and of the row.
TEST(Subsample, RowsAsPlainLoop) {
    std::mt19937 rng(7);
    each_width([&](int l) {
        for (long e : {1, 3, 4})
            for (long sx : {1, 2, 3})
                for (long w : {1, 7, 8, 9, 37}) {
                    std::vector<uint8> in(size_t(w * sx * e)), out(size_t(w * e) + 1, 77), expect(size_t(w * e) + 1, 77);
                    for (uint8& v : in) v = uint8(rng());
                    with_channels(e, [&](auto E) { subsample_row<E.value>(w, e, sx, in.data(), out.data()); });
                    for (long j = 0; j < w; j++)
                        for (long c = 0; c < e; c++) expect[size_t(j * e + c)] = in[size_t(j * sx * e + c)];
                    EXPECT_EQ(out, expect) << "width " << l << " channels " << e << " by " << sx << ", " << w << " pixels";
                }
    });
}
}  // namespace vexa
