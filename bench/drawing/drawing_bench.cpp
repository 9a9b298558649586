// The inner loops of the drawing objects on a 480 x 640 picture, each against
// a plain loop doing the same work. Items processed: pixels of the picture.
#include "drawing/image_kernels.hpp"
#include "drawing/move_kernels.hpp"
#include "drawing/polygon_scan.hpp"
#include "drawing/scale_kernels.hpp"
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace vexa {

namespace {

const long H = 480, W = 640;

Numop2* op_named(const char* name) {
    static bool done = false;
    if (!done) startup_numop2(), done = true;
    return static_cast<Numop2*>(numop_find(name));
}

// A twelve-pointed star across most of the picture, as the edge table takes it.
std::vector<int32> star() {
    std::vector<int32> v;
    for (int k = 0; k < 24; k++) {
        double r = k % 2 ? 100 : 230, a = k * 3.14159265358979 / 12;
        v.push_back(int32(240 + r * std::sin(a))), v.push_back(int32(320 + r * std::cos(a)));
    }
    return v;
}

// The polygon scan with the put operator's zip over 16-pixel spans.
template <class T> void BM_polygon_scan(benchmark::State& st) {
    const long ch = 3;
    const Numop2& put = *op_named("put");
    std::vector<int32> v = star();
    std::vector<Line> table = polygon_lines(v.data(), long(v.size() / 2), DRAW_FILL, OMIT_NONE);
    std::vector<T> row(size_t(W * ch)), replica(size_t(16 * ch), T(200));
    PolygonScan scan;
    for (auto _ : st) {
        scan.begin(table);
        for (long y = 0; y < H; y++)
            if (scan.advance(y, DRAW_FILL)) scan.draw_row(put, DRAW_FILL, RULE_ODDEVEN, y, row.data(), W, ch, replica.data());
        benchmark::DoNotOptimize(row.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// The same spans, worked out once, written pixel by pixel with the colour.
template <class T> void BM_plain_span_fill(benchmark::State& st) {
    const long ch = 3;
    std::vector<int32> v = star();
    std::vector<Line> table = polygon_lines(v.data(), long(v.size() / 2), DRAW_FILL, OMIT_NONE);
    std::vector<std::vector<std::pair<long, long>>> spans(static_cast<size_t>(H));
    PolygonScan scan;
    scan.begin(table);
    for (long y = 0; y < H; y++)
        if (scan.advance(y, DRAW_FILL))
            for (long j = scan.start; j + 1 < scan.stop; j += 2)
                spans[size_t(y)].push_back({std::max<long>(scan.lines[size_t(j)].x, 0),
                                            std::min<long>(scan.lines[size_t(j + 1)].x, W)});
    std::vector<T> row(size_t(W * ch));
    const T color[3] = {200, 200, 200};
    for (auto _ : st) {
        for (long y = 0; y < H; y++)
            for (auto& s : spans[size_t(y)])
                for (long x = s.first; x < s.second; x++)
                    for (long c = 0; c < ch; c++) row[size_t(x * ch + c)] = color[c];
        benchmark::DoNotOptimize(row.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// One 4-channel image row drawn in alpha mode: the operator once over the
// row, then the blend.
template <class T> void BM_alpha_row(benchmark::State& st) {
    auto zip = op_named("put")->on(T()).zip;
    std::vector<T> s(size_t(W * 4), T(90)), t(s.size()), img(s.size());
    for (size_t i = 0; i < img.size(); i++) img[i] = T(i * 7 % 256);
    for (auto _ : st) {
        for (long y = 0; y < H; y++) {
            std::memcpy(t.data(), s.data(), s.size() * sizeof(T));
            zip(W * 4, t.data(), img.data());
            alpha_blend4(W, s.data(), t.data(), img.data());
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(s.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// The same with the operator called once per pixel.
template <class T> void BM_alpha_per_pixel(benchmark::State& st) {
    auto zip = op_named("put")->on(T()).zip;
    std::vector<T> s(size_t(W * 4), T(90)), img(s.size());
    for (size_t i = 0; i < img.size(); i++) img[i] = T(i * 7 % 256);
    for (auto _ : st) {
        for (long y = 0; y < H; y++)
            for (long x = 0; x < W; x++) {
                T t[4] = {s[size_t(4 * x)], s[size_t(4 * x + 1)], s[size_t(4 * x + 2)], s[size_t(4 * x + 3)]};
                zip(4, t, &img[size_t(4 * x)]);
                alpha_blend4(1, &s[size_t(4 * x)], t, &img[size_t(4 * x)]);
            }
        benchmark::DoNotOptimize(s.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

template <class T> void BM_layer(benchmark::State& st) {
    std::vector<T> src(size_t(W * 4)), under(size_t(W * 3), T(40)), out(size_t(W * 3));
    for (size_t i = 0; i < src.size(); i++) src[i] = T(i * 5 % 256);
    for (auto _ : st) {
        for (long y = 0; y < H; y++) layer_blend(W, out.data(), src.data(), under.data()), benchmark::ClobberMemory();
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// A row widened by 2 with the loop for a known channel count (E) or the
// general one (0), 3 channels either way.
template <class T, int E> void BM_widen(benchmark::State& st) {
    const long w = W / 2, e = 3;
    std::vector<T> in(size_t(w * e), T(3)), out(size_t(2 * w * e));
    for (auto _ : st) {
        for (long y = 0; y < H; y++) widen_row<E>(w, e, 2, in.data(), out.data()), benchmark::ClobberMemory();
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// 2 x 2 block sums of a 3-channel picture, then the means.
template <class T, int E> void BM_block_average(benchmark::State& st) {
    const long e = 3, wo = W / 2;
    std::vector<T> in(size_t(W * e), T(7)), out(size_t(wo * e));
    std::vector<BlockSum<T>> sums(size_t(wo * e));
    for (auto _ : st) {
        for (long y = 0; y < H; y++) {
            if (y % 2 == 0) std::fill(sums.begin(), sums.end(), BlockSum<T>(0));
            add_block_row<E>(wo, e, 2, in.data(), sums.data());
            if (y % 2) block_means(wo * e, sums.data(), 4, out.data());
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

// The same through int32 column sums and the float32 reciprocal, or uint16
// column sums and the 16-bit division, both rows of a block at once (here
// the same row twice), at the vector width given (0 SSE2,
// 1 AVX2, 2 AVX-512).
template <class T, class S> void BM_small_block_average(benchmark::State& st) {
    const int saved = vexa_isa::level;
    if (st.range(0) > vexa_isa::best()) return st.SkipWithError("width not run here");
    vexa_isa::level = int(st.range(0));
    const long e = 3, wo = W / 2;
    std::vector<T> in(size_t(W * e), T(7)), out(size_t(wo * e));
    std::vector<S> cs(size_t(W * e));
    for (auto _ : st) {
        for (long y = 0; y < H; y += 2) {
            block_row_means(wo, e, 2, 4, cs.data(), false, in.data(), 2, 0, out.data());
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(out.data());
    }
    vexa_isa::level = saved;
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}

}  // namespace

// A picture mirrored left to right, row by row (#reverse 1), with the form
// chosen for its pixel size, against a block copy call per pixel. Arg: bytes a pixel.
void BM_reverse_rows(benchmark::State& st) {
    const long s = st.range(0);
    std::vector<uint8> in(size_t(H * W * s), 7), out(in.size());
    move_kernels::ReverseFn f = move_kernels::reverse_for(s);
    for (auto _ : st) {
        for (long r = 0; r < H; r++) f(W, s, in.data() + r * W * s, out.data() + r * W * s);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}
void copy_of(uint8* out, const uint8* in, long n);
void BM_reverse_per_pixel(benchmark::State& st) {
    const long s = st.range(0);
    std::vector<uint8> in(size_t(H * W * s), 7), out(in.size());
    for (auto _ : st) {
        for (long r = 0; r < H; r++)
            for (long i = 0; i < W; i++) copy_of(out.data() + (r * W + i) * s, in.data() + (r * W + W - 1 - i) * s, s);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}
// The picture transposed (#transpose), in tiles, against the element-by-element loop.
void BM_transpose(benchmark::State& st) {
    const long s = st.range(0);
    std::vector<uint8> in(size_t(H * W * s), 7), out(in.size());
    move_kernels::TransposeFn f = move_kernels::transpose_for(s);
    for (auto _ : st) {
        f(H, W, s, in.data(), W, out.data(), H);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}
void BM_transpose_per_element(benchmark::State& st) {
    const long s = st.range(0);
    std::vector<uint8> in(size_t(H * W * s), 7), out(in.size());
    for (auto _ : st) {
        for (long i = 0; i < H; i++)
            for (long k = 0; k < W; k++) copy_of(out.data() + (k * H + i) * s, in.data() + (i * W + k) * s, s);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * H * W);
}
// Out of line, as the copies of the element-by-element loops were.
__attribute__((noinline)) void copy_of(uint8* out, const uint8* in, long n) { std::memcpy(out, in, size_t(n)); }
BENCHMARK(BM_reverse_rows)->Arg(1)->Arg(3)->Arg(4)->Arg(12);
BENCHMARK(BM_reverse_per_pixel)->Arg(1)->Arg(3)->Arg(4)->Arg(12);
BENCHMARK(BM_transpose)->Arg(1)->Arg(3)->Arg(4);
BENCHMARK(BM_transpose_per_element)->Arg(1)->Arg(3)->Arg(4);
BENCHMARK_TEMPLATE(BM_polygon_scan, uint8);
BENCHMARK_TEMPLATE(BM_plain_span_fill, uint8);
BENCHMARK_TEMPLATE(BM_polygon_scan, float32);
BENCHMARK_TEMPLATE(BM_plain_span_fill, float32);
BENCHMARK_TEMPLATE(BM_alpha_row, uint8);
BENCHMARK_TEMPLATE(BM_alpha_per_pixel, uint8);
BENCHMARK_TEMPLATE(BM_alpha_row, int32);
BENCHMARK_TEMPLATE(BM_alpha_per_pixel, int32);
BENCHMARK_TEMPLATE(BM_layer, uint8);
BENCHMARK_TEMPLATE(BM_layer, int32);
BENCHMARK_TEMPLATE(BM_widen, uint8, 3);
BENCHMARK_TEMPLATE(BM_widen, uint8, 0);
BENCHMARK_TEMPLATE(BM_widen, int32, 3);
BENCHMARK_TEMPLATE(BM_widen, int32, 0);
BENCHMARK_TEMPLATE(BM_block_average, uint8, 3);
BENCHMARK_TEMPLATE(BM_block_average, uint8, 0);
BENCHMARK_TEMPLATE(BM_small_block_average, uint8, int32)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_small_block_average, uint8, uint16)->Arg(0)->Arg(1)->Arg(2);
}  // namespace vexa
