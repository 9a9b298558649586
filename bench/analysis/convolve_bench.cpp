// #convolve's rows on a 640x480 picture with a 3x3 kernel: the row kernels
// of "*" and "+", the general path through the operator records with the same
// operators, and a plain loop over every output number with wrapped indices;
// float32 through all cells at once on blurs of 3x3 and 5x5, against the
// same sums in a plain loop.
// Items processed: output numbers.
#include "analysis/convolve_kernels.hpp"
#include <benchmark/benchmark.h>
#include <cmath>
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

// float32 through all cells at once, the way #convolve takes it: a picture
// of sevenths under a blur of decimal fractions, S numbers per pixel (first
// argument), at the vector width given second (0 SSE2, 1 AVX2, 2 AVX-512),
// a kernel of 3x3 or 5x5 (third), with wrap-around or without (fourth: 1 or
// 0; without, the output is smaller by the kernel's size less one).
struct Blur {
    long S;
    int32 K, outy, outx, m;
    Dim d;
    Picture p;
    std::vector<float32> pic, row, kv;
    Plan plan;
    Blur(long S, int32 K, bool wrap)
        : S(S), K(K), outy(wrap ? H : H - K + 1), outx(wrap ? W : W - K + 1), m(wrap ? (K - 1) / 2 : 0),
          d(H, W, int(S)), p(d), pic(size_t(H * W * S)), row(size_t(W * S)) {
        for (size_t i = 0; i < pic.size(); i++) pic[i] = float32(i % 5 + 1) / 7.f;
        if (K == 3) kv = {0.05f, 0.1f, 0.05f, 0.1f, 0.4f, 0.1f, 0.05f, 0.1f, 0.05f};
        else kv = {0.01f, 0.02f, 0.03f, 0.02f, 0.01f, 0.02f, 0.06f, 0.08f, 0.06f, 0.02f, 0.03f, 0.08f, 0.12f,
                   0.08f, 0.03f, 0.02f, 0.06f, 0.08f, 0.06f, 0.02f, 0.01f, 0.02f, 0.03f, 0.02f, 0.01f};
        for (int32 y = 0; y < K; y++)
            for (int32 x = 0; x < K; x++) plan.push_back(PlanEntry{y, x, y * K + x, false});
    }
};

void BM_fused(benchmark::State& st) {
    if (st.range(1) > vexa_isa::best()) return st.SkipWithError("width not run here");
    const int saved = vexa_isa::level;
    vexa_isa::level = int(st.range(1));
    Blur b(st.range(0), int32(st.range(2)), st.range(3) != 0);
    FusedScratch fs;
    for (auto _ : st) {
        fs.begin(b.p, b.K, b.K, b.m, b.outx);
        for (int32 r = 0; r < b.outy; r++) {
            fused_row(b.p, b.pic.data(), b.plan, b.kv.data(), r, b.m, b.m, b.outx, b.row.data(), fs);
            benchmark::DoNotOptimize(b.row.data());
        }
        benchmark::ClobberMemory();
    }
    vexa_isa::level = saved;
    st.SetItemsProcessed(int64_t(st.iterations()) * b.outy * b.outx * b.S);
}

// The same sums as a plain loop over every output number: the cells in
// order, wrapped indices, a fused multiply-add each.
void BM_plain_blur(benchmark::State& st) {
    Blur b(st.range(0), int32(st.range(1)), st.range(2) != 0);
    const long S = b.S;
    for (auto _ : st) {
        for (int32 r = 0; r < b.outy; r++) {
            for (int32 c = 0; c < b.outx; c++)
                for (long j = 0; j < S; j++) {
                    float32 acc = 0;
                    for (int32 y = 0; y < b.K; y++)
                        for (int32 x = 0; x < b.K; x++) {
                            int32 yy = (r + y - b.m + H) % H, xx = (c + x - b.m + W) % W;
                            float32 s = b.pic[size_t((long(yy) * W + xx) * S + j)], v = b.kv[size_t(y * b.K + x)];
                            acc = y + x ? std::fma(s, v, acc) : s * v;
                        }
                    b.row[size_t(c * S + j)] = acc;
                }
            benchmark::DoNotOptimize(b.row.data());
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * b.outy * b.outx * b.S);
}

}  // namespace

BENCHMARK(BM_fused)->ArgsProduct({{1, 3}, {0, 1, 2}, {3, 5}, {0, 1}});
BENCHMARK(BM_plain_blur)->ArgsProduct({{1, 3}, {3, 5}, {0, 1}});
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
