// The sum-of-products kernels of #inner on a picture's worth of rows: the
// forms with fixed sizes against the general form, per element type.
// Items processed: output elements.
#include "grid_objects/inner_kernels.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

using namespace inner_kernels;

template <class T> static void run(benchmark::State& st, DotFn<T> dot) {
    const long sj = st.range(0), sk = st.range(1), rows = 640 * 480;
    std::vector<T> a(size_t(rows * sj)), b(size_t(sj * sk)), c(size_t(rows * sk));
    for (size_t i = 0; i < a.size(); i++) a[i] = T(i % 7);
    for (size_t i = 0; i < b.size(); i++) b[i] = T(i % 5 + 1);
    for (auto _ : st) {
        dot(rows, sj, sk, c.data(), a.data(), b.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * rows * sk);
}
template <class T> static void BM_dot_chosen(benchmark::State& st) { run<T>(st, dot_for<T>(st.range(0), st.range(1))); }
template <class T> static void BM_dot_general(benchmark::State& st) { run<T>(st, dot_add_mul<T, 0, 0>); }
// The fixed sizes one row at a time (the sums of a row in registers).
template <class T> static DotFn<T> row_at_a_time(long sj, long sk) {
    if (sj == 3 && sk == 3) return dot_add_mul<T, 3, 3>;
    if (sj == 4 && sk == 4) return dot_add_mul<T, 4, 4>;
    if (sj == 3 && sk == 1) return dot_add_mul<T, 3, 1>;
    if (sj == 4 && sk == 1) return dot_add_mul<T, 4, 1>;
    return dot_add_mul<T, 0, 0>;
}
template <class T> static void BM_dot_rows(benchmark::State& st) {
    run<T>(st, row_at_a_time<T>(st.range(0), st.range(1)));
}

static void sizes(benchmark::internal::Benchmark* b) {
    for (auto s : {std::pair<int, int>{3, 3}, {4, 4}, {3, 1}, {4, 1}, {4, 7}, {9, 9}}) b->Args({s.first, s.second});
}
BENCHMARK_TEMPLATE(BM_dot_chosen, uint8)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_rows, uint8)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_general, uint8)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_chosen, int32)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_rows, int32)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_general, int32)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_chosen, int16)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_rows, int16)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_chosen, float32)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_dot_general, float32)->Apply(sizes);
}  // namespace vexa
