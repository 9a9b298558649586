// Every built-in packer and unpacker against the generic routine for the
// same description, one 640-pixel row per call; rates are in pixels.
#include "vexa/grid.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

namespace {
const long row = 640;

// Values stay within 0 to 255 so that they fit each element type used here. BM_unpack also calls
// this with bytes per pixel as size, to get packed input.
template <class T> std::vector<T> pixels(int size) {
    std::vector<T> v(row * size);
    for (size_t i = 0; i < v.size(); i++) v[i] = T((i * 37) & 255);
    return v;
}

// Both variants keep the entry's byte order, pixel size and masks and differ only in the routines,
// so a pair of runs does the same conversion. Entry 0 of the two routine tables serves as the
// generic one. The entry number is not checked.
BitPacking choose(int entry, bool generic) {
    BitPacking& b = builtin_bitpackers[entry];
    if (!generic) return BitPacking(b.endian, b.bytes, b.size, b.mask, b.packer, b.unpacker);
    return BitPacking(b.endian, b.bytes, b.size, b.mask, &bp_packers[0], &bp_unpackers[0]);
}

template <class T> void BM_pack(benchmark::State& state) {
    BitPacking b = choose(int(state.range(0)), state.range(1));
    std::vector<T> in = pixels<T>(b.size);
    // The two sides differ in width: b.size numbers per pixel going in, b.bytes bytes per pixel
    // coming out.
    std::vector<uint8> out(row * b.bytes);
    for (auto _ : state) {
        b.pack(row, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * row);
}

template <class T> void BM_unpack(benchmark::State& state) {
    BitPacking b = choose(int(state.range(0)), state.range(1));
    std::vector<uint8> in = pixels<uint8>(b.bytes);
    std::vector<T> out(row * b.size);
    for (auto _ : state) {
        b.unpack(row, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * row);
}

// Arguments: built-in entry 0..5, then 0 for its own routines or 1 for generic.
void entries(benchmark::internal::Benchmark* b) {
    b->ArgNames({"entry", "generic"});
    // The bound is written by hand and has to stay within the length of builtin_bitpackers.
    for (int e = 0; e < 6; e++)
        for (int g = 0; g < 2; g++) b->Args({e, g});
}
}  // namespace

BENCHMARK_TEMPLATE(BM_pack, uint8)->Apply(entries);
BENCHMARK_TEMPLATE(BM_pack, int16)->Apply(entries);
BENCHMARK_TEMPLATE(BM_pack, int32)->Apply(entries);
BENCHMARK_TEMPLATE(BM_unpack, uint8)->Apply(entries);
BENCHMARK_TEMPLATE(BM_unpack, int16)->Apply(entries);
BENCHMARK_TEMPLATE(BM_unpack, int32)->Apply(entries);
}  // namespace vexa
