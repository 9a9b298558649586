// The picture writers turn each row of grid values into bytes (low 8 bits,
// floats truncated first): against a plain cast loop, for a 1920-value row.
#include "formats/format.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

// Steps of 37 modulo 300, less 20, pass through all values from -20 to 279 before repeating, so a
// row holds numbers below 0 and above 255, where taking the low 8 bits matters: i = 0 gives -20
// (byte 236), i = 8 gives 276 (byte 20).
template <class T> static std::vector<T> row_of(long n) {
    std::vector<T> v(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) v[size_t(i)] = T((i * 37) % 300 - 20);
    return v;
}

template <class T> static void BM_low_byte(benchmark::State& st) {
    std::vector<T> in = row_of<T>(st.range(0));
    std::vector<uint8> out(in.size());
    for (auto _ : st) {
        for (size_t i = 0; i < in.size(); i++) out[i] = low_byte(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

template <class T> static void BM_plain_cast(benchmark::State& st) {
    std::vector<T> in = row_of<T>(st.range(0));
    std::vector<uint8> out(in.size());
    for (auto _ : st) {
        // The step through int32 keeps the float32 case defined: -20.0f becomes -20 and then wraps
        // to 236, whereas casting a negative float straight to uint8 has no defined result.
        for (size_t i = 0; i < in.size(); i++) out[i] = uint8(int32(in[i]));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

BENCHMARK_TEMPLATE(BM_low_byte, int32)->Arg(1920);
BENCHMARK_TEMPLATE(BM_plain_cast, int32)->Arg(1920);
BENCHMARK_TEMPLATE(BM_low_byte, int16)->Arg(1920);
BENCHMARK_TEMPLATE(BM_plain_cast, int16)->Arg(1920);
BENCHMARK_TEMPLATE(BM_low_byte, float32)->Arg(1920);
BENCHMARK_TEMPLATE(BM_plain_cast, float32)->Arg(1920);
}  // namespace vexa
