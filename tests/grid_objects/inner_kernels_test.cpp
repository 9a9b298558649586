// The sum-of-products rows of #inner that its class picks for each size of
// right grid, against sums formed element by element (integers in 32 bits,
// cut to the type; floats in long double, rounded once), for every element
// type, right grids of 1 to 5 rows and columns and row counts around every
// vector's step, at every vector width this processor runs. The values reach
// both ends of each type, so that every product and sum wraps.
#include "grid_objects/inner_kernels.hpp"
#include <gtest/gtest.h>
#include "support/widths.hpp"
#include <limits>
#include <random>
#include <vector>

namespace vexa {
using namespace inner_kernels;

namespace {

template <class T> std::vector<T> values(long n, std::mt19937& rng) {
    std::vector<T> v(static_cast<size_t>(n));
    if constexpr (std::is_integral<T>::value) {
        std::uniform_int_distribution<int64> any(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        const T ends[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(-1)};
        for (long i = 0; i < n; i++) v[size_t(i)] = i % 3 ? T(any(rng)) : ends[size_t(i / 3) % 5];
    } else {
        std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
        for (long i = 0; i < n; i++) v[size_t(i)] = any(rng) / 7.0f;
    }
    return v;
}

template <class T>
std::vector<T> reference(long h, long sj, long sk, const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> c(size_t(h * sk));
    for (long i = 0; i < h; i++)
        for (long k = 0; k < sk; k++) {
            if constexpr (std::is_integral<T>::value) {
                uint32 acc = 0;
                for (long j = 0; j < sj; j++) acc += uint32(a[size_t(i * sj + j)]) * uint32(b[size_t(j * sk + k)]);
                c[size_t(i * sk + k)] = T(acc);
            } else {
                long double acc = 0;
                for (long j = 0; j < sj; j++)
                    acc += (long double)a[size_t(i * sj + j)] * (long double)b[size_t(j * sk + k)];
                c[size_t(i * sk + k)] = T(acc);
            }
        }
    return c;
}

template <class T> void check_type(const char* name) {
    std::mt19937 rng(7);
    each_width([&](int width) {
        for (long sj = 1; sj <= 5; sj++)
            for (long sk = 1; sk <= 5; sk++)
                for (long h : {0L, 1L, 2L, 3L, 7L, 8L, 15L, 16L, 17L, 31L, 33L, 64L, 100L}) {
                    std::vector<T> a = values<T>(h * sj, rng), b = values<T>(sj * sk, rng);
                    std::vector<T> c(size_t(h * sk) + 1, T(99));
                    dot_for<T>(sj, sk)(h, sj, sk, c.data(), a.data(), b.data());
                    EXPECT_EQ(c.back(), T(99)) << "written past the rows";
                    c.pop_back();
                    EXPECT_EQ(c, reference(h, sj, sk, a, b))
                        << name << ", " << sj << "x" << sk << ", " << h << " rows, width " << width;
                }
    });
}

}  // namespace

TEST(InnerKernels, SumsOfProductsAsElementByElement) {
    check_type<uint8>("uint8");
    check_type<int16>("int16");
    check_type<int32>("int32");
    check_type<float32>("float32");
}

}  // namespace vexa
