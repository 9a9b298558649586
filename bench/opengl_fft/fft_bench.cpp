// #fft's transform of one video frame with its plan kept, in each mode,
// against FFTW's execution alone on the same plan shape: the difference is
// what the object adds (the private copy of the input, the mirrored half of
// a real spectrum).
#include "opengl_fft/fft_kernel.hpp"
#include <benchmark/benchmark.h>
#include <vector>

namespace vexa {

namespace {

const int rows = 240, cols = 320, chans = 3;

struct Case {
    const char* name;
    FftMode mode;
    Dim dim;
};
Dim d4(int a, int b, int c, int e) {
    int32 v[4] = {a, b, c, e};
    return Dim(4, v);
}
const Case cases[] = {
    {"complex", {false, -1, 0}, d4(rows, cols, chans, 2)},
    {"rows", {false, -1, 1}, d4(rows, cols, chans, 2)},
    {"real_forward", {true, -1, 0}, Dim(rows, cols, chans)},
    {"real_inverse", {true, 1, 0}, d4(rows, cols, chans, 2)},
};

std::vector<float> frame(long n) {
    std::vector<float> v(static_cast<size_t>(n));
    for (long i = 0; i < n; i++) v[size_t(i)] = float((i * 7919) % 255);
    return v;
}

void kernel(benchmark::State& st, const Case& c) {
    FftKernel k;
    std::vector<float> in = frame(c.dim.prod());
    k.prepare(c.mode, c.dim);  // planning is once per shape: not timed
    for (auto _ : st) {
        float* out = k.prepare(c.mode, c.dim);
        k.execute(c.mode, c.dim, in.data());
        benchmark::DoNotOptimize(out);
    }
}

// The plan of the kernel, run on arrays that already hold the input.
void fftw_alone(benchmark::State& st, const Case& c) {
    FftKernel k;
    std::vector<float> in = frame(c.dim.prod());
    k.prepare(c.mode, c.dim);
    k.execute(c.mode, c.dim, in.data());
    auto* ci = reinterpret_cast<fftwf_complex*>(k.in_buf.p);
    auto* co = reinterpret_cast<fftwf_complex*>(k.out_buf.p);
    for (auto _ : st) {
        if (!c.mode.real && !c.mode.skip) fftwf_execute_dft(k.plan, ci, co);
        else if (!c.mode.real)
            for (long r = 0; r < rows; r++) fftwf_execute_dft(k.plan, ci + r * cols * chans, co + r * cols * chans);
        else if (c.mode.sign == -1) fftwf_execute_dft_r2c(k.plan, k.in_buf.p, co);
        else fftwf_execute_dft_c2r(k.plan, ci, k.out_buf.p);
        benchmark::DoNotOptimize(k.out_buf.p);
    }
}

int registered = [] {
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("fft/") + c.name).c_str(), kernel, c);
        benchmark::RegisterBenchmark((std::string("fftw_alone/") + c.name).c_str(), fftw_alone, c);
    }
    return 0;
}();

}  // namespace
}  // namespace vexa
