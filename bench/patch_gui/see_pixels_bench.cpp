// The grid viewer's per-frame work on a 640 by 480 picture: samples to shown
// bytes for each element type and channel count, and bytes to hexadecimal,
// against plain loops (a byte copy; snprintf per byte).
#include "patch_gui/see_pixels.hpp"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vexa {

static const long pixels = 640 * 480;

template <class T> static void BM_to_rgb(benchmark::State& state) {
    const int k = int(state.range(0));
    std::vector<T> in(size_t(pixels * k));
    for (size_t i = 0; i < in.size(); i++) in[i] = T(i * 7 % 300);
    std::vector<uint8> rgb(size_t(pixels * 3));
    for (auto _ : state) {
        see_pixels::to_rgb(in.data(), pixels, k, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK_TEMPLATE(BM_to_rgb, uint8)->Arg(1)->Arg(3)->Arg(4);
BENCHMARK_TEMPLATE(BM_to_rgb, int16)->Arg(3);
BENCHMARK_TEMPLATE(BM_to_rgb, int32)->Arg(3);
BENCHMARK_TEMPLATE(BM_to_rgb, float32)->Arg(3);

// The floor: moving the same bytes without looking at them.
static void BM_copy_rgb(benchmark::State& state) {
    std::vector<uint8> in(size_t(pixels * 3)), rgb(in.size());
    for (auto _ : state) {
        std::memcpy(rgb.data(), in.data(), in.size());
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_copy_rgb);

static void BM_to_hex(benchmark::State& state) {
    std::vector<uint8> in(size_t(pixels * 3));
    for (size_t i = 0; i < in.size(); i++) in[i] = uint8(i * 13);
    std::vector<char> out(in.size() * 2);
    for (auto _ : state) {
        see_pixels::to_hex(in.data(), in.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_to_hex);

static void BM_hex_snprintf(benchmark::State& state) {
    std::vector<uint8> in(size_t(pixels * 3));
    for (size_t i = 0; i < in.size(); i++) in[i] = uint8(i * 13);
    std::vector<char> out(in.size() * 2 + 1);
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); i++) snprintf(&out[2 * i], 3, "%02x", in[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_hex_snprintf);
}  // namespace vexa
