// The moves of #reverse and #transpose against item-by-item references, for
// every item size up to past the fixed forms and row lengths around every
// vector's step, at every vector width this processor runs. Inputs and
// outputs are exact-size buffers followed by guard bytes, so that a read or
// write past a row shows (a write in the guard here, a read under the
// sanitizer build).
#include "drawing/move_kernels.hpp"
#include <gtest/gtest.h>
#include "support/widths.hpp"
#include <vector>

namespace vexa {
using namespace move_kernels;

namespace {

constexpr long GUARD = 64;
constexpr uint8 MARK = 0xA5;

std::vector<uint8> numbered(long n) {
    std::vector<uint8> v(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) v[size_t(i)] = uint8(i * 7 + i / 251 + 1);
    return v;
}

bool guard_intact(const std::vector<uint8>& out, long used) {
    for (long i = used; i < long(out.size()); i++)
        if (out[size_t(i)] != MARK) return false;
    return true;
}

const long item_sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 24, 33, 64};

}  // namespace

TEST(MoveKernels, ReverseEveryItemSizeAndLength) {
    each_width([](int width) {
        for (long s : item_sizes)
            for (long n = 0; n <= 70; n++) {
                std::vector<uint8> in = numbered(n * s), out(size_t(n * s + GUARD), MARK);
                if (n) reverse_for(s)(n, s, in.data(), out.data());
                bool same = true;
                for (long i = 0; i < n && same; i++)
                    same = std::equal(in.begin() + (n - 1 - i) * s, in.begin() + (n - i) * s, out.begin() + i * s);
                EXPECT_TRUE(same) << "items of " << s << " bytes, " << n << " items, width " << width;
                EXPECT_TRUE(guard_intact(out, n * s)) << "items of " << s << " bytes, " << n << " items";
            }
    });
}

// Whole pictures' rows one after another, as #reverse moves them: each row
// reversed on its own, none spilling into the next.
TEST(MoveKernels, ReverseRowsOfAPictureEachApart) {
    each_width([](int width) {
        for (long s : {3L, 4L, 12L}) {
            const long rows = 5, w = 37;
            std::vector<uint8> in = numbered(rows * w * s), out(size_t(rows * w * s), 0);
            for (long r = 0; r < rows; r++) reverse_for(s)(w, s, in.data() + r * w * s, out.data() + r * w * s);
            for (long r = 0; r < rows; r++)
                for (long i = 0; i < w; i++)
                    for (long b = 0; b < s; b++)
                        ASSERT_EQ(out[size_t((r * w + i) * s + b)], in[size_t((r * w + w - 1 - i) * s + b)])
                            << "items of " << s << ", row " << r << ", item " << i << ", width " << width;
        }
    });
}

// Matrices of h x w items inside rows of ss items, written into rows of ds:
// the strides of a transposition across a middle dimension.
TEST(MoveKernels, TransposeEveryItemSizeAndShape) {
    const struct {
        long h, w, ss_extra, ds_extra;
    } shapes[] = {{1, 1, 0, 0}, {1, 9, 0, 0}, {9, 1, 0, 0}, {4, 4, 0, 0},  {5, 3, 2, 1},
                  {31, 33, 0, 0}, {32, 32, 0, 0}, {37, 41, 3, 5}, {66, 7, 0, 2}, {3, 70, 1, 0}};
    each_width([&](int width) {
        for (long s : item_sizes)
            for (const auto& sh : shapes) {
                const long ss = sh.w + sh.ss_extra, ds = sh.h + sh.ds_extra;
                std::vector<uint8> in = numbered(((sh.h - 1) * ss + sh.w) * s);
                const long used = ((sh.w - 1) * ds + sh.h) * s;
                std::vector<uint8> out(size_t(used + GUARD), MARK);
                transpose_for(s)(sh.h, sh.w, s, in.data(), ss, out.data(), ds);
                bool same = true;
                for (long i = 0; i < sh.h && same; i++)
                    for (long k = 0; k < sh.w && same; k++)
                        same = std::equal(in.begin() + (i * ss + k) * s, in.begin() + (i * ss + k + 1) * s,
                                          out.begin() + (k * ds + i) * s);
                EXPECT_TRUE(same) << "items of " << s << " bytes, " << sh.h << "x" << sh.w << ", width " << width;
                // Between the rows of the output, the bytes of the gaps stay as they were.
                bool gaps = true;
                for (long k = 0; k + 1 < sh.w && gaps; k++)
                    for (long b = (k * ds + sh.h) * s; b < (k + 1) * ds * s && gaps; b++) gaps = out[size_t(b)] == MARK;
                EXPECT_TRUE(gaps && guard_intact(out, used)) << "items of " << s << " bytes, " << sh.h << "x" << sh.w;
            }
    });
}

}  // namespace vexa
