// #convolve's rows on a 640x480 picture with a 3x3 kernel: the row kernels
// of "*" and "+", the general path through the operator records with the same
// operators, and a plain loop over every output number with wrapped indices.
// Items processed: output numbers.
#include "analysis/convolve_kernels.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

using namespace convolve_kernels;

namespace {

const int32 H = 480, W = 640;

template <class T> struct Setup {
    long S;
    Dim d;
    Picture p;
    std::vector<T> pic, row, wide;
    T kv[9] = {T(1), T(2), T(1), T(2), T(4), T(2), T(1), T(2), T(1)};
    Plan plan;
    explicit Setup(long S) : S(S), d(H, W, int(S)), p(d), pic(size_t(H * W * S)), row(size_t(W * S)), wide(size_t((W + 2) * S)) {
        for (size_t i = 0; i < pic.size(); i++) pic[i] = T(i % 251);
        for (int32 y = 0; y < 3; y++)
            for (int32 x = 0; x < 3; x++) plan.push_back(PlanEntry{y, x, y * 3 + x, kv[y * 3 + x] == T(1)});
    }
};

template <class T> void BM_fast(benchmark::State& st) {
    Setup<T> s(st.range(0));
    for (auto _ : st) {
        for (int32 r = 0; r < H; r++) {
            fast_row(s.p, s.pic.data(), s.plan, s.kv, r, 1, 1, W, s.row.data());
            benchmark::DoNotOptimize(s.row.data());
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W * s.S);
}

template <class T> void BM_general(benchmark::State& st) {
    static bool started = (startup_numop2(), true);
    (void)started;
    Numop2* mul = static_cast<Numop2*>(numop_find("*"));
    Numop2* add = static_cast<Numop2*>(numop_find("+"));
    Setup<T> s(st.range(0));
    for (auto _ : st) {
        for (int32 r = 0; r < H; r++) {
            general_row(s.p, s.pic.data(), s.plan, s.kv, r, 1, 1, W, W + 2, mul, add, T(0), s.row.data(), s.wide.data());
            benchmark::DoNotOptimize(s.row.data());
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W * s.S);
}

template <class T> void BM_plain(benchmark::State& st) {
    Setup<T> s(st.range(0));
    const long S = s.S;
    for (auto _ : st) {
        for (int32 r = 0; r < H; r++) {
            for (int32 c = 0; c < W; c++)
                for (long j = 0; j < S; j++) {
                    T acc = T(0);
                    for (int32 y = 0; y < 3; y++)
                        for (int32 x = 0; x < 3; x++) {
                            int32 yy = (r + y - 1 + H) % H, xx = (c + x - 1 + W) % W;
                            acc = T(acc + s.pic[size_t((long(yy) * W + xx) * S + j)] * s.kv[y * 3 + x]);
                        }
                    s.row[size_t(c * S + j)] = acc;
                }
            benchmark::DoNotOptimize(s.row.data());
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W * s.S);
}

// float32 through all cells at once, at the vector width given second (0
// SSE2, 1 AVX2, 2 AVX-512), with the integer picture and the kernel in
// sixteenths (third argument 0: the sums are exact in double and take float32
// registers), or with fractions of full precision in both (1: sums in double).
void BM_fused(benchmark::State& st) {
    if (st.range(1) > vexa_isa::best()) return st.SkipWithError("width not run here");
    const int saved = vexa_isa::level;
    vexa_isa::level = int(st.range(1));
    Setup<float32> s(st.range(0));
    for (float32& v : s.kv) v /= st.range(2) ? 15.3f : 16.f;
    if (st.range(2))
        for (float32& v : s.pic) v = v / 251.f + 1e-3f;
    FusedScratch fs;
    for (auto _ : st) {
        fs.begin(W + 2, s.S, 3);
        for (int32 r = 0; r < H; r++) {
            fused_row(s.p, s.pic.data(), s.plan, s.kv, r, 1, 1, W, s.row.data(), fs);
            benchmark::DoNotOptimize(s.row.data());
        }
        benchmark::ClobberMemory();
    }
    vexa_isa::level = saved;
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W * s.S);
}

}  // namespace

BENCHMARK(BM_fused)->ArgsProduct({{1, 3}, {0, 1, 2}, {0, 1}});
BENCHMARK_TEMPLATE(BM_fast, uint8)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_general, uint8)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_plain, uint8)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_fast, int32)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_general, int32)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_plain, int32)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_fast, float32)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_general, float32)->Arg(1)->Arg(3);
BENCHMARK_TEMPLATE(BM_plain, float32)->Arg(1)->Arg(3);
}  // namespace vexa
