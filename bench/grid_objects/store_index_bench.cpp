// #store's block numbers for a picture's worth of (row, column) index
// vectors: the column-wise operator loops against a plain per-vector loop.
// Items processed: index vectors.
#include "grid_objects/store_index.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

static void setup_operators() {
    static bool done = false;
    if (done) return;
    startup_numop2();
    auto find = [](const char* n) { return static_cast<Numop2*>(numop_find(n)); };
    op_add = find("+"), op_mul = find("*"), op_mod = find("%"), op_and = find("&"), op_shl = find("<<");
    done = true;
}

// The coordinates of nd vectors, transposed into two columns.
template <class T> static std::vector<T> columns(long nd) {
    std::vector<T> c(size_t(2 * nd));
    for (long j = 0; j < nd; j++) c[size_t(j)] = T(j * 7 % 1000 - 20), c[size_t(nd + j)] = T(j % 700);
    return c;
}

template <class T> static void BM_columns(benchmark::State& st) {
    setup_operators();
    const long nd = 4096;
    Dim dims(int(st.range(0)), int(st.range(1)), 3);
    std::vector<T> src = columns<T>(nd), c(src.size());
    for (auto _ : st) {
        c = src;
        store_block_numbers(dims, nd, 2, c.data());
        benchmark::DoNotOptimize(c.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * nd);
}

template <class T> static void BM_per_vector(benchmark::State& st) {
    const long nd = 4096;
    const T d0 = T(st.range(0)), d1 = T(st.range(1));
    std::vector<T> src = columns<T>(nd), c(src.size());
    for (auto _ : st) {
        c = src;
        for (long j = 0; j < nd; j++) {
            T a = T(c[size_t(j)] % d0), b = T(c[size_t(nd + j)] % d1);
            c[size_t(j)] = T((a < 0 ? a + d0 : a) * d1 + (b < 0 ? b + d1 : b));
        }
        benchmark::DoNotOptimize(c.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * nd);
}

// A 480 x 640 picture (no power of two) and a 512 x 1024 one.
BENCHMARK_TEMPLATE(BM_columns, int32)->Args({480, 640})->Args({512, 1024});
BENCHMARK_TEMPLATE(BM_per_vector, int32)->Args({480, 640})->Args({512, 1024});
}  // namespace vexa
