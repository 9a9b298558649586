// Grid streaming throughput, in elements per second: one grid of 786432
// int32 elements sent in packets of a given size to one to three receivers
// whose chunk factors are 1, 3, or 3 and 4 alternately. Each receiver sums
// what it gets. The host around the transfer is stood in for here (the
// receivers are begun by hand), so this is the protocol's own cost.
// Also: conversion on send, and building grids from lists.
#include "vexa/stream.hpp"
#include <benchmark/benchmark.h>
#include <type_traits>
#include <vector>

// The host's part of a transfer, for a sender without an announcement.
namespace vexa {
std::string grid_object_text(FObject*) { return "[bench]"; }
void grid_report(FObject*, const Barf& b) { fprintf(stderr, "bench: %s\n", b.text.c_str()); }
void grid_announce(FObject*, int, GridOut*) {}
GridOut* grid_held_sender(FObject*, int) { return nullptr; }
void grid_hold_sender(FObject*, int, GridOut*) {}
void grid_object_enter(FObject*) {}
void grid_object_leave(FObject*) {}
bool grid_object_running(FObject*) { return false; }
bool grid_send_enter(FObject*) { return true; }
void grid_send_leave() {}
FObject* grid_walking_object() { return nullptr; }
// The chunk buffer of a receiver, set by hand.
struct GridTestAccess {
    static P<Grid>& chunk_buf(GridInlet& in) { return in.buf; }
};

namespace {
const long total = 65536 * 12;
int64 sum = 0;
long chunk_of_next = 1;  // the factor the next receiver to begin asks for

template <class T> void receive(GridInlet& in, long n, T* data) {
    if (n == -1) {
        // A chunk buffer of exactly this factor, as set_chunk makes one.
        if (chunk_of_next > 1) GridTestAccess::chunk_buf(in) = new Grid(Dim(int(chunk_of_next)), in.nt);
        return;
    }
    std::conditional_t<std::is_floating_point<T>::value, double, int64> s = 0;
    for (long i = 0; i < n; i++) s += data[i];
    sum += int64(s);
}
const GridHandler hand = {receive<uint8>, receive<int16>, receive<int32>, receive<float32>};

// Arguments: packet size, receivers, chunk mode (0: all 1, 1: all 3, 2: 3 and 4 alternately).
void BM_stream(benchmark::State& state) {
    long packet = state.range(0);
    int receivers = int(state.range(1));
    int mode = int(state.range(2));
    std::vector<P<GridInlet>> ins;
    for (int r = 0; r < receivers; r++) ins.push_back(new GridInlet(nullptr, &hand));
    std::vector<int32> data(size_t(std::min(packet, total)));
    for (size_t i = 0; i < data.size(); i++) data[i] = int32(i & 1023);
    for (auto _ : state) {
        P<GridOut> out = GridOut::start(nullptr, -1, Dim(int(total / 12), 12), int32_e);
        for (int r = 0; r < receivers; r++) {
            chunk_of_next = mode == 0 ? 1 : mode == 1 ? 3 : (r % 2 ? 4 : 3);
            ins[size_t(r)]->begin(out);
        }
        for (long i = 0; i < total; i += packet) out->send(std::min(packet, total - i), data.data());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * total);
}

void stream_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"packet", "receivers", "chunks"});
    for (long packet : {1, 64, 256, 257, 4096, 65536})
        for (int receivers = 1; receivers <= 3; receivers++)
            for (int mode = 0; mode < 3; mode++)
                if (!(mode == 2 && receivers == 1)) b->Args({packet, receivers, mode});
}

// Conversion on send: packets of 4096 elements of From to an outlet of To.
template <class From, class To> void BM_convert(benchmark::State& state) {
    GridInlet in(nullptr, &hand);
    std::vector<From> data(4096);
    for (size_t i = 0; i < data.size(); i++) data[i] = From(i & 255);
    chunk_of_next = 1;
    for (auto _ : state) {
        P<GridOut> out = GridOut::start(nullptr, -1, Dim(int(total)), NumberTypeOf<To>::e);
        in.begin(out);
        for (long i = 0; i < total; i += 4096) out->send(4096, data.data());
    }
    state.SetItemsProcessed(state.iterations() * total);
}

// Building a grid from a list of 1000 values, and a large grid from three
// values repeated.
void BM_init_from_list(benchmark::State& state) {
    std::vector<t_atom> list(1002);
    SETFLOAT(&list[0], 1000);
    SETSYMBOL(&list[1], gensym("#"));
    for (int i = 0; i < 1000; i++) SETFLOAT(&list[size_t(i) + 2], float(i));
    for (auto _ : state) {
        Grid g(int(list.size()), list.data());
        benchmark::DoNotOptimize(g.data);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_init_repeated(benchmark::State& state) {
    std::vector<t_atom> list(6);
    SETFLOAT(&list[0], 480);
    SETFLOAT(&list[1], 640);
    SETSYMBOL(&list[2], gensym("#"));
    for (int i = 0; i < 3; i++) SETFLOAT(&list[size_t(i) + 3], float(i));
    for (auto _ : state) {
        Grid g(int(list.size()), list.data());
        benchmark::DoNotOptimize(g.data);
    }
    state.SetItemsProcessed(state.iterations() * 480 * 640);
}
}  // namespace

BENCHMARK(BM_stream)->Apply(stream_args);
BENCHMARK_TEMPLATE(BM_convert, int32, float32);
BENCHMARK_TEMPLATE(BM_convert, float32, int32);
BENCHMARK_TEMPLATE(BM_convert, float32, uint8);
BENCHMARK_TEMPLATE(BM_convert, uint8, int32);
BENCHMARK(BM_init_from_list);
BENCHMARK(BM_init_repeated);
}  // namespace vexa
